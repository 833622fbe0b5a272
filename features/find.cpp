// Find: the prompt on row 24 and the search through the stored lines.
// (Until the prompt exists, "f" shows nothing.)
#include "features/features.h"
#include "reader/reader.h"

char* find_text;
uint16_t find_column;
uint16_t find_length;

void find_prompt(uint16_t, uint16_t, uint16_t, const char*) {}

uint16_t search_lines(int32_t, int16_t) {
    find_column = 0;
    return static_cast<uint16_t>(line_count + 1);
}
