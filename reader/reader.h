// The reader core: start-up and exit, the document store and the viewer.
// State shared by all three programs (the viewer state, the line count, the
// shared line buffer, the command line) and the full reader's own store.
//
// Files named lexivant_*.cpp are the full reader's own; the others hold the
// helpers every program shares. An operation marked "Variant" has one
// declaration here and one definition per program, in that program's own
// sources.
#pragma once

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
extern uint16_t start_video_mode;        // the video mode found at start, set back at the end

// The common fatal path: a cleared screen, the message in yellow at the top
// left, the cursor shown, exit status 0. Does not return.
[[noreturn]] void fatal_error(const char* message);

// Why a document was refused, for the user at the shell prompt: "<name>:
// <reason>" (the reason alone when name is null) on standard error once
// the terminal is given back; the screen shows what it always shows.
void report_refusal(const char* name, const char* reason);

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
// directory of that name counts), else the program ends with "No File!".
void take_document_name(int argc, char** argv);

// Opens document_name for binary reading as document_file. A name that ends
// in one of the 'count' refused extensions (tested in order), or a file that
// cannot be opened, ends the program with "Can't Load: ".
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

extern char* line_table[max_lines];       // each entry a heap copy of one stored line
extern int16_t line_count;                // valid entries of the line table or index
extern uint16_t title_index[max_titles];  // line numbers of the title lines, in order (each program its own limit)
extern uint16_t title_count;              // valid entries of title_index
extern char line_buffer[256];             // shared: read buffer, formatted line
extern uint16_t colouring_off;            // 1: every line in the text body colour
extern uint16_t first_page_done;          // 1 once rows 0-23 have been painted

// Variant: each program links its own.
// Reads the open document into the store while painting the first page.
// Returns 0 when loaded, non-zero when it failed (empty, out of memory).
uint16_t load_document();

// Variant: each program links its own.
// Builds the display line of document line top + row in line_buffer.
void format_line(uint16_t row, int32_t top);

// ---- the document index of the utility editions -----------------------------------
// The document stays on disk: entry i of line_offsets is the file offset of
// display line i, entry line_count the offset just past the last one, so
// display line i is entries i to i + 1. Every use of a line reads it again
// from document_file, which stays open while the document is shown.

constexpr int max_display_line = 81;  // the longest display line of either edition

extern int32_t line_offsets[max_lines];  // file offset of each display line
extern uint32_t file_size;               // the document's size in bytes, taken by the loader

// Puts display line top + row into line_buffer, read from the file: the
// characters its bytes show (a UTF-8 document's translated) with every
// control byte as a blank, padded with blanks to 78 characters (a longer
// line keeps all of its up to 81); a line at or past line_count gives 78
// blanks. Returns how many characters the line itself shows.
uint16_t format_indexed_line(uint16_t row, int32_t top);

// Puts display line 'line' into line_buffer as the printer gets it and
// returns its length in bytes: a PC document's line as format_indexed_line
// builds it; a UTF-8 document's bytes as the file holds them (its own
// characters, not the PC codes the screen shows for them), every control
// byte as a blank, with blanks added until it shows 78 characters.
size_t format_printed_line(int32_t line);

// How an edition's loader starts its index: the old one emptied (the
// entries of its lines 0, line_count 0), the pointer hidden, "Loading..."
// on row 24 from column 39 in blinking white on blue, file_size taken from
// the open document (0 when it cannot be told), which is then read again
// from its start, and entry 0 set to 0.
void begin_index();

// The cells that display line 'line' shows for its bytes up to the file
// offset 'end' (the column just past them, counted from 0).
uint16_t shown_columns(int32_t line, int32_t end);

// The longest search text in bytes (80 characters of three bytes in UTF-8).
constexpr size_t max_search_bytes = 240;

// The editions' search over the open document from display line
// start_line on, as one stream of bytes: 1 + the display line that holds
// the last byte of the first match, with find_column the cells that line
// shows up to it; line_count + 1 (find_column 0) when there is none. The
// text is its bytes as the document holds them, letters in small letters:
// a document's letters match in either case, every other byte only itself,
// 00h and FFh nothing; a match may run on from one display line into the
// next.
uint16_t search_index(int32_t start_line, const char* text, size_t length);

// ---- the document's character set --------------------------------------------------
// A document is PC text (every byte the glyph of its code) or UTF-8, whose
// characters are shown in the PC character set: a character the set has
// as the code of its glyph, any other as the substitute, a combining mark
// joined to the character before it. Control bytes stay what they are.

constexpr uint16_t charset_pc = 0;    // every byte as it is
constexpr uint16_t charset_utf8 = 1;  // UTF-8, translated
constexpr uint16_t charset_auto = 2;  // the setting that lets the document decide

// The cell shown for a character the PC set does not have: a small square.
constexpr uint8_t substitute_character = 0xFE;

extern uint16_t document_charset;  // the shown document's, decided when it is loaded

// LEXIVANT_CHARSET: "cp437", "utf-8" or "auto" (the default, also for
// anything else).
uint16_t charset_setting();

// Whether two bytes start a UTF-8 character of two bytes or more (a
// byte-order mark, an accented capital): the editions do not take a
// document that may be UTF-8 for a DOS program by them.
bool starts_utf8_character(uint8_t first, int second);

// A check, byte by byte, of whether a document is UTF-8.
struct Utf8Check {
    uint8_t pending;     // continuation bytes the current sequence still needs
    uint8_t low, high;   // the bounds of the next continuation byte
    uint16_t multibyte;  // a sequence of two to four bytes was complete
    uint16_t invalid;    // a byte broke the form: the document is not UTF-8
};

// Takes the next bytes of the document into the check.
void utf8_check(Utf8Check* check, const unsigned char* bytes, size_t length);

// The document's character set after the check has seen all of it: the
// setting, unless it is charset_auto; then UTF-8 for a document that is
// UTF-8 throughout (its last sequence complete) and holds one multi-byte
// sequence at least, PC text for every other (ASCII, PC text, Latin-1,
// binary).
uint16_t decide_charset(const Utf8Check& check);

// How an edition's loader ends its index (begin_index starts it): the
// document's character set decided from the check of its bytes, a UTF-8
// document's first screen painted again by paint_first_screen (the loader
// painted the bytes as they came), the pointer shown; a document with
// nothing to show is closed (document_file null). Returns nothing_to_show.
uint16_t end_index(const Utf8Check& check, uint16_t nothing_to_show, void (*paint_first_screen)());

// Why an edition's start-up shows no page (its loader found nothing to
// show), for the user at the shell prompt: the file is empty, or it starts
// like a program file.
void report_nothing_to_show();

// Translates UTF-8 bytes into PC codes; returns how many codes they give
// (at most 'length'), of which the first 'room' are stored in out. A
// sequence that is broken or cut (by the span's ends) shows as substitutes,
// one for each piece; a mark at the start of the span joins nothing and is
// dropped, as are byte-order marks and the other zero-width characters.
// out may be in itself: no code is stored ahead of the bytes it comes from.
size_t translate_utf8(const unsigned char* in, size_t length, unsigned char* out, size_t room);

// The UTF-8 form of a text of PC codes (each code its glyph), NUL-terminated
// in out, which holds 3 * length + 1 bytes; returns its length in bytes.
size_t utf8_of_pc_text(const char* text, size_t length, char* out);

// A document read one character at a time in its character set, through a
// block of its own.
struct DocumentReader {
    FILE* file;
    uint16_t charset;     // charset_pc, charset_utf8, or charset_auto while undecided
    uint16_t translated;  // a character of two bytes or more was translated
    uint16_t broken;      // charset_auto met a broken sequence after translating: read again as PC text
    uint16_t at_end;      // the file has given its last byte
    unsigned char block[4096];
    size_t start, end;  // the bytes of the block not yet taken
};

// The next character's PC code, or EOF: a byte as it is for PC text; for
// UTF-8 one code per character, marks joined to it.
int document_read_character(DocumentReader* reader);

// Reads one line as the standard line read does, in PC codes: at most
// size - 1 characters, up to and including a line feed, then a NUL;
// returns how many (0 at the end of the document).
size_t document_read_line(DocumentReader* reader, char* out, size_t size);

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
    // The attribute of a page row from its display line in line_buffer,
    // which the rule may change (a mark character shown as a blank).
    uint16_t (*row_attribute)(char* line);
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

// The line a click on the scroll bar's column jumps to: a sixteenth of the
// document per column from column 63, never below 0 (each program keeps it
// below its own last line).
int32_t scroll_bar_line(uint16_t column);

// Variant: each program links its own.
// One step: target >= 0 shows that line at the top; target < 0 waits for an
// event, handles it and repaints.
void viewer_step(int32_t target);
