// The help and about screens. (Not built yet: show nothing.)
#include "features/features.h"

void help_about_screens(uint16_t) {}
