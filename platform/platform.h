// The PC services the programs are written against: BIOS video, the
// keyboard and clock services of DOS, the mouse driver, the DOS directory,
// file and printer services, the command interpreter and program end.
//
// Everything above platform/ talks to the machine through this header only.
// Two backends implement it and each executable links exactly one:
// platform/terminal/ (a real terminal) and platform/sim/ (a scripted machine
// for tests). platform/common/ holds what both share (files, directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/pc_character_set.h"

// ---- Program entry ---------------------------------------------------------

// Each program defines its entry; the backend's main() prepares the machine
// and calls it. Whatever it returns is passed to dos_exit().
int program_main(int argc, char** argv);

// Each program also answers "--help" and "--version" as a Unix program
// does. The backend's main() asks first, before it prepares the machine,
// so the answers need no terminal: returns the exit status once the answer
// is written to standard output, or -1 when the command line asks neither.
int program_information(int argc, char** argv);

// Each program also says which document its command line names, so that
// a program whose standard output is no terminal can copy that document
// there as a pager does (the backend asks before it prepares the machine):
// a file name, "-" for the standard input, or null when the command line
// names none the program would read without a terminal.
const char* program_document(int argc, char** argv);

// DOS function 4Ch: ends the program with the status. The backend gives the
// terminal back first (or, in the sim, records the final state). Every end of
// every program goes through here.
[[noreturn]] void dos_exit(int status);

// A line for the user at the shell prompt: kept, and written to standard
// error as "<program>: <name>: <text>" ("<program>: <text>" when name is
// null) after the terminal is given back at the program's end (so it is
// neither drawn over nor drawn into the picture), one line per call, in
// order. Control bytes in the name and the text are written as '?', so a
// name can never send the terminal a sequence.
void dos_report_at_exit(const char* name, const char* text);

// ---- Ctrl-Break (interrupt 23h) ---------------------------------------------

// Function 25h for vector 23h: sets the program's Ctrl-Break handler (null
// for none). The backend calls it, once, when the program is to end by a
// break: Ctrl-C typed, or SIGINT, SIGTERM, SIGHUP (the terminal closed) or
// another signal that asks a process to end (SIGUSR1, SIGALRM, a real-time
// signal ...) received. It runs at the platform call that notices the break, as a
// routine of the program and not inside a signal handler, so it may use
// every service; the calls it makes do not end the program again. When it
// returns, the program ends as it would have without it (exit status 0,
// or the end of that signal); unlike DOS, a handler cannot go on with the
// program. SIGQUIT, the ask for an end with a core dump, calls no handler.
void dos_set_break_handler(void (*handler)());

// ---- BIOS video (interrupt 10h) and the equipment word ----------------------

constexpr uint16_t colour_video_segment = 0xB800;
constexpr uint16_t mono_video_segment = 0xB000;
constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int screen_cells = screen_columns * screen_rows;

// Text video memory at segment:0000, 2000 cells of character (low byte) and
// attribute (high byte). Stores into it appear on the screen.
uint16_t* bios_video_memory(uint16_t segment);

// The BIOS equipment word (0040:0010). Bits 4-5 give the initial video mode:
// 2 = 80x25 colour, 3 = 80x25 monochrome.
uint16_t bios_equipment_word();

// Function 00h: sets text mode 3 (colour) or 7 (monochrome); clears the
// screen. The first mode set takes the terminal into full-screen mode.
void bios_set_video_mode(uint8_t mode);

// Function 0Fh: the current video mode.
uint8_t bios_get_video_mode();

// Function 01h: cursor shape; a start line with bit 5 set (20h) hides it.
void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line);

// Function 02h, page 0.
void bios_set_cursor_position(uint8_t row, uint8_t column);

// Function 03h, page 0: the cursor position and shape.
void bios_get_cursor(uint8_t* row, uint8_t* column, uint8_t* start_line, uint8_t* end_line);

// ---- Polling ------------------------------------------------------------------
// The programs wait for input as they did on the PC: a loop of keyboard
// status, mouse status and get time calls. What such a loop can rely on on
// a terminal (the sim plays a scene's events in the same order, in the
// scripted time of the scene):
//
// The screen. What the program stored into video memory, the cursor and the
// mouse pointer are on the screen before keyboard status, console input and
// mouse status answer, so the user sees what the program drew before it
// asked. While the program is busy and asks none of them, reads from a
// file present it (every change at once during the clock tick in which the
// program became busy, then at most once per tick, so the first page of a
// long document shows while the rest loads), and so does get time, at most
// once per tick.
//
// The clock. Get time's hundredths advance only at timer ticks, about 18.2
// a second (every 5 or 6 hundredths), and change at every tick: a loop that
// acts when the hundredths change acts once per tick, at the PC's pace.
//
// Waiting. A keyboard status call waits only when the keyboard status call
// before it also found nothing (so a program that looks once in passing is
// not held up), and then until terminal input or a signal arrives or the
// next clock tick begins, whichever is first: a polling loop turns about
// 18.2 times a second while nothing happens and uses almost no processor
// time. It does not wait while mouse reports wait for a program that polls
// the mouse (a mouse status call came since the last keyboard status), unless
// they wait behind a press held for the rest of this tick (below). Mouse
// status and get time never wait; console input waits for a key without
// limit.
//
// Clicks. The terminal's mouse reports are applied in the order it sent
// them, by mouse status calls, except that motion before any press moves
// the pointer at once. A status call applies the waiting reports up to and
// including the first press or release. A press is then held: every status
// call for the rest of the clock tick in which it was applied, and the
// first status call of a later tick, report it still down; the status call
// after that applies what followed it (its release). So every press is seen
// by at least one status call before its release applies, and every release
// before the next press, also when the terminal sent a burst of clicks at
// once; and a press is seen by status calls in two different ticks, so a
// loop that looks at the mouse only when the hundredths change sees it too.
// On a terminal larger than the screen, a press outside the 80x25 picture
// is no press: the pointer goes to the nearest edge, as motion there takes
// it, and no button goes down.
// Reports wait for a program that asks the mouse; one that waits for a key
// and does not ask it never waits behind them (when too many have come,
// they go to the driver at once, and only the last state counts).
//
// Ctrl-C (and an end signal) ends the program at its next keyboard, mouse,
// clock, file-read or command call, after its Ctrl-Break handler, through
// dos_exit's way out.

// ---- DOS keyboard (interrupt 21h functions 0Bh and 08h) ---------------------

// Function 0Bh: whether a byte is waiting, without taking it. May wait for
// input or the next clock tick when nothing waits (see Polling).
bool dos_key_waiting();

// Function 08h: console input without echo. Waits for and returns the next
// byte: a plain byte, or 00h followed (next call) by the PC scan code.
uint8_t dos_read_key();

// Pasted text. The terminal marks the text the user pastes (a bracketed
// paste), and its characters are text, never the keys of a command: a
// paste of "x > y" into a page must not print or run anything. A field
// that takes typed text accepts pasted text while it is open (true when it
// opens, false before it closes or hands the keys to another screen, such
// as help); meanwhile functions 0Bh and 08h give the pasted characters as
// typed keys, a line end as Enter (0Dh) and a tab as Tab (09h). Otherwise
// every pasted byte is dropped where it comes to be read, by either
// function, and is no key press at all; so is what is left of a paste
// once the field has closed (after an Enter in it). Pasted text gives only
// plain bytes: never 00h and a scan code, Esc, Backspace, Ctrl-C or
// Ctrl-Z. Not accepted at start.
void dos_accept_pasted_text(bool accepted);

// ---- DOS clock (function 2Ch) -----------------------------------------------

struct DosTime {
    uint8_t hour;        // 0-23
    uint8_t minute;      // 0-59
    uint8_t second;      // 0-59
    uint8_t hundredths;  // 0-99, advancing in timer ticks (about 18.2 a second)
};

// The local time of day at the start of the current timer tick.
DosTime dos_get_time();

// ---- Mouse driver (interrupt 33h) -------------------------------------------
// Positions are in the driver's pixels: 8 per text cell in both directions.

// Function 35h for vector 33h: whether a driver is installed (non-zero segment).
bool dos_mouse_vector_set();

// Function 00h: reset; FFFFh when a mouse is present, else 0.
uint16_t int33_reset();

// Functions 01h and 02h: show and hide the pointer. The driver keeps the
// usual counter: show raises it up to 0 (visible), hide lowers it.
void int33_show_pointer();
void int33_hide_pointer();

// Function 03h: button bits (1 left, 2 right) and pointer position in
// pixels, after the reports that this call applies (see Polling: a press is
// held before its release applies). Never waits.
void int33_get_status(uint16_t* buttons, uint16_t* x, uint16_t* y);

// Function 04h: moves the pointer, in pixels.
void int33_set_position(uint16_t x, uint16_t y);

// Functions 07h and 08h: the pointer's range, in pixels (inclusive limits).
void int33_set_horizontal_range(uint16_t minimum, uint16_t maximum);
void int33_set_vertical_range(uint16_t minimum, uint16_t maximum);

// Function 0Ah with the software text pointer: the cell under the pointer is
// shown as (cell AND screen_mask) XOR pointer_mask, without changing video
// memory.
void int33_set_text_pointer(uint16_t screen_mask, uint16_t pointer_mask);

// ---- DOS directory ----------------------------------------------------------

constexpr uint8_t dos_attribute_directory = 0x10;

struct DosFindData {
    uint8_t attribute;  // 10h for a directory, 00h for a file
    uint32_t size;      // bytes, for a file
    char name[256];     // as the file system has it
};

// The DOS error codes of the directory services.
constexpr int dos_file_not_found = 2;  // nothing has the name
constexpr int dos_path_not_found = 3;  // the directory is not there (a CD to no directory, one removed)
constexpr int dos_access_denied = 5;   // the directory may not be entered or read
constexpr int dos_no_more_files = 18;  // nothing (more) matches

// Functions 4Eh and 4Fh over the current directory. "*.*" and "*.***" match
// every name; a name without wildcards matches exactly that name. Attribute
// 10h includes directories. Return 0 when an entry was found; find-first
// returns dos_no_more_files when nothing matches, dos_access_denied when
// the directory may not be read, and dos_path_not_found when it is gone
// (removed while current: it lists not even "." and "..").
int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* found);
int dos_find_next(DosFindData* found);

// Whether names of files and directories are UTF-8: the locale's character
// set is (the terminal backend's locale; the sim's scene item "locale").
bool dos_names_utf8();

// Functions 19h and 47h together: the absolute path of the current directory.
// Returns 0 on success.
int dos_current_directory(char* buffer, size_t size);

// Function 60h (truename): the absolute path that a name, relative to the
// current directory or not, stands for, as the file system resolves it
// (every link followed, "." and ".." taken away), without going there or
// opening it. Returns 0 on success, non-zero when nothing has the name or
// the path does not fit.
int dos_truename(const char* name, char* buffer, size_t size);

// ---- DOS files and devices --------------------------------------------------

// Function 60h (truename) for the name of a file the program keeps its own
// data in (LEXIVANT.PRF), as the system's rule for links in shared
// directories lets a program follow links, whatever the system's own
// setting: a link that sits in a directory that everyone may write and
// whose sticky bit keeps each entry its owner's (/tmp, a class's shared
// directory) is followed only when it belongs to the user or to that
// directory's owner, since anyone else may have planted it there to lead
// to a file of the user's. Every link on the way counts, the links a link
// leads to included. The name given back has no link left in it, each one
// replaced by what it leads to; it is relative to the current directory
// where the name is and no link led elsewhere. Returns 0 on success,
// dos_access_denied when a link on the way may not be followed, and
// another non-zero code when nothing has the name or the path does not
// fit.
int dos_trusted_truename(const char* name, char* buffer, size_t size);

// A C stream on the real file system. A mode with "b" reads and writes bytes
// as they are; without it, output line ends become CR LF and input accepts
// CR LF and LF, as DOS text streams do. A stream opened to read ("r"), or to
// write over a file that is there ("r+", which never makes one), is given
// for a regular file alone (never a directory, FIFO or device: null with
// errno EISDIR for a directory, ENOTSUP for the others), and reads the file
// as it is at each seek: nothing read before a seek is given again after
// it, so a file that changed is never read from what the stream held. A
// stream to write over a file ("r+") is the entry of that name itself,
// never one a link there leads to (null, errno ELOOP): the caller names
// the file, as dos_trusted_truename gives it, so that no link put in its
// place since is followed.
FILE* dos_fopen(const char* name, const char* mode);

// Functions 42h and 3Fh together (move the handle's file pointer, read
// from the handle): up to 'length' bytes of the stream's file from
// 'offset', read from the file as it is at the call, with no line-end
// translation and the stream's own position unmoved. Returns the bytes
// read: fewer where the file now ends, 0 on a read error. Such a read of
// a record is short, and unlike a stream read it presents nothing while
// the program is busy, so a page painted from records shows whole.
size_t dos_read_at(FILE* stream, uint32_t offset, char* buffer, size_t length);

// Function 40h with no bytes to write: the stream's file ends where the
// stream stands, after what was written to it (a file written over in
// place loses the rest of its old bytes). Returns 0 on success.
int dos_truncate(FILE* stream);

constexpr uint8_t dos_attribute_read_only = 0x01;
// Anything that is neither a file nor a directory: a FIFO, a device, a
// socket, and a link that leads to nothing.
constexpr uint8_t dos_attribute_device = 0x40;

// What function 43h gets and sets. Beside the DOS attribute byte this
// platform carries the file system's access bits of the entry (read, write
// and run for owner, group and others, and the set-id and sticky bits), so
// that a file written anew can be given the access of the one it replaces.
// A file without write permission for its owner is read-only.
struct DosAttributes {
    uint8_t attribute;  // dos_attribute_read_only, _directory, _device
    uint16_t access;    // 0 to 07777 octal
};

// Function 43h, get: the attributes of what a name stands for; a link is
// taken as the entry it leads to (through every further link). False when
// nothing has that name.
bool dos_get_attributes(const char* name, DosAttributes* attributes);

// Function 43h, set: gives the file the access bits of 'attributes' (the
// attribute byte follows from them and from what the entry is). Returns 0
// on success.
int dos_set_attributes(const char* name, const DosAttributes& attributes);

// Function 5Ah (create unique file): makes a new file whose name no entry
// of the directory has yet and opens it as a stream in the mode ("w" a DOS
// text stream, "wb" bytes). 'path' holds the directory ("" for the current
// one, else ending in '/') and receives the whole name of the new file, the
// directory and eight hexadecimal digits, for a later rename or delete;
// 'size' is its room. An existing entry (a link included) is never opened,
// replaced or followed, so a file of the user's is never touched. Null when
// no file could be made.
FILE* dos_create_unique_file(char* path, size_t size, const char* mode);

// Function 56h (rename file): gives the file the new name. Unlike DOS, an
// entry that has the new name already is replaced in the same step, so that
// whoever opens that name finds the old file or the new one, whole, never
// neither; an entry that is a link is replaced, not followed. Returns 0 on
// success.
int dos_rename(const char* old_name, const char* new_name);

// Function 41h (delete file): removes the file. Returns 0 on success.
int dos_delete(const char* name);

// Function 3Fh (read from handle): up to 'length' bytes of the stream
// from its position, as the handle gives them: from a file all that are
// asked for (fewer at its end), from the standard input's pipe what has
// come (waiting for the first byte), so that a loader shows what it has
// while a pipe waits. 0 at the end.
size_t dos_read(FILE* stream, char* buffer, size_t length);

// Standard input (DOS handle 0) can be a document: when it is not a
// terminal, the keyboard, the mouse and the screen are the controlling
// terminal. Function 44h (device information) of handle 0: whether it is
// a document rather than the console.
bool dos_standard_input_is_document();

// What a document read through a copy (from a pipe, or a file read so) is
// made of before it is kept: a step over its bytes in order, as they come,
// writing at most 2 * length + dos_pipe_step_slack bytes to out (what it
// held back comes out at the end, when length is 0); returns how many.
constexpr size_t dos_pipe_step_slack = 64;
using DosPipeStep = size_t (*)(const unsigned char* in, size_t length, unsigned char* out);

// The standard input as a document stream, read in binary mode, once: it
// reads the pipe as it comes, through the step, and keeps what the step
// gives in a file of the program's own (private, in TMPDIR, or in /tmp
// when TMPDIR is not set or cannot hold it, with no name in any directory,
// so that no end leaves it behind), from which a seek back and a record
// read (dos_read_at) read again. While the pipe has nothing, what the
// program drew is presented and the keyboard is watched: Esc or Ctrl-C
// typed then ends the document there (only that key is taken; keys typed
// before it stay, in order, for the program to read), as the writer's end
// does; an end signal ends the program as ever. A seek past what has come
// fails. Closing the stream closes the pipe, so a writer that goes on is
// ended (SIGPIPE). Null when standard input is the console or the file
// cannot be made (errno says why).
FILE* dos_open_standard_input(DosPipeStep step);

// A file read as the standard input's document is (dos_open_standard_input):
// once, as the program reads the stream, through the step into a copy of
// the program's own, from which a seek back and a record read read again;
// its end is known once it has been read. For a document whose bytes are
// not what the program reads (a UTF-16 text, converted) and for one that
// tells no size but gives bytes (a file of /proc). A regular file only
// (null with errno EISDIR for a directory, ENOTSUP for anything else), and
// null when the file or the copy cannot be made (errno says why).
FILE* dos_open_through_copy(const char* name, DosPipeStep step);

// Standard output (functions 02h/40h on handle 1): teletype output at the
// BIOS cursor into video memory, as DOS writes to the console.
void dos_write_stdout(const char* text, size_t length);

// The printer device PRN as a DOS text stream, opened when printing starts
// and closed when it ends, so one printout is one print job: every line end
// leaves as CR LF, a form feed as 0Ch. With 'pc_text' the program writes
// code page 437, and in a UTF-8 locale the device sends bytes 80h-FFh as the
// UTF-8 form of the glyphs the screen shows; without it the program writes
// a document's own bytes (a UTF-8 document's characters as the file holds
// them), which leave as they are. In any other locale every byte leaves as
// it is. Each write reaches the device when it is made and fails at once
// with no printer, one that cannot be written, or a print command that
// could not start or has stopped reading (a printer that is off line); a
// print command's own output never reaches the screen. Null only when the
// stream cannot be made at all (no memory), which is no printer either.
FILE* dos_printer_open(bool pc_text);

// Ends the printout. Returns 0 when all of it reached the printer: every
// write was taken, the stream closed cleanly, and a print command read it
// to its end and ended well (or is still at work on it); non-zero when the
// printer was off line or the print command failed or ended before the
// printout did.
int dos_printer_close(FILE* printer);

// ---- DOS environment ----------------------------------------------------------

// The value of a variable of the program's environment block (the segment
// named at offset 2Ch of its PSP), or null when it has none.
const char* dos_environment(const char* name);

// ---- Command interpreter ----------------------------------------------------

// The standard library's command call: the interpreter (COMSPEC, else
// /bin/sh) runs the command with "-c", exactly as written, whatever its first
// word; a command the user wrote is never taken apart here. The terminal is
// in its normal mode meanwhile. Returns the command's status, which callers
// do not examine.
int dos_system(const char* command);

// The interpreter's own commands that the programs compose themselves.
enum class DosBuiltin : uint8_t {
    change_directory,   // "CD name": the program's own current directory becomes exactly the name
    pause,              // "PAUSE": "Press any key to continue . . ." and one key press
    echo,               // "ECHO text": the text and a line end on standard output
    interactive_shell,  // "COMMAND": the user's interactive shell (SHELL, else /bin/sh) until it exits
};

// One of the interpreter's own commands, done as DOS's interpreter does it
// and never by passing a name through a shell. 'argument' is the directory
// name for change_directory (blanks, quotes and every other character are
// part of it) and the text for echo; pause and interactive_shell take none
// (null). Standard output is teletype into video memory (dos_write_stdout),
// as DOS's console is, so an ECHO stays on the screen for what runs next.
// Returns 0, or a DOS error code for a CD that fails: dos_access_denied
// when the directory may not be entered, else dos_path_not_found.
int dos_builtin(DosBuiltin command, const char* argument);

// Function 4Bh (load and execute program): runs the program file itself,
// with no interpreter between and no arguments, and waits for it to end; the
// terminal is in its normal mode meanwhile. A name without a directory is a
// file of the current directory. A file that cannot be run (not
// executable, not a program the system loads, its interpreter missing)
// gives the interpreter's "Bad command or file name" with the reason on
// the screen, where the next command (PAUSE) shows under it. Returns its
// exit status, which callers do not examine.
int dos_exec(const char* program_file);
