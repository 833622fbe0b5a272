// The reader features: Find, the highlight title menu, the mouse menu, help
// and about screens, the colour dialog and the preferences file. Each is a
// plain routine with its own input loop.
//
// Files named lexivant_*.cpp are the full reader's own; the others are
// shared by every program that links them. An operation marked "Variant"
// has one declaration here and one definition per program, in that
// program's own sources.
#pragma once

#include <cstdint>

#include "screen/screen.h"

// ---- Find ------------------------------------------------------------------------

extern char* find_text;       // the last search text (heap), or null
extern uint16_t find_column;  // offset just past the last match in its line; 0 none
extern uint16_t find_length;  // length of the search text

// Variant: each program links its own.
// Runs the whole find interaction on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text);

// The full reader's search: the first line after start (in steps of
// direction; start -1 searches from line 0) that holds find_text, setting
// find_column; line_count + 1 when there is none.
uint16_t search_lines(int32_t start, int16_t direction);

// The find prompt's edit field, shared: its cells on row 'row' from
// 'column', 'width' cells wide.

// How editing ended.
struct FieldEdit {
    uint16_t entered;        // 1 for ENTER, a left click or Alt-F; 0 for ESC or a right click
    uint16_t from_top_line;  // 1 when Alt-F asked to start at the top line
    uint16_t cursor;         // the cursor's field position when editing ended
};

// Writes "Find:" and the blank field on the row, the previous text in it
// when there is one (*showing_previous then 1), shows the text cursor and
// returns its field position.
uint16_t open_find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text,
                          uint16_t* showing_previous);

// The edit loop, one event per pass until ENTER, ESC or a click: printable
// keys insert, Backspace and Delete remove, Left, Right, Home and End move,
// Alt-F enters with from_top_line, F1 calls 'help'.
FieldEdit edit_find_field(uint16_t column, uint16_t row, uint16_t width, uint16_t cursor, uint16_t showing_previous,
                          void (*help)());

// Just behind the last of the first 'width' cells from 'column' that holds a
// character above a blank; 0 when they are all blank.
uint16_t end_of_field_text(uint16_t column, uint16_t row, uint16_t width);

// The characters of 'count' cells from 'column' into text (count + 1 bytes,
// NUL-terminated), code 00h read as a blank.
void read_field_text(uint16_t column, uint16_t row, uint16_t count, char* text);

// ---- highlight title menu -----------------------------------------------------

extern int16_t menu_first;         // title index shown on the window's first row
extern int16_t menu_row;           // selected window row; the title is menu_first + menu_row
extern uint16_t menu_used;         // 1 once the menu was opened with a title to list
extern char menu_number_text[12];  // the selected title's number, in decimal

// Variant: each program links its own.
// Lists the title lines in a box and sets top_line to the chosen one.
// Callers save the screen before and restore it after.
void highlight_menu();

// ---- mouse menu (the full reader's strip) ------------------------------------------

extern uint16_t menu_rows_save[160];  // rows 22-23 as they were under the strip

// Opens and closes the strip as the pointer enters and leaves the corner.
void mouse_menu_hover();

// Writes rows 22-23 back from menu_rows_save, as they were under the strip.
void put_back_menu_rows();

// ---- help and about ----------------------------------------------------------------

// Variant: each program links its own.
// Shows the help and about screens; 'first_screen' says which, by the
// program's own rule (the full reader: 0 help then about, 1 about alone).
void help_about_screens(uint16_t first_screen);

// ---- colours and preferences (the full reader's) -------------------------------------

constexpr int role_count = 5;

// The scheme's roles in the order of the colour dialog's items and of the
// preferences file's lines.
inline constexpr uint16_t ColourScheme::*colour_roles[role_count] = {
    &ColourScheme::text_body_colour, &ColourScheme::frame_colour,    &ColourScheme::highlight_colour,
    &ColourScheme::shadow_colour,    &ColourScheme::lowlight_colour,
};

void colour_dialog();

extern ColourScheme colours_as_read;  // the colour scheme as start-up's read of the file left it

constexpr uint16_t preferences_read = 0;
constexpr uint16_t preferences_write = 1;
// Reads the colour scheme from, or writes it to, the preferences file.
void preferences_io(uint16_t direction);

// Writes the preferences file only when a colour differs from what
// start-up read: the ends other than the normal one keep the colours
// chosen in this run.
void write_changed_preferences();

// The colour at the start of one line of the preferences file: blanks and
// control characters 09h-0Dh skipped, an optional sign, then decimal digits
// accumulated in 16 bits; 0 when there are none. Only the first 80
// characters of the line count.
int16_t preference_value(const char* line);
