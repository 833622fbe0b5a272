// The colour dialog and the preferences file. (Not built yet: the scheme
// keeps its defaults and nothing is written.)
#include "features/features.h"

void colour_dialog() {}

void preferences_io(uint16_t) {}
