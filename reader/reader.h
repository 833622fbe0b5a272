// The reader core: start-up and exit, the document store and the viewer,
// as every program shares them: the command line, the viewer state, the
// line count, the title index and the shared line buffer, and the steps
// every program's start-up, loader and viewer are made of. The document's
// character set (reader/charset.h) and the editions' document index
// (reader/document_index.h) have headers of their own; each program's own
// store is declared in its room's header.
//
// An operation marked "Variant" is called by shared code and defined once
// by every program, in its room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- start-up and exit ----------------------------------------------------------

extern char* document_name;           // the document file name, shown on the status line
extern FILE* document_file;           // the open document, binary read
extern char* shell_program;           // the program named on the command line, or null
extern uint16_t shell_program_given;  // 1 when shell_program was given
extern uint16_t secure_mode;          // 1: no way out to another program (LEXIVANT_SECURE set)
// Variant: each program links its own.
extern const char* const program_title;  // the program's own name on the status line and boxes

// The common fatal path: a cleared screen, the message in yellow at the top
// left, the cursor shown, exit status 0. Does not return.
[[noreturn]] void fatal_error(const char* message);

// Why a document was refused, for the user at the shell prompt: "<name>:
// <reason>" (the reason alone when name is null) on standard error once
// the terminal is given back; the screen shows what it always shows.
void report_refusal(const char* name, const char* reason);

// A piped document that brought nothing (a diff with nothing to show)
// ends the reader at once, as a pager does: the mode found at start set
// again, so the terminal shows the screen the user had, nothing said,
// exit status 0. A named empty file keeps each program's own end.
[[noreturn]] void end_for_an_empty_pipe();

// The reason of a program file refused as a document, by its name or by
// its first bytes.
constexpr char program_file_reason[] = "a program file, not a document";

// The reason a document could not be opened, from the open's error.
const char* why_not_opened(int error);

// Start-up's decision, once, whether this run is secure: a reader set up
// for others (a kiosk, a help desk, a shared account) with LEXIVANT_SECURE
// set to anything but an empty value runs no other program. Each program
// consults secure_mode where it would run one: a refused key does what a
// key not in the program's table does, a refused menu item nothing.
void decide_secure_mode();

// Start-up's screen: the adapter chosen and its text mode set
// (detect_video), the cursor at the top left and hidden.
void start_screen();

// Start-up's mouse and clock: the driver reset, the pointer centred, and one
// pass of the idle wait that builds the clock text and returns at once.
void start_mouse_and_clock();

// The screen the loader paints on: the cursor hidden, every cell blank in
// the text body colour, and program_title on row 24 in 17h, the cells after
// it up to title_end holding 00h.
void clear_for_loading(uint16_t title_end);

// A heap copy of a text; no memory for it ends the program with "Can't Load: ".
char* copy_text(const char* text);

// document_name from the command line: a copy of the first argument, or
// "LEXIVANT.TXT", which must then be found in the current directory (a
// directory of that name counts), else the program ends with "No File!"
// (standard error names the installed manual when it is there).
// A first argument "-", or none while standard input is not a terminal,
// is the standard input: piped_document_name, with document_piped set.
void take_document_name(int argc, char** argv);

// The document a program's command line names, for a program whose standard
// output is no terminal: the first argument, "-" for the standard input when
// none is named and it is not a terminal, else 'fallback' (null for none).
const char* command_line_document(int argc, char** argv, const char* fallback);

// shell_program from the command line: a copy of the second argument with
// its first character replaced by a blank (an empty argument stays empty),
// and shell_program_given set; nothing without a second argument. The
// editions' F2 runs it.
void take_shell_program(int argc, char** argv);

// Opens a named document for binary reading: a file as it is, or, for one
// that starts with a UTF-16 byte-order mark (converted into UTF-8) or tells
// no size but gives bytes when read (/proc), through a copy as a pipe is
// (document_streamed, document_utf16 say which). Null when it cannot be
// opened (errno says why).
FILE* open_file_document(const char* name);

// Opens document_name for binary reading as document_file. A name that ends
// in one of the 'count' refused extensions (tested in order), or a file that
// cannot be opened, ends the program with "Can't Load: ". A piped document
// is the standard input's stream, through clean_piped_document.
void open_document(const char* const* refused_extensions, int count);

// How a program's closing box looks and how long it stays.
struct ClosingBox {
    uint16_t interior_attribute;  // draw_box's
    const char* credit;           // a line on row 11 from column 21, or null
    uint16_t credit_attribute;
    uint16_t wait_attribute;  // "...Please Wait" on row 14; 0: no wait
    uint16_t delay_rounds;    // empty rounds between two readings of the clock
    const char* maker;        // a line over the bottom edge, columns 51-67, or null ...
    uint16_t maker_writes;    // ... written this many times over, in the frame colour
};

// The closing box: a screen cleared in 07h, the box of rows 7-15, columns
// 10-69 titled with program_title, "...Please Wait" until the clock's
// seconds have changed twice (one to two seconds) when the box waits, then
// the cursor shown at row 23, column 23. The box stays on the screen.
void show_closing_box(const ClosingBox& box);

// 1 when the last three characters of the name, in upper case, are the
// extension; there is no test for a dot, and shorter names never match.
uint16_t has_extension(const char* extension, const char* name);

// Runs a command through the command interpreter, as written, with the
// screen saved and restored around it.
void run_program(const char* command);

// Starts the user's interactive shell (the interpreter's COMMAND) in the
// same way, the screen saved and restored around it.
void run_interactive_shell();

// The two halves of lending the screen to another program over the
// reader's picture: the pointer hidden, the screen saved and the cursor
// shown (scan lines 12-13, row 23, column 23); then the cursor hidden, the
// screen put back and the pointer shown. The video mode is not set again.
void hand_screen_over();
void take_screen_back();

// Runs a command the user wrote (a shell command from the command line)
// through the command interpreter as written, over the reader's screen,
// which comes back unchanged; whether it starts or fails is not examined.
void run_shell_command(const char* command);

// The information options of a Unix program, each recognised only as the
// only argument; any other command line is the program's own.
enum class InformationRequest { none, help, version };
InformationRequest information_request(int argc, char** argv);

// Writes an answer to standard output; 0 when it was written, else 1.
int write_information(const char* text);

// A program's program_information: its help text or its version line on
// standard output when the command line asks for one (the exit status), or
// -1 when it asks neither.
int answer_information(int argc, char** argv, const char* help_text, const char* version_text);

// ---- the document store ----------------------------------------------------------

constexpr int max_lines = 10000;
constexpr int max_titles = 1000;

extern int16_t line_count;                // valid entries of the line table or index
extern uint16_t title_index[max_titles];  // line numbers of the title lines, in order (each program its own limit)
extern uint16_t title_count;              // valid entries of title_index
// The shared line buffer: room for a formatted line of the full reader (128
// codes), a display line of the editions as the printer gets it (a UTF-8
// display line's bytes) and a line of the preferences file.
constexpr size_t line_buffer_size = 512;
extern char line_buffer[line_buffer_size];  // shared: read buffer, formatted line

// Builds the display line of document line top + row in line_buffer.
// Variant: each program links its own.
void format_line(uint16_t row, int32_t top);

// ---- the viewer ------------------------------------------------------------------

// What a step repaints (repaint_from): every page row, rows 1-23 (row 0
// already written by page down), or no page row (only the status line).
constexpr uint16_t repaint_all = 0;
constexpr uint16_t repaint_below_top = 1;
constexpr uint16_t repaint_status_only = 25;

// The target of a viewer step that waits for one event (any target >= 0
// is a line to show at the top instead).
constexpr int32_t wait_for_event = -2;

extern int32_t top_line;         // document line on screen row 0
extern uint16_t repaint_from;    // first row to repaint: repaint_all, repaint_below_top, ...
extern uint16_t quit_requested;  // non-zero ends the viewer loop
extern char line_label[10];      // "LIN#" and five digits
extern char count_text[7];       // a blank and five digits

// Writes the five lowest decimal digits of n into line_label and count_text.
void format_line_number(int32_t n);

// The status line right of the document name: the line counter (columns
// 53-61), the scroll bar (62-79) with its thumb, and start_mark ("Start",
// "Home") at column 64 when top_line is 0, else "End" at column 75 on the
// last page. The thumb is at column 63 + (top_line + 13) * 16 / line_count
// above thumb_threshold lines, 63 + top_line * 16 / line_count up to it,
// and never past column 79.
void paint_status_line(int16_t thumb_threshold, const char* start_mark);

// How a program's viewer takes its steps: what it does with a key and a
// click, and which attribute a page row gets.
struct ViewerRules {
    void (*handle_key)();    // a key is waiting: reads it and acts on it
    void (*handle_click)();  // a button went down at click_col, click_row
    // The attribute of a page row from its display line in line_buffer
    // (line 'number' of the document), which the rule may change (a mark
    // character shown as a blank).
    uint16_t (*row_attribute)(char* line, int32_t number);
    int16_t thumb_threshold;     // paint_status_line's
    const char* start_mark;      // paint_status_line's
    uint16_t mark_first_column;  // the found text's mark is never left of this column
};

// One viewer step by the program's rules: target >= 0 shows that line at
// the top; otherwise one event is awaited and handled (a key, then the mouse
// menu counts as closed; else a click). Then rows repaint_from..23 are
// painted from format_line (column 0 a blank, columns 1-79 the line's first
// 79 characters, in the row's attribute; on row 0 the found text marked
// with paint_attr, from mark_first_column at the leftmost) and the status
// line right of the name.
void run_viewer_step(int32_t target, const ViewerRules& rules);

// Page up: top_line 23 lines back (one line of the old page stays), not
// below 0.
void page_up();

// One line up, not above line 0; true when the page moved.
bool line_up();

// End: the last page, top_line at line_count - 24, but never below 1.
void go_to_end();

// One entry of a viewer's key table: a plain character or the scan code of
// an extended key, and what the key does.
struct KeyEntry {
    uint8_t code;
    void (*action)();
};

// Reads a key and does what the first entry of the table with its code
// says. Plain and extended keys look in the one table (an extended key by
// its scan code), so a plain character with the code of an extended key
// acts as that key; a key not in the table repaints only the status line.
void handle_key_table(const KeyEntry* table, size_t count);

// A click on the page of a viewer without line arrows, where every zone
// acts once per press: on the right edge (columns 78-79 of rows 0-23) row 0
// is the start, rows 1-12 page up and rows 13-22 down (the program's own
// page_down), row 23 is the end; the scroll bar (row 24 from column 62)
// jumps, not past line_count; elsewhere, with the mouse menu open, the
// click is the program's menu item at its column.
void click_page_zones(void (*page_down)(), void (*menu_item)(uint16_t column));

// The line a click on the scroll bar's column jumps to: a sixteenth of the
// document per column from column 63, never below 0 (each program keeps it
// below its own last line).
int32_t scroll_bar_line(uint16_t column);

// One step: target >= 0 shows that line at the top; target < 0 waits for an
// event, handles it and repaints.
// Variant: each program links its own.
void viewer_step(int32_t target);
