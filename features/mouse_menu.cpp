// The mouse menu strip of the bottom-left corner. (Not built yet: the strip
// never opens.)
#include "features/features.h"

uint16_t mouse_menu_shown;
uint16_t mouse_menu_armed;
uint16_t menu_rows_save[160];

void mouse_menu_hover() {}
