// The globals of the shared features (declared, with their meaning, in
// features.h): Find's last text and its field, and the title menu's window
// and selection.
#include "features/features.h"

char* find_text;
uint16_t find_column;
uint16_t find_length;

int16_t menu_first;
int16_t menu_row;
uint16_t menu_used;
char menu_number_text[12] = "           ";
