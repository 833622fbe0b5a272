// The full reader's features: Find, the highlight title menu, the mouse
// menu, help and about screens, the colour dialog and the preferences file.
// Each is a plain routine with its own input loop.
#pragma once

#include <cstdint>

// ---- Find ------------------------------------------------------------------------

extern char* find_text;       // the last search text (heap), or null
extern uint16_t find_column;  // offset just past the last match in its line; 0 none
extern uint16_t find_length;  // length of the search text

// Each program links its own variant.
// Runs the whole find interaction on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text);

// The first line after start (in steps of direction) that holds find_text,
// setting find_column; line_count + 1 when there is none.
uint16_t search_lines(int32_t start, int16_t direction);

// ---- highlight title menu -----------------------------------------------------

extern int16_t menu_first;         // title index shown on the window's first row
extern int16_t menu_row;           // selected window row; the title is menu_first + menu_row
extern uint16_t menu_used;         // 1 once the menu was opened with a title to list
extern char menu_number_text[12];  // the selected title's number, in decimal

// Each program links its own variant.
// Lists the title lines in a box and sets top_line to the chosen one.
// Callers save the screen before and restore it after.
void highlight_menu();

// ---- mouse menu --------------------------------------------------------------------

extern uint16_t mouse_menu_shown;     // 1 while the strip is on rows 22-23
extern uint16_t mouse_menu_armed;     // 1 while the strip may open
extern uint16_t menu_rows_save[160];  // rows 22-23 as they were under the strip

// Opens and closes the strip as the pointer enters and leaves the corner.
void mouse_menu_hover();

// Writes rows 22-23 back from menu_rows_save, as they were under the strip.
void put_back_menu_rows();

// ---- help and about ----------------------------------------------------------------

// Each program links its own variant.
// first_screen 0: help, then about; 1: about alone.
void help_about_screens(uint16_t first_screen);

// ---- colours and preferences ----------------------------------------------------

void colour_dialog();

constexpr uint16_t preferences_read = 0;
constexpr uint16_t preferences_write = 1;
// Reads the colour scheme from, or writes it to, the preferences file.
void preferences_io(uint16_t direction);

// The colour at the start of one line of the preferences file: blanks and
// control characters 09h-0Dh skipped, an optional sign, then decimal digits
// accumulated in 16 bits; 0 when there are none. Only the first 80
// characters of the line count.
int16_t preference_value(const char* line);
