// The utility 2.2 edition, lexivant-util: the state and the routines only
// it has. Its document stays on disk, indexed into display lines of at most
// 81 bytes (line_offsets, reader/document_index.h); colon lines are its
// titles; F2 runs a DOS shell or the shell command named on the command
// line; F6 steps the page colour.
//
// Its variants of the operations shared code calls (draw_box, paint_attr,
// wait_event, mouse_poll, screen_saver, format_line, viewer_step,
// program_title) are declared with the subsystems that call them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/document_index.h"

struct Utf8Check;

// ---- the document store with line offsets ---------------------------------------

// Reads the open document once into the index while painting the first
// 24 display lines. Returns 0 when loaded, 1 when there is nothing to show.
uint16_t load_document();

constexpr int title_limit = 100;               // title_index holds at most this many titles here
constexpr int max_long_lines = 100;            // the 101st long line refuses the document
constexpr uint16_t colon_title_colour = 0x30;  // colon title lines, fixed
constexpr uint16_t page_colour_start = 0x70;   // text_body_colour at start, until F6

extern uint16_t colon_titles;           // 1 when the loader found a colon title
extern uint16_t long_line_count;        // long lines the loader has seen
extern char* title_texts[title_limit];  // the highlight list's copy of each title's line
extern uint16_t titles_ready;           // 1 once title_texts have been made

// The cutting rule of display lines, one character at a time: a display
// line ends after a line feed, at the end of the file, or once it shows 81
// characters, the line-end bytes belonging to it. In PC text (and Latin-1)
// a character is a byte and the line ends after its 81st; in a UTF-8
// document a character is a whole UTF-8 sequence, and the line ends before
// the next character that takes a cell, so that the marks joined to its
// last character stay with it. Kept between the characters of one
// document.
struct LineCut {
    uint16_t line;           // the display line being read, from 0
    uint16_t column;         // characters (cells) read into it so far (the end of the file counts as one)
    uint16_t line_bytes;     // its bytes so far
    uint16_t in_long_line;   // 1 while a physical line goes on after a cut display line
    uint16_t exe_suspected;  // the first byte is that of a DOS program
    uint16_t utf8_text;      // a document that may be UTF-8: its first character may start with two high bytes
    uint16_t by_characters;  // 1: UTF-8 characters are the unit, 0: bytes
    uint16_t bytes_seen;     // the file's bytes taken so far, up to the two the program test looks at
    uint8_t first_byte;      // the document's first byte
    // A piped document's lines are wrapped to the picture's 79 columns
    // before the cut by 81 applies: a line that would show an 80th
    // character (not its line end) ends after the last blank within its 79
    // columns, or before that character when it has none.
    uint16_t wraps;        // 1: wrap lines so (a piped document)
    uint16_t blank_bytes;  // the display line's bytes up to its last blank within the 79 columns, 0: none
    uint16_t wrap_bytes;   // with cut_wrap_at_blank: the bytes the wrapped display line keeps
};

// The end of the file, given to cut_byte in place of a byte.
constexpr int cut_end_of_file = -1;

// What one byte or character did, as bits of cut_byte's and cut_character's result.
constexpr uint16_t cut_title = 1;             // it is a colon at the start of a physical line
constexpr uint16_t cut_line_end = 2;          // the display line is complete with it
constexpr uint16_t cut_long_line = 4;         // ... and it is the first long piece of its physical line
constexpr uint16_t cut_executable = 8;        // the file starts like a DOS program: nothing is shown
constexpr uint16_t cut_line_end_before = 16;  // the display line was complete before it; it starts the next
// The display line was wrapped at its last blank: it keeps its first
// wrap_bytes bytes, and the next one starts after them, with the bytes
// after the blank read again; the character given is not taken.
constexpr uint16_t cut_wrap_at_blank = 32;

// Takes one byte of the document (0-255, or cut_end_of_file) into the cut
// by bytes. After cut_executable nothing more is to be given.
uint16_t cut_byte(LineCut* cut, int byte);

// One character of the document as the cut takes it.
struct CutCharacter {
    int first;               // its first byte, or cut_end_of_file
    uint16_t length;         // its bytes (0 for the end of the file)
    uint16_t cells;          // 1, or 0 for a character that takes no cell (a mark, a byte-order mark)
    unsigned char bytes[4];  // its bytes
};

// Takes one character into the cut: by bytes (cut->by_characters 0) a
// character is one byte for cut_byte; by characters the rule above.
// cut_line_end_before and cut_line_end can come together, for a line feed
// that starts a line of its own. After cut_executable nothing more is to
// be given.
uint16_t cut_character_in_full(LineCut* cut, const CutCharacter& character);

constexpr uint16_t picture_columns = 79;  // the columns a page row shows of its line

// cut_character_in_full, with most characters taken here: one that takes
// a cell, past the file's first two bytes, no line end, before the 79th
// column and within the display line's bytes, where nothing can end the
// line (a loader calls this for every character).
inline uint16_t cut_character(LineCut* cut, const CutCharacter& character) {
    int first = character.first;
    if (cut->by_characters | cut->wraps && cut->bytes_seen >= 2 && character.cells == 1 && first != '\n' &&
        first != cut_end_of_file && cut->column < picture_columns &&
        cut->line_bytes + character.length <= max_display_bytes) {
        uint16_t title = !cut->in_long_line && cut->column == 0 && first == ':' ? cut_title : 0;
        cut->column++;
        cut->line_bytes = static_cast<uint16_t>(cut->line_bytes + character.length);
        if (cut->wraps && first == ' ' && cut->column > 1)
            cut->blank_bytes = cut->line_bytes;
        return title;
    }
    return cut_character_in_full(cut, character);
}

// The character at the start of 'bytes' in the character set (a whole
// UTF-8 sequence in a UTF-8 or undecided document, else one byte); with
// 'available' 0 the end of the file. A broken UTF-8 sequence gives its
// valid start as one character and sets *broken.
CutCharacter character_to_cut(uint16_t charset, const unsigned char* bytes, size_t available, bool* broken);

// The open document read from the current position through a window of its
// own; position is the file offset of the next byte.
struct DocumentBytes {
    unsigned char bytes[4096];
    size_t length;
    size_t next;
    uint32_t position;
    Utf8Check* check;     // when set, every byte read is taken into it, once
    uint32_t checked_to;  // the file offset up to which the check has taken the bytes
    bool at_end;          // the file has given its last byte
};

// The next byte, or cut_end_of_file at the end of the file or on a read
// error. A reader starts zeroed, at a position the caller seeked to.
int read_document_byte(DocumentBytes* reader);

// The next character in the character set (character_to_cut), taken from
// the reader; *broken as there.
CutCharacter read_document_character_in_full(DocumentBytes* reader, uint16_t charset, bool* broken);

// read_document_character_in_full, with an ASCII character in the window
// taken here (a loader calls this for every character).
inline CutCharacter read_document_character(DocumentBytes* reader, uint16_t charset, bool* broken) {
    if (reader->next < reader->length && reader->bytes[reader->next] < 0x80) {
        unsigned char byte = reader->bytes[reader->next++];
        reader->position++;
        *broken = false;
        return {byte, 1, 1, {byte, 0, 0, 0}};
    }
    return read_document_character_in_full(reader, charset, broken);
}

// Fills title_index with the spaced titles: lines of at least 5 bytes after
// a line of under 4 bytes and before one of under 3, from display line 1 up
// to line_count - 6, at most title_limit.
void build_spaced_titles();

// ---- start-up, shell and hue ------------------------------------------------------

// The credit line of the closing box, 34 characters, kept offset by a
// constant until start-up takes the offset off.
struct CreditText {
    char bytes[35];
};

constexpr uint8_t credit_offset = 0x2B;  // what each byte of credit_text is kept offset by

extern CreditText credit_text;  // the closing box's credit line

// F2: the DOS shell under its banner on a cleared screen, or the shell
// command over the page; the page comes back afterwards.
void run_shell();

// F6: the page colour's next step, 70h, 0Ah, 0Fh, 17h and back to 70h.
void hue_cycle();

// ---- the mouse menu ---------------------------------------------------------------

// Opens the "MouseMenu:" strip when the pointer comes to rows 23-24 left of
// column 40, and gives it up on a right click.
void mouse_menu_hover();

// ---- help, the highlight list, Find and printing -----------------------------------

// Shows one of the help and about screens: mode 0 the help screen, 1 the
// about screen, help_for_find the help screen over the find prompt.
void help_about_screens(int16_t mode);

// The highlight list: the title menu over the colon titles or, in a
// document without any, the spaced titles.
void highlight_menu();

// Runs the whole find interaction on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text);

// Prints the document or a part of it, asking on row 24 what to print.
void print_document();

// help_about_screens' mode for the help screen over the find prompt.
constexpr int16_t help_for_find = -1;

// ---- Find ------------------------------------------------------------------------

constexpr int find_text_limit = 45;  // the search text and its NUL
// The search text as the screen shows it, in PC codes (in a UTF-8 document
// too), and its NUL.
constexpr int find_bytes_limit = find_text_limit;

extern char find_upper[find_bytes_limit];  // the search text with ASCII letters as capitals
extern char find_lower[find_bytes_limit];  // ... and as small letters

// The next match of the search text from display line 'start' on: 1 + the
// display line that holds the match's last character, with find_column the
// cells that line shows up to it; line_count + 1 when there is none
// (find_column 0).
uint16_t search_open_document(int32_t start);
