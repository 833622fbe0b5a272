// State and internal calls of the terminal backend: the machine that
// platform.h describes, made of the user's terminal. Video memory is an
// array that the presenter copies to the terminal as differences; the
// keyboard and the mouse driver are fed by the terminal's input, decoded into
// PC key bytes and mouse reports; the clock is the local time of day in PC
// timer ticks.
//
// The globals below are defined in terminal_state.cpp. Those that signal
// handlers read or write are volatile sig_atomic_t. Every name starts with
// term_ or terminal_: the programs' own globals share the one namespace.
#pragma once

#include "platform/common/mouse_driver.h"
#include "platform/common/video_adapter.h"

#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/ring.h"

// ---- Limits -----------------------------------------------------------------

constexpr size_t key_queue_size = 4096;       // PC key bytes waiting to be read
constexpr size_t mouse_queue_size = 64;       // mouse reports waiting for a status call
constexpr size_t pending_input_size = 512;    // terminal bytes read but not yet decoded
constexpr size_t output_buffer_size = 65536;  // one presentation; a full repaint fits
constexpr int escape_timeout_ms = 50;         // a lone Esc is told from a sequence after this
constexpr int paste_quiet_ms = 500;           // a paste without its end marker ends after this quiet
constexpr int drain_quiet_ms = 100;           // leaving, input is drained until it has been quiet this long
constexpr int drain_timeout_ms = 300;         // and for this long at most
constexpr int end_write_ms = 500;             // how long an end on a signal waits for a terminal that does not read

// ---- Start-up facts ---------------------------------------------------------

// The program's name for messages (argv[0] without its directory).
extern const char* term_program_name;
// The locale is UTF-8: glyphs go out as UTF-8, typed characters come in so.
extern bool term_utf8_locale;
// Colours the terminal has (terminfo "colors"); 8 for a terminal that
// terminfo does not know.
extern int terminal_colours;
// The colour adapter is installed (else the monochrome one).
extern bool term_colour_adapter;
// The termios of the terminal as the program found it.
extern struct termios term_saved_termios;
// Standard input was no terminal at start: it is the document, and the
// controlling terminal took its place.
extern bool term_input_is_document;
// The document's pipe (standard input as it was at start) until it is
// closed; -1 for none.
extern int term_document_fd;

// ---- Video ------------------------------------------------------------------

// The video mode found at start (the adapter's state is shared code).
extern uint8_t term_start_video_mode;
// The last mode set was to the start mode (with video memory as it left it,
// all blank, this end gives the user's screen back).
extern bool term_start_mode_set_last;

// ---- Terminal state ---------------------------------------------------------

// Full-screen mode is on: raw input, mouse reports, no autowrap, picture
// drawn by the presenter.
extern volatile sig_atomic_t term_full_screen;
// The terminal shows its alternate screen (entered by the first mode set).
extern volatile sig_atomic_t term_alternate_screen;
// Full-screen mode waits to come back: a program file has run, and what it
// wrote stays on the screen until the program next asks for input, presents
// or runs a command (PAUSE shows its prompt under it).
extern bool term_full_screen_deferred;
// Input is in raw mode (full-screen mode, or waiting for the key of PAUSE).
extern volatile sig_atomic_t term_raw_input;
// The descriptor the terminal is drawn through: standard output's terminal
// opened once more, non-blocking (standard output when that cannot be).
extern int term_output_fd;
// An end found the terminal not reading its output for end_write_ms: later
// writes do not wait for it.
extern volatile sig_atomic_t term_output_stalled;
// Terminal size in cells.
extern int terminal_rows;
extern int terminal_columns;
// The sequence that takes the terminal into full-screen mode, kept until
// the next write (start-up's first picture), which it goes out with: one
// write the fewer before the first page.
constexpr size_t entering_size = 160;
extern char term_entering[entering_size];
extern size_t term_entering_length;
// That write: the sequence, then the picture.
extern char term_entering_joined[entering_size + output_buffer_size];

// ---- Presenter --------------------------------------------------------------

// What the terminal shows, as the presenter knows it: one record, so that
// a presentation can be tried and taken back by copying it whole.
struct ShownTerminal {
    // The composed cells of the 80x25 screen last sent.
    uint16_t cells[2000];
    // Rows of cells whose terminal contents are unknown (scrolled in).
    bool row_stale[25];
    // Rows of the terminal with cells that an erase filled: such cells have
    // no foreground colour, which the cursor would show, so the cursor's
    // row is drawn again before the cursor shows on it.
    bool row_erased[25];
    // Style (the attribute, or the monochrome display style) whose SGR the
    // terminal is in; -1 when unknown.
    int style;
    // Terminal cursor position while drawing; -1 when unknown.
    int cursor_row;
    int cursor_column;
    // The terminal cursor is visible.
    bool cursor_visible;
    // The terminal's scroll region is the page rows (set by the presenter
    // at its first scroll in full-screen mode, reset by every way out of
    // it, a signal's included).
    volatile sig_atomic_t scroll_region_set;
};
extern ShownTerminal term_shown;
// The next presentation clears the terminal and draws everything.
extern bool term_repaint_needed;
// The terminal scrolls a region by a count (CSI n S / CSI n T).
extern bool term_scroll_by_count;
// Erasing fills with the current background colour (terminfo "bce"), so a
// run of blanks at the end of a row can be sent as one erase.
extern bool term_erase_fills_background;
// The terminal repeats the last character on CSI n b (terminfo rep).
extern bool term_repeat_supported;
// Clock tick of the last presentation (busy presentations pace by it).
extern int64_t term_presented_tick;
// Video memory as the last presentation found it.
extern uint16_t term_presented_video[2000];
// Clock tick in which the program last became busy (reported busy after a
// keyboard or mouse call); -1 while it waits for input.
extern int64_t term_busy_tick;
// Whether the program has waited (for input, or for data a read had to wait
// for) since it started. Until then, what a presentation that is no wait
// would show is held for the next one: start-up's screens that the page
// overwrites before the first wait never reach the terminal.
extern bool term_program_waited;
// A presentation was held: video memory may differ from what is shown.
extern bool term_presentation_held;
// Clock tick in which the held presentation was first held.
extern int64_t term_held_tick;
// The bytes of one presentation.
extern char term_output_buffer[output_buffer_size];
// Bytes in term_output_buffer.
extern size_t term_output_length;
// A presentation that tries more than one way of drawing the frame sends
// the shortest: each way starts from the terminal as it was before the
// first (term_try_start), and the shortest so far is kept with its bytes.
struct PresentationTry {
    ShownTerminal shown;   // what the terminal shows after it
    size_t output_length;  // the bytes it takes in term_output_buffer
};
extern PresentationTry term_try_start;
extern PresentationTry term_best_try;
extern char term_best_try_output[output_buffer_size];

// ---- Keyboard ---------------------------------------------------------------

// Marks a byte of term_key_queue that came in pasted text (the PC byte is
// the low eight bits).
constexpr uint16_t key_byte_pasted = 0x100;
// PC key bytes waiting to be read, each with key_byte_pasted when pasted.
extern Ring<uint16_t, key_queue_size> term_key_queue;
// The program accepts pasted text (a text field is open): pasted bytes are
// keys; otherwise they are dropped when they come to be read.
extern bool term_paste_accepted;
// Terminal bytes read but not yet decoded (an incomplete sequence).
extern uint8_t term_pending_input[pending_input_size];
// Number of bytes in term_pending_input.
extern size_t term_pending_length;
// Monotonic time (microseconds) at which the last input bytes arrived.
extern int64_t term_last_input_time;
// Ctrl-C was typed: the program ends at the next keyboard or mouse call.
extern bool term_break_requested;
// The last keyboard status call found nothing waiting. A program that asks
// again is polling for input, and an empty status then waits.
extern bool term_status_found_nothing;
// The terminfo entry's key strings are still to join the decoder, which
// they do at the first input decoded (the entry is set up).
extern bool term_terminfo_keys_pending;

// ---- Mouse driver -----------------------------------------------------------

// Reports from the terminal not yet applied to the driver.
extern Ring<MouseReport, mouse_queue_size> term_mouse_queue;
// A status call came since the last keyboard status call: the program
// polls the mouse, so a keyboard status with reports queued does not block.
extern bool term_mouse_polled;

// ---- Signals ----------------------------------------------------------------

// Read end and write end of the self-pipe that wakes the input wait.
extern int term_signal_pipe_read;
extern int term_signal_pipe_write;
// A signal asks the program to end (SIGINT, SIGTERM, SIGHUP or another whose
// default action ends the process); 0 for none.
extern volatile sig_atomic_t term_end_signal;
// SIGTSTP came: leave full-screen mode and stop.
extern volatile sig_atomic_t term_stop_pending;
// SIGCONT came: take the terminal back into full-screen mode.
extern volatile sig_atomic_t term_continue_pending;
// SIGWINCH came: read the size again and repaint.
extern volatile sig_atomic_t term_resize_pending;

// ---- Other programs ---------------------------------------------------------

// The printer stream of an open printout (terminal_printer.cpp).
struct PrinterStream;

constexpr int printer_stall_ms = 5000;          // a printer that takes nothing for this long is off line
constexpr int print_command_end_ms = 1000;      // how long a closed printout waits for its print command
constexpr int child_end_ms = 1000;              // how long an end waits for a command it ended
constexpr size_t lingering_print_commands = 8;  // print commands still at work after their printout

// The program a command call runs (the interpreter, the user's shell, a
// program file), while it runs; 0 for none. An end of this program ends it.
extern volatile sig_atomic_t term_child_pid;
// The printout open on the printer device, or null.
extern PrinterStream* term_open_printer;
// The guard of the open printout's print command while it runs (the
// leader of the session and process group the command runs in), or 0.
extern volatile sig_atomic_t term_print_command_pid;
// The guards of print commands that had their whole printout and had not
// ended when it was closed, reaped when they have (0 for a free entry).
extern int term_lingering_print_commands[lingering_print_commands];

// ---- Trace ------------------------------------------------------------------

// The file LEXIVANT_TRACE names, open to append to; -1 when not tracing.
extern int term_trace_fd;

// ---- Internal calls ---------------------------------------------------------

// terminal_tty.cpp
// Writes all of the bytes, retrying after interruptions and while the
// descriptor is full (with stall_ms >= 0, until it has taken nothing for
// that long); false when it fails, stalls or the end cannot wait for it.
bool term_write_fd(int fd, const char* data, size_t length, int stall_ms = -1);
void term_open_terminal_output();
void term_write_all(const char* data, size_t length);  // to the terminal
void term_write_text(const char* text);
void term_read_terminal_size();
void term_set_raw_input();
void term_set_saved_input();
void term_enter_full_screen();
void term_leave_full_screen(bool leave_alternate);
void term_drain_input();
void term_give_terminal_back(bool keep_picture);
void term_restore_terminal_from_signal();

// terminal_video.cpp
void term_choose_adapter();
bool term_user_screen_wanted();

// terminal_present.cpp (its parts' own calls are in present.h)
void term_present();
void term_present_if_tick_passed(int64_t tick);
void term_present_while_busy();
void term_present_unless_starting();
void term_present_before_wait();
void term_draw_final_picture();
// Moves the cursor, on the normal screen that shows the last picture, to
// the start of the first row at or below the program's cursor that the
// picture leaves blank (a new line below the picture when none is), so
// that what is written next draws over nothing the program showed.
void term_move_below_picture();

// present_output.cpp
// The sequence that resets the scroll region to the whole terminal when
// the presenter has set it (and from then on counts it as reset), else "".
const char* term_take_scroll_region_reset();

// terminal_input.cpp
int64_t term_monotonic_us();
int64_t term_current_tick(int64_t* us_to_next);
void term_decode_pending(bool flush);
bool term_read_input(int timeout_ms);

// terminal_mouse.cpp
void term_queue_mouse_report(const MouseReport& report);
void term_apply_leading_motions();
void term_unblock_keys_behind_reports();

// terminal_trace.cpp (the term_trace_ calls only while term_trace_fd >= 0)
void term_open_trace();
void term_trace_read(const uint8_t* bytes, size_t length);
void term_trace_step(const DecodedStep& step);  // a DecodeObserver
void term_trace_note(const char* note);
void term_trace_frame(size_t length);

// terminfo_keys.cpp (both need the terminal's entry set up with setupterm)
const char* term_terminfo_string(const char* name);
void term_add_terminfo_keys();

// terminal_dos.cpp
// In a new child: every signal back to its default action, none blocked.
void term_reset_child_signals();
// Waits up to 'ms' for the child to end; true once it has (and is reaped),
// with its wait status in 'status' when asked (0 when it was reaped
// elsewhere).
bool term_child_ends_within(pid_t pid, int ms, int* status = nullptr);
// From a signal handler: the running command and the print command told
// to end, without waiting for them.
void term_end_other_programs_from_signal();

// terminal_printer.cpp
// An open printout abandoned: its writes fail from here on and its print
// command is ended.
void term_abandon_printout();

// terminal_piped_document.cpp
// Keeps standard input as the document's pipe and puts the controlling
// terminal in its place; false when there is none.
bool term_take_controlling_terminal();
// Copies the named document ("-": standard input) to standard output as it
// is; the exit status (1 with a message when it cannot be read or written).
int term_copy_document(const char* name);

// terminal_main.cpp
void term_service_signals();
// Stops the process as SIGTSTP does; once continued, SIGTSTP is the
// program's again (no stop and no continue pending).
void term_stop_process();
[[noreturn]] void term_end_program(int status, int signal_number);
