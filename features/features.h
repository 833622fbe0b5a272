// The reader features as every program shares them: Find's state, edit
// field and passes, the title menu, the editions' mouse menu strip, the page
// printer and the boxed text screens. Each program's own Find, menus, help,
// printing and colours are declared in its room's header.
#pragma once

#include <cstdint>
#include <cstdio>

#include "screen/screen.h"

// ---- Find ------------------------------------------------------------------------

extern char* find_text;       // the last search text (heap), or null
extern uint16_t find_column;  // offset just past the last match in its line; 0 none
extern uint16_t find_length;  // length of the search text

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

// The find prompt as every program runs it: the field opened with the
// previous text and edited until ENTER or ESC (F1 calls 'help'); then, when
// editing ended with ENTER (or a left click, or Alt-F), 'search' builds the
// text from the field and searches; at the end the program's title is
// written back on row 24, columns 0-25, in 17h, and no mark is left.
void run_find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text, void (*help)(),
                     void (*search)(uint16_t column, uint16_t row, uint16_t width, const FieldEdit& edit));

// Where one search stands between its passes.
struct SearchPass {
    int32_t start;          // where the next pass searches from, by the program's own rule
    int16_t direction;      // +1 forward, -1 back
    uint8_t last_key;       // the last answer key read (0: none yet); a click repeats it
    int32_t shown_line;     // the top line of the last match shown (-1: none yet) ...
    uint16_t shown_column;  // ... and its find_column
    int32_t earlier_line;   // the same for the match shown before it
    uint16_t earlier_column;
};

// The passes of one search. The text (length characters) becomes find_text;
// then each pass shows it blinking on row 24 from column 6 to the column
// before text_end (the full reader's field: 52), 'next_match' gives the
// line to show at the top (-1: no further match, the search ends),
// viewer_step shows it with its mark, and 'answer' waits for the reader's
// answer: 1 to search on, 0 to end.
void run_search_passes(const char* text, uint16_t length, uint16_t text_end, SearchPass* pass,
                       int32_t (*next_match)(SearchPass*), uint16_t (*answer)(SearchPass*));

// Waits for one event after a shown match: returns the key read (for an
// extended key its scan code, with *extended set), or for a click the last
// key read again (pass->last_key, which keeps every key read). With
// click_first a left click counts even when a key is waiting too, and the
// key is left unread.
uint8_t await_answer(SearchPass* pass, uint16_t click_first, uint16_t* extended);

// ---- highlight title menu -----------------------------------------------------

extern int16_t menu_first;         // title index shown on the window's first row
extern int16_t menu_row;           // selected window row; the title is menu_first + menu_row
extern uint16_t menu_used;         // 1 once the menu was opened with a title to list
extern char menu_number_text[12];  // the selected title's number, in decimal

// How a program's title menu looks.
struct TitleMenuLook {
    const char* title;                     // the box title
    uint16_t interior_attribute;           // draw_box's
    const char* hint;                      // over the bottom frame, row 22 ...
    uint16_t hint_first;                   // ... from this column
    uint16_t hint_end;                     // ... to the one before this
    uint16_t shows_number;                 // 1: the selected title's number on the top frame
    const char* (*title_text)(int title);  // what the window shows for title_index[title]
    uint16_t selected_attribute;           // the selected title
    uint16_t other_attribute;              // the other titles and the empty rows
};

// Runs the title menu over title_index with that look until a title is
// chosen (top_line becomes its line) or the menu is left; an empty index
// leaves at once. Callers save the screen before and restore it after.
void run_title_menu(const TitleMenuLook& look);

// A program's highlight menu ('menu', which lists the title lines in a box
// and sets top_line to the chosen one) over the saved page, put back
// afterwards, with the pointer centred again. 'modal' keeps the mouse menu
// and the saver away while it is open.
void highlight_menu_over_page(void (*menu)(), uint16_t modal);

// ---- mouse menu (the utility editions' strip) -------------------------------------

// Opens the "MouseMenu:" strip of the utility editions: its title on row 22
// and the bar text on row 23, columns 0-39 in the frame colour (the cells
// behind the texts hold 00h), with the pointer held on the bar row, columns
// 0-39; mouse_menu_shown is set. Rows 22-23 are not saved: the viewer's
// repaint puts the page back.
void open_mouse_strip(const char* bar_text);

// ---- printing -------------------------------------------------------------------

constexpr int page_lines = 60;  // display lines on every printed page

// Opens the printer for a printout of the open document: PC text for a PC
// document, the file's own bytes for a UTF-8 one (format_printed_line).
// Null when there is no printer stream at all.
FILE* open_printout();

// Prints one page: page_lines display lines (format_printed_line) from
// *next_line on, each followed by a line end, then a form feed. *next_line
// moves on one line at a time; once it reaches end_line, *stop is set and
// the rest of the page is filled with the blank lines of lines past the
// document's end. A failed write also sets *stop, and the page is still
// finished.
void print_page(FILE* printer, int32_t* next_line, int32_t end_line, uint16_t* stop);

// Ends a printout with its closing form feed and closes the printer; true
// when all of it reached the printer, false with no printer or when the
// printer was off line (a write or the close failed, or a print command
// failed or ended early).
bool close_printout(FILE* printer);

// The notice of a printout that did not reach the printer: "Printer not
// ready" over row 24 in 07h for a second by the clock; a key or a click
// ends it sooner, and a key is left for the program. The
// mouse menu and the screen saver stay away meanwhile; the caller repaints
// the status line.
void show_printer_not_ready();

// ---- help and about ----------------------------------------------------------------

// A boxed page of fixed text as the help and about screens show it.
struct TextScreen {
    const char* title;               // on the top frame
    const char* const* rows;         // text_screen_rows texts, on screen rows 2-21
    uint16_t interior_attribute;     // draw_box's
    uint16_t blank_first_attribute;  // a row whose first character is a blank
    uint16_t other_attribute;        // every other row
    const char* count_label;         // behind the document's line count on the bottom frame
};

constexpr int text_screen_rows = 20;

// Draws the screen: the box over rows 0-23, columns 3-74, its rows from
// column 5, and on the bottom frame a blank and the five digits of
// line_count from column 5, then the count label.
void draw_text_screen(const TextScreen& screen);

// Waits on a text screen until a key is waiting or a button goes down,
// keeping the clock on its frame current: clock_text over the five columns
// from clock_column of clock_row, in clock_attribute (the help and about
// screens: columns 69-73 of row 23). With take_key, a waiting key (not a
// click) is read whole and dropped; otherwise it is left for the caller.
void wait_on_text_screen(uint16_t clock_column, uint16_t clock_row, uint16_t clock_attribute, uint16_t take_key);
