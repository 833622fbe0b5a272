// The DOS keyboard and clock on the terminal. Terminal input is read into
// term_pending_input and decoded into PC key bytes (term_key_queue) and
// mouse reports (term_mouse_queue). Reading stops while the queues are
// full, so a fast typist, a long paste or a spinning wheel waits in the
// terminal instead of being dropped. A keyboard status that finds nothing
// waits for input or the next clock tick, whichever comes first, so a
// program polling for keys is idle. Pasted text waits in the key queue
// marked as such and is given only to a text field that accepts it. The
// shared code's report that the program is busy (backend_busy) presents
// what it drew, as a wait would.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/common/backend.h"
#include "platform/common/dos_clock.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace {

// The PC timer: 1193180 Hz divided by 65536, about 18.2065 ticks a second.
constexpr int64_t timer_hz = 1193180;
constexpr int64_t timer_divisor = 65536;

// Microseconds since local midnight.
int64_t local_day_us() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    int64_t day_seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return day_seconds * 1000000 + now.tv_nsec / 1000;
}

// Microseconds since midnight at which timer tick number tick starts.
int64_t tick_start_us(int64_t tick) {
    return tick * timer_divisor * 1000000 / timer_hz;
}

// Reads every byte waiting in the self-pipe (the handlers set their flags
// before they write it).
void empty_signal_pipe() {
    char bytes[64];
    while (read(term_signal_pipe_read, bytes, sizeof bytes) > 0) {
    }
}

// The events the queues have room for, to decode at once: a key takes
// two bytes of the key queue, a mouse report one place in the mouse queue.
size_t input_room() {
    return std::min(term_key_queue.room() / 2, term_mouse_queue.room());
}

// Whether the terminal holds input not read yet.
bool terminal_has_input() {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & POLLIN);
}

// Whether what is pending waits only for the rest of a sequence: the
// decoder took all it could, with room to spare.
bool sequence_waiting() {
    return term_pending_length > 0 && input_room() >= static_cast<size_t>(decoder_events_per_sequence);
}

// A bracketed paste whose end marker never came ends when input comes after
// paste_quiet_ms of quiet with all of the paste decoded: what comes then is
// typed, not pasted (a terminal sends a paste in one burst).
void end_paste_after_quiet(int64_t now) {
    if (!decoder_in_paste || term_pending_length > 0 || now - term_last_input_time < paste_quiet_ms * 1000)
        return;
    if (term_trace_fd >= 0)
        term_trace_note("paste end");
    decoder_end_paste();
}

// Whether a key byte waits for the program. Pasted bytes at the head of
// the queue are dropped first unless a text field accepts them, so pasted
// text left over when the field closed (after an Enter in it) goes too.
bool key_ready() {
    bool dropped = false;
    while (!term_paste_accepted && !term_key_queue.empty() && (term_key_queue.oldest() & key_byte_pasted)) {
        term_key_queue.pop();
        dropped = true;
    }
    if (dropped && term_trace_fd >= 0)
        term_trace_note("paste dropped");
    return !term_key_queue.empty();
}

}  // namespace

// Monotonic time in microseconds.
int64_t term_monotonic_us() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The number of the current timer tick of the day; *us_to_next, when asked,
// is the time until the next one.
int64_t term_current_tick(int64_t* us_to_next) {
    int64_t now = local_day_us();
    int64_t tick = now * timer_hz / (timer_divisor * 1000000);
    if (us_to_next)
        *us_to_next = tick_start_us(tick + 1) - now + 1;
    return tick;
}

// Decodes the pending input into key bytes and mouse reports, as far as the
// queues have room; what does not fit stays pending, and while it does no
// more is read from the terminal. flush resolves an incomplete sequence at
// the end (the Esc timeout has passed). Ctrl-C is the DOS break: nothing
// after it is decoded and the program ends at its next keyboard or mouse
// call.
void term_decode_pending(bool flush) {
    // The terminal's own key strings join the decoder when the first input
    // comes: start-up, which reads none, does not wait for them.
    if (term_pending_length > 0 && term_terminfo_keys_pending) {
        term_terminfo_keys_pending = false;
        term_add_terminfo_keys();
    }
    while (term_pending_length > 0 && !term_break_requested) {
        // Room for a whole step: a wheel notch gives three keys.
        InputEvent events[64];
        size_t max_events = std::min(input_room(), sizeof events / sizeof events[0]);
        if (max_events < static_cast<size_t>(decoder_events_per_sequence))
            break;
        size_t consumed = 0;
        size_t count = decode_input(term_pending_input, term_pending_length, flush, events, max_events, &consumed,
                                    term_trace_fd >= 0 ? term_trace_step : nullptr);
        memmove(term_pending_input, term_pending_input + consumed, term_pending_length - consumed);
        term_pending_length -= consumed;
        for (size_t i = 0; i < count && !term_break_requested; i++) {
            const InputEvent& event = events[i];
            if (event.type == InputEvent::Type::mouse) {
                term_queue_mouse_report(event.mouse);
            } else if (event.key_length == 1 && event.key_bytes[0] == 0x03) {
                term_break_requested = true;
            } else if (event.key_length == 1 && event.key_bytes[0] == 0x1A) {
                // Ctrl-Z suspends, as in every terminal program.
                term_stop_pending = 1;
            } else {
                uint16_t mark = event.pasted ? key_byte_pasted : 0;
                for (int b = 0; b < event.key_length && b < 2; b++)
                    term_key_queue.push(static_cast<uint16_t>(event.key_bytes[b] | mark));
            }
        }
        if (consumed == 0)
            break;
    }
    term_apply_leading_motions();
}

// Waits up to timeout_ms (-1 without limit) for terminal input or a signal
// and reads and decodes what came. An incomplete sequence is resolved as
// what it is so far once escape_timeout_ms have passed without more bytes
// and the terminal holds none: never while more of it may be waiting to be
// read, however long the program took to come back for it. While the
// queues are full nothing is read: the input waits in the terminal.
// Returns whether terminal bytes arrived.
bool term_read_input(int timeout_ms) {
    // The program may have taken keys since the last decoding.
    term_decode_pending(false);
    int wait_ms = timeout_ms;
    if (sequence_waiting()) {
        int64_t left_us = term_last_input_time + escape_timeout_ms * 1000 - term_monotonic_us();
        int escape_ms = left_us <= 0 ? 0 : static_cast<int>((left_us + 999) / 1000);
        if (wait_ms < 0 || escape_ms < wait_ms)
            wait_ms = escape_ms;
    }
    pollfd fds[2];
    nfds_t count = 0;
    fds[count++] = {term_signal_pipe_read, POLLIN, 0};
    bool room = term_pending_length < pending_input_size;
    if (room)
        fds[count++] = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(fds, count, wait_ms);
    bool arrived = false;
    if (ready > 0) {
        if (fds[0].revents & POLLIN)
            empty_signal_pipe();
        if (room && fds[1].revents) {
            ssize_t got =
                read(STDIN_FILENO, term_pending_input + term_pending_length, pending_input_size - term_pending_length);
            if (got > 0) {
                if (term_trace_fd >= 0)
                    term_trace_read(term_pending_input + term_pending_length, static_cast<size_t>(got));
                int64_t now = term_monotonic_us();
                end_paste_after_quiet(now);
                term_pending_length += static_cast<size_t>(got);
                term_last_input_time = now;
                arrived = true;
                term_decode_pending(false);
            } else if (got == 0 || errno == EIO) {
                term_end_signal = SIGHUP;  // the terminal is gone
            }
        }
    }
    if (sequence_waiting() && term_monotonic_us() - term_last_input_time >= escape_timeout_ms * 1000 &&
        !terminal_has_input()) {
        if (term_trace_fd >= 0)
            term_trace_note("quiet");
        term_decode_pending(true);
    }
    return arrived;
}

// The first status call that finds nothing returns at once, so a program
// that looks only in passing (start-up's one pass of the idle wait) is not
// held up; a status call after an empty one waits for input or the tick.
bool dos_key_waiting() {
    term_service_signals();
    term_busy_tick = -1;
    term_present_unless_starting();
    if (!term_mouse_polled)
        term_unblock_keys_behind_reports();
    if (!key_ready()) {
        term_read_input(0);
        term_service_signals();
    }
    if (key_ready()) {
        term_status_found_nothing = false;
        return true;
    }
    // A program that polls the mouse has reports to take: let it at once.
    bool reports_waiting = !term_mouse_queue.empty() && term_mouse_polled;
    term_mouse_polled = false;
    bool polling = term_status_found_nothing;
    term_status_found_nothing = true;
    if (reports_waiting || !polling)
        return false;
    if (!term_program_waited)
        term_present_before_wait();
    int64_t us_to_next;
    term_current_tick(&us_to_next);
    term_read_input(static_cast<int>((us_to_next + 999) / 1000));
    term_service_signals();
    bool ready = key_ready();
    term_status_found_nothing = !ready;
    return ready;
}

uint8_t dos_read_key() {
    term_busy_tick = -1;
    for (;;) {
        term_service_signals();
        term_present_before_wait();
        if (key_ready())
            return static_cast<uint8_t>(term_key_queue.pop() & 0xFF);
        term_unblock_keys_behind_reports();
        term_read_input(-1);
    }
}

void dos_accept_pasted_text(bool accepted) {
    term_paste_accepted = accepted;
}

DosTime dos_get_time() {
    term_service_signals();
    int64_t tick = term_current_tick(nullptr);
    term_present_if_tick_passed(tick);
    return dos_time_of_day(tick_start_us(tick) / 10000);
}

// A held picture shows before a read that would wait: a document coming
// slowly down a pipe shows its loading screen meanwhile.
void backend_busy(int reading_fd) {
    term_service_signals();
    term_present_while_busy();
    if (term_presentation_held && reading_fd >= 0) {
        pollfd ready = {reading_fd, POLLIN, 0};
        if (poll(&ready, 1, 0) == 0)
            term_present();
    }
}

void backend_stdout_written(const char*, size_t) {}
