// The presenter's calls between its parts: writing the bytes of a
// presentation (present_output.cpp), finding what changed
// (present_diff.cpp) and the presentations (terminal_present.cpp). Only
// those three files include this header.
#pragma once

#include <cstddef>
#include <cstdint>

// Rows of the page that scroll as a region (the status line stays).
constexpr int scroll_rows = 24;

// Monochrome display styles (term_style_of()).
constexpr int mono_bold = 1;
constexpr int mono_underline = 2;
constexpr int mono_blink = 4;
constexpr int mono_reverse = 8;

// A row of the frame being brought up to date: what it wants, what the
// terminal shows there, and how its cells compare.
struct RowChange {
    const uint16_t* want;  // the frame's row
    const uint16_t* have;  // the row of term_shown.cells
    int row;
    bool stale;  // the shown row is unknown: every cell changed
    bool loose;  // off the cursor's row: a blank that looks alike is no change
};

// ---- present_output.cpp -----------------------------------------------------

// Writes the bytes of the presentation to the terminal.
void term_send_output();
// Appends a NUL-terminated string to the presentation.
void term_append_text(const char* text);
// Appends a sequence made from a format with one or two numbers of 0 or
// more (each "%d").
void term_append_format(const char* format, int first, int second = 0);
// What the terminal must be told to show an attribute: the attribute on
// the colour adapter, the display style (mono_*) on the monochrome one.
int term_style_of(uint8_t attribute);
// Bytes that take the cursor along its row from a column (-1: unknown) to
// another; with append_it, they are sent.
int term_column_move(int from, int to, bool append_it);
// Moves the terminal cursor to a cell of the screen by the shortest way.
void term_move_to(int row, int column);
// Puts the terminal into the style of an attribute, when it is not in it.
void term_set_style(uint8_t attribute);
// Resets the terminal's attributes.
void term_reset_style();
// Whether two cells look the same off the cursor.
bool term_look_alike(uint16_t a, uint16_t b);
// Whether a blank may go in the style the terminal is in.
bool term_blank_fits_shown_style(uint16_t cell);
// Writes one cell at the terminal cursor position; 'loose': off the
// cursor's row.
void term_put_cell(int row, int column, uint16_t cell, bool loose = false);
// Bytes that the glyph of a character takes.
int term_glyph_bytes(uint8_t character);
// After the cell at 'column' of the row was sent: the changed cells like
// it that follow, before 'end', as one repeat; how many it wrote.
int term_repeat_run(const RowChange& change, int column, int end);
// Makes the page rows the terminal's scroll region.
void term_set_scroll_region();
// Counts rows first..end-1 as erased to the blank fill (stale for 0).
void term_take_rows_as_erased(int first, int end, uint16_t fill);
// The notice of a terminal too small for the screen, on its row.
void term_append_size_notice(int row);

// ---- present_diff.cpp -------------------------------------------------------

// A cell as it looks (00h and FFh as blanks).
uint16_t term_visible_cell(uint16_t cell);
// Video memory as it looks, with the mouse pointer over it.
void term_compose(uint16_t* frame);
// Whether row a of the frame equals row b of the shown copy.
bool term_row_matches(const uint16_t* frame, int a, int b);
// Whether any shown cell of the rows and columns differs from the frame.
bool term_frame_differs(const uint16_t* frame, int rows, int columns);
// The lines by which to scroll the page rows (up for a positive count);
// 0 when no scroll saves anything.
int term_best_scroll(const uint16_t* frame);
// The commonest blank that an erase can fill among rows first..end-1 of
// the frame, or 0.
uint16_t term_commonest_blank(const uint16_t* frame, int first, int end);
// Whether a cell of the row changed (a blank that looks alike off the
// cursor's row counts the row as erased instead).
bool term_cell_changed(const RowChange& change, int column);
// The column from which the row's changes go as one erase to the line's
// end, or 'columns' for none; *tail is where the run of blanks starts.
int term_erase_column(const RowChange& change, int columns, int* tail);
