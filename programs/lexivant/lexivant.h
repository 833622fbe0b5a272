// The full reader, lexivant: the state and the routines only it has. The
// whole document is kept in memory (line_table, at most 10,000 lines of up
// to 127 bytes), title lines are coloured, F6 runs the program named on the
// command line, and the colour scheme persists in LEXIVANT.PRF.
//
// Its variants of the operations shared code calls (draw_box, paint_attr,
// wait_event, mouse_poll, screen_saver, format_line, viewer_step,
// program_title) are declared with the subsystems that call them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/reader.h"
#include "screen/screen.h"

// ---- start-up and the document store ---------------------------------------------

extern uint16_t start_video_mode;    // the video mode found at start, set back at the end
extern char* line_table[max_lines];  // each entry a copy of one stored line, in a store block
// The blocks the stored lines are copied into one after the other (a
// malloc each line would cost some 16 bytes more a line): the newest
// first, each beginning with a pointer to the one before it.
extern char* store_blocks;
extern size_t store_block_used;   // bytes taken of the newest block
extern uint16_t colouring_off;    // 1: every line in the text body colour
extern uint16_t first_page_done;  // 1 once rows 0-23 have been painted
extern uint16_t lines_left_out;   // 1: the document goes on past the 10,000 lines the store holds
// One bit per stored line: set for a line that goes on with the one before
// it (a piped line wrapped to the picture), which is never a title line.
extern uint16_t wrapped_lines[max_lines / 16];

// Whether stored line n goes on with the line before it; marks it so.
bool is_wrapped_line(int32_t n);
void mark_wrapped_line(int32_t n);

// Reads the open document into the store while painting the first page.
// Returns 0 when loaded, non-zero when it failed (empty, out of memory).
uint16_t load_document();

// Frees every stored line (the store blocks) of a load.
void release_document_store();

// ---- Find ------------------------------------------------------------------------

// Runs the whole find interaction on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text);

// The full reader's search: the first line after start (in steps of
// direction; start -1 searches from line 0) that holds find_text, setting
// find_column; line_count + 1 when there is none.
uint16_t search_stored_lines(int32_t start, int16_t direction);

// ---- the highlight menu, help and about --------------------------------------------

// Lists the title lines in a box and sets top_line to the chosen one.
// Callers save the screen before and restore it after.
void highlight_menu();

// Shows the help and about screens: mode 0 help then about, 1 about alone.
void help_about_screens(int16_t mode);

// ---- the mouse menu strip ---------------------------------------------------------

extern uint16_t menu_rows_save[160];  // rows 22-23 as they were under the strip

// Opens and closes the strip as the pointer enters and leaves the corner.
void mouse_menu_hover();

// Writes rows 22-23 back from menu_rows_save, as they were under the strip.
void put_back_menu_rows();

// ---- colours and preferences --------------------------------------------------------

constexpr int role_count = 5;

// The scheme's roles in the order of the colour dialog's items and of the
// preferences file's lines.
inline constexpr uint16_t ColourScheme::*colour_roles[role_count] = {
    &ColourScheme::text_body_colour, &ColourScheme::frame_colour,    &ColourScheme::highlight_colour,
    &ColourScheme::shadow_colour,    &ColourScheme::lowlight_colour,
};

void colour_dialog();

extern ColourScheme colours_as_read;  // the colour scheme as start-up's read of the file left it
extern uint16_t colour_dialog_used;   // 1 once the colour dialog has been opened in this run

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
