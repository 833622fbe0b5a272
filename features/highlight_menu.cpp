// The highlight title menu. (Not built yet: opens nothing.)
#include "features/features.h"

void highlight_menu() {}
