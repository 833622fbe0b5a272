// The globals of the terminal backend (declared, with their meaning, in
// terminal.h).
#include "platform/terminal/terminal.h"

// Holds the state shared by the terminal's device code, its trace and its signal-time restore,
// starting with full-screen mode, raw input and tracing off.
const char* term_program_name = "lexivant";
bool term_utf8_locale;
int terminal_colours = 8;
bool term_colour_adapter = true;
struct termios term_saved_termios;
bool term_input_is_document;
int term_document_fd = -1;

uint8_t term_start_video_mode = 3;
bool term_start_mode_set_last;

volatile sig_atomic_t term_full_screen;
// Stays 1 when term_leave_full_screen(false) clears term_full_screen, so the next entry does not
// save the cursor again.
volatile sig_atomic_t term_alternate_screen;
bool term_full_screen_deferred;
volatile sig_atomic_t term_raw_input;
// Still being 1 is how term_open_terminal_output() knows it has not yet opened its own
// description.
int term_output_fd = 1;
volatile sig_atomic_t term_output_stalled;
int terminal_rows = 25;
int terminal_columns = 80;
char term_entering[entering_size];
size_t term_entering_length;
// Holds the kept entering sequences plus at most output_buffer_size bytes, so both go out
// together; longer data follows separately.
char term_entering_joined[entering_size + output_buffer_size];

ShownTerminal term_shown = {{}, {}, {}, -1, -1, -1, false, 0};
bool term_repaint_needed = true;
bool term_scroll_by_count;
bool term_erase_fills_background;
bool term_repeat_supported;
int64_t term_presented_tick = -1;
uint16_t term_presented_video[2000];
int64_t term_busy_tick = -1;
bool term_program_waited;
bool term_presentation_held;
int64_t term_held_tick;
char term_output_buffer[output_buffer_size];
size_t term_output_length;
PresentationTry term_try_start;
PresentationTry term_best_try;
char term_best_try_output[output_buffer_size];

Ring<uint16_t, key_queue_size> term_key_queue;
bool term_paste_accepted;
uint8_t term_pending_input[pending_input_size];
// Still equal to pending_input_size after decoding, it stops the drain, leaving no room to read
// into.
size_t term_pending_length;
int64_t term_last_input_time;
bool term_break_requested;
bool term_status_found_nothing;
bool term_terminfo_keys_pending;

Ring<MouseReport, mouse_queue_size> term_mouse_queue;
bool term_mouse_polled;

int term_signal_pipe_read = -1;
int term_signal_pipe_write = -1;
// Once set, term_write_fd() bounds its waits by end_write_ms.
volatile sig_atomic_t term_end_signal;
volatile sig_atomic_t term_stop_pending;
volatile sig_atomic_t term_continue_pending;
volatile sig_atomic_t term_resize_pending;

volatile sig_atomic_t term_child_pid;
PrinterStream* term_open_printer;
volatile sig_atomic_t term_print_command_pid;
int term_lingering_print_commands[lingering_print_commands];

// A failed open also leaves -1, so tracing simply stays off.
int term_trace_fd = -1;
