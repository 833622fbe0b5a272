// The utility 1.4 edition, tomely-util: its state and the routines only it
// has. The document stays on disk, indexed into word-wrapped display lines
// of at most 79 bytes (line_offsets, reader/document_index.h); a file
// picker chooses the document when none is named and is reached again from
// the viewer; boxes have fixed colours; and F2, F4, F6 and Find are this
// edition's own.
//
// Its variants of the operations shared code calls (draw_box, paint_attr,
// wait_event, mouse_poll, screen_saver, format_line, viewer_step,
// program_title) are declared with the subsystems that call them.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- start-up and the document ------------------------------------------------------

// Reads the open document once into the word-wrapped index while painting
// the first 24 display lines. Returns 0 when loaded, 1 when there is
// nothing to show.
uint16_t load_document();

extern uint16_t file_is_open;      // 1 while document_file is open
extern uint16_t document_opened;   // 1 once start-up has chosen the document; the picker then opens them itself
extern uint16_t picker_cancelled;  // set by Esc in the file picker

constexpr size_t start_directory_room = 4096;
// The current directory when the program started, kept in a secure run,
// whose picker changes to no directory outside it ("" when it could not be
// told: then to none at all).
extern char start_directory[start_directory_room];

constexpr int text_length = 34;  // characters of status_text and of closing_text

// The two texts of the program, kept offset in the program file and made
// plain once, in place, by unscramble_texts() at start.
extern char (&status_text)[text_length + 1];   // left of the status line, columns 0-33
extern char (&closing_text)[text_length + 1];  // in the closing box, row 11

// Turns status_text and closing_text into plain text; start-up calls it once.
void unscramble_texts();

// ---- the word-wrap rule of the document index ------------------------------------------

constexpr uint16_t wrap_width = 79;  // the most characters of one display line (in PC text, bytes)

// How one display line is cut from the bytes where it starts.
struct DisplayLineCut {
    uint16_t length;  // its bytes in the file, line feed or break blank included
    uint16_t shown;   // the bytes the first page shows: up to its line feed or break blank, or all of them
    bool complete;    // false when the bytes ended first: the text after the file's last line feed
    bool broken;      // a document read as UTF-8 met a broken sequence in the line
};

// The wrap rule: a display line ends with its line feed when one comes
// within 79 characters; else after the last blank among the first 79
// characters (a blank in the very first position does not count); else
// after the 79th character. A carriage return is a character like any
// other. In PC text (and Latin-1) a character is a byte; in a UTF-8 (or
// undecided) document a whole UTF-8 sequence, a mark that joins the 79th
// character staying with it, and no line holds more than
// max_display_bytes. 'at_end' says no more bytes follow 'available'.
DisplayLineCut cut_display_line(uint16_t charset, const unsigned char* bytes, size_t available, bool at_end);

// Whether a file that starts with these bytes looks like a DOS program: its
// first byte the letter M or above 80h, its second the letter Z or above
// 80h; with may_be_utf8, two bytes that start a UTF-8 character do not
// count (a byte-order mark, an accented capital).
bool starts_like_program(const unsigned char* bytes, size_t available, bool may_be_utf8);

// ---- the directory list -------------------------------------------------------------

constexpr int dir_slots = 255;        // slots of dir_names; at most 254 are ever valid
constexpr int max_dir_entries = 254;  // the most entries a list holds

extern char* dir_names[dir_slots];            // each a heap copy of a whole name; null marks an empty slot
extern uint16_t dir_is_directory[dir_slots];  // 1 for a directory, 0 for a file, alike indexed
extern int16_t dir_count;                     // valid entries, always the first ones
extern const char list_pattern[];             // "*.***", the pattern of every list but the first

// Rebuilds the list from the current directory: the entries matching the
// pattern, with subdirectories when the mask holds 10h, then sorted. Of a
// directory of more than 254 entries the list keeps "." and ".." first,
// then the directories, then the files, each kind in the order DOS gave
// them. Returns 0, or the DOS error of a directory that could not be read
// (dos_access_denied, dos_path_not_found, dos_no_more_files), the old list
// then left as it was.
int read_directory(const char* pattern, uint8_t mask);

// read_directory, where a directory that gives nothing ends the program
// with "No Files: " and the pattern.
void list_directory(const char* pattern, uint8_t mask);

// Orders the list by the first two characters of each name, compared as
// signed bytes (an exchange sort: names that agree in both keep the order
// the exchanges leave them in).
void sort_dir_list();

// ---- the file picker ----------------------------------------------------------------

// The picker over the current list: returns when a document was chosen
// (from the viewer: opened and indexed) or on Esc. Leaves the repaint to
// its caller.
void run_file_picker();

// The picker from the viewer (F3, F2 without a shell program, DIREC): the
// current directory listed with the mask, then the picker over it. A
// directory that cannot be read (removed while current, or unreadable)
// shows the reason in the picker's box until a key or a click and the
// document stays; one that lists nothing ends the program with
// "No Files: " and the pattern.
void pick_from_viewer(uint8_t mask);

// Runs a listed program file on a cleared screen, then PAUSE, over the
// saved screen.
void run_listed_program(const char* name);

// ---- viewer and help ------------------------------------------------------------------

// The help box: the keys in brief, the line count and the clock, until a
// key (read and dropped) or a click. The caller repaints.
void help_box();

// ---- shell, Find and the mouse menu -----------------------------------------------------

// Runs the shell program named on the command line over the saved screen.
void run_shell_program();

// F6: the page colour's next step, 70h, 0Ah, 0Fh and back to 70h.
void hue_cycle();

// Runs the whole find interaction: the 12-cell field on row 24, then the
// search passes from the top of the document.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text);

// The search from display line 'start_line' on, over the file as one
// stream: the matching display line + 1 with find_column set, or
// line_count + 1 with find_column 0 when there is no match.
uint16_t search_open_document(int32_t start_line);

// Prints the whole document from its first display line, without questions.
void print_document();

extern const char mouse_menu_text[];  // the mouse menu's item bar, row 23

// Opens the mouse menu on rows 22-23 and holds the pointer on its bar.
void open_mouse_menu();
