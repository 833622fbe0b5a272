// The terminal device: writing to it, its size, its input modes, taking it
// into full-screen mode and out again, and the drain that keeps late mouse
// reports out of the shell. Standard input is the terminal that is read and
// whose modes are set; standard output is the one drawn on, through a
// non-blocking description of its own (term_output_fd).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_sequences.h"

namespace {

// Waits until the descriptor takes more output, a signal comes, or the
// deadline (monotonic microseconds; -1 for none) passes, whichever is
// first; at most output_poll_ms, so that the caller looks at the end flag
// again.
// Returns false when the deadline has passed.
constexpr int output_poll_ms = 100;
bool wait_for_output_room(int fd, int64_t deadline) {
    int wait_ms = output_poll_ms;
    if (deadline >= 0) {
        int64_t left_us = deadline - term_monotonic_us();
        if (left_us <= 0)
            return false;
        wait_ms = std::min<int64_t>(wait_ms, (left_us + 999) / 1000);
    }
    pollfd out = {fd, POLLOUT, 0};
    poll(&out, 1, wait_ms);
    return true;
}

// Writes a text to the terminal with write() and poll() alone, as a signal
// handler may, waiting for a terminal that does not read until the
// deadline at most (and not at all once the end found it stalled).
void write_from_signal(const char* text, int64_t deadline) {
    size_t length = strlen(text);
    while (length > 0) {
        ssize_t written = write(term_output_fd, text, length);
        if (written > 0) {
            text += written;
            length -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN && !term_output_stalled &&
                   wait_for_output_room(term_output_fd, deadline)) {
            continue;
        } else {
            if (errno == EAGAIN)
                term_output_stalled = 1;
            return;
        }
    }
}

// Sets the terminal's input modes once what was written has gone out; at
// once when the program ends on a signal, since a terminal that stopped
// reading would hold the end up for ever.
void set_input_modes(const struct termios* modes) {
    if (!term_end_signal && tcsetattr(STDIN_FILENO, TCSADRAIN, modes) == 0)
        return;
    tcsetattr(STDIN_FILENO, TCSANOW, modes);
}

// How long the drain may still wait for the terminal's next byte: until
// it has been quiet for drain_quiet_ms since 'quiet_from', and never past
// 'deadline' (monotonic microseconds); 0 when the wait is over.
int drain_wait_ms(int64_t quiet_from, int64_t deadline) {
    int64_t now = term_monotonic_us();
    int64_t until = std::min<int64_t>(quiet_from + drain_quiet_ms * 1000, deadline);
    return until <= now ? 0 : static_cast<int>((until - now + 999) / 1000);
}

// The drain of an end: drops what the terminal sends until it has been
// quiet for drain_quiet_ms (drain_timeout_ms at most), so that mouse
// reports it sent before it read that they are off do not reach the
// shell, then drops what the system still holds of its input. It asks the
// terminal nothing (an answer could come after the program has ended and
// land at the shell's prompt), and uses only poll(), read(),
// clock_gettime() and tcflush(), all async-signal-safe. Without reports
// on there is nothing on its way to wait for.
void drop_late_input(bool reports_on) {
    int64_t now = term_monotonic_us();
    int64_t deadline = now + drain_timeout_ms * 1000;
    int64_t quiet_from = now;
    while (reports_on) {
        int wait_ms = drain_wait_ms(quiet_from, deadline);
        if (wait_ms <= 0)
            break;
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&in, 1, wait_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(in.revents & POLLIN))
            break;
        uint8_t bytes[256];
        ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0)
            break;
        if (term_trace_fd >= 0)
            term_trace_read(bytes, static_cast<size_t>(got));
        quiet_from = term_monotonic_us();
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
}

// Discards what was written to the terminal and not read by it yet (the
// queue of a terminal that stopped reading holds old frames), with
// tcflush() alone, as a signal handler may; later writes may wait for the
// terminal again.
void discard_unread_output() {
    tcflush(term_output_fd, TCOFLUSH);
    term_output_stalled = 0;
}

}  // namespace

// While the program runs, a descriptor that is full is waited for as long
// as it takes, or with stall_ms for at most that long without taking a
// byte. Once an end signal has come, the wait is end_write_ms at most, a
// blocking write that the signal interrupted is not tried again, and a
// terminal found stalled is not waited for again: a reader that stopped
// reading cannot hold the end up.
bool term_write_fd(int fd, const char* data, size_t length, int stall_ms) {
    int64_t deadline = -1;
    bool ending = false;
    while (length > 0) {
        if (term_end_signal && !ending) {
            ending = true;
            int64_t end_deadline = term_monotonic_us() + end_write_ms * 1000;
            if (deadline < 0 || end_deadline < deadline)
                deadline = end_deadline;
        }
        if (stall_ms >= 0 && deadline < 0)
            deadline = term_monotonic_us() + static_cast<int64_t>(stall_ms) * 1000;
        ssize_t written = write(fd, data, length);
        if (written >= 0) {
            data += written;
            length -= static_cast<size_t>(written);
            if (written > 0 && !ending)
                deadline = -1;
            continue;
        }
        if (errno == EINTR && !term_end_signal)
            continue;
        if (errno != EAGAIN)
            return false;
        if ((fd == term_output_fd && term_output_stalled) || !wait_for_output_room(fd, deadline)) {
            if (fd == term_output_fd)
                term_output_stalled = 1;
            return false;
        }
    }
    return true;
}

// A terminal that is gone can show nothing more: its errors are not kept.
void term_write_all(const char* data, size_t length) {
    if (term_entering_length > 0) {
        size_t kept = term_entering_length;
        term_entering_length = 0;
        if (length > output_buffer_size) {
            term_write_fd(term_output_fd, term_entering, kept);
        } else {
            memcpy(term_entering_joined, term_entering, kept);
            memcpy(term_entering_joined + kept, data, length);
            data = term_entering_joined;
            length += kept;
        }
    }
    term_write_fd(term_output_fd, data, length);
}

// Standard output's terminal opened once more, as a description of the
// program's own that does not block (the shell's, shared by standard
// output, keeps its flags): writes that would wait let the end signals
// through. Standard output itself when that cannot be. Opened once, when
// the program first waits: start-up's pictures go to standard output.
void term_open_terminal_output() {
    if (term_output_fd != STDOUT_FILENO)
        return;
    // Through /proc the terminal opens at once; ttyname() looks its name up
    // first, which takes as long as a few dozen other calls.
    int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const char* name = ttyname(STDOUT_FILENO);
        if (!name)
            return;
        fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return;
    }
    struct stat opened;
    struct stat standard;
    if (fstat(fd, &opened) != 0 || fstat(STDOUT_FILENO, &standard) != 0 || opened.st_rdev != standard.st_rdev) {
        close(fd);
        return;
    }
    term_output_fd = fd;
}

// Writes a NUL-terminated string to the terminal.
void term_write_text(const char* text) {
    term_write_all(text, strlen(text));
}

// Reads the terminal's size; keeps the last known size when it cannot.
void term_read_terminal_size() {
    winsize size;
    if ((ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_row > 0 && size.ws_col > 0) {
        terminal_rows = size.ws_row;
        terminal_columns = size.ws_col;
    }
}

// Raw input: every byte as typed, no echo, no signals from keys, no flow
// control, no output processing.
void term_set_raw_input() {
    struct termios raw = term_saved_termios;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    set_input_modes(&raw);
    term_raw_input = 1;
}

// The input modes the program found at start.
void term_set_saved_input() {
    set_input_modes(&term_saved_termios);
    term_raw_input = 0;
}

// Takes the terminal into full-screen mode: raw input, the alternate screen,
// cursor hidden, no autowrap (so the last cell can be written), mouse
// reports when the driver is installed, bracketed paste. The next
// presentation repaints everything. A terminal already on the alternate
// screen (after a command) is sent there again without saving the cursor,
// in case the command left it.
void term_enter_full_screen() {
    term_read_terminal_size();
    term_set_raw_input();
    int length =
        snprintf(term_entering, sizeof term_entering, "%s%s%s",
                 term_alternate_screen ? seq_alternate_screen_again : seq_alternate_screen_on,
                 seq_cursor_hide_autowrap_off, mouse_driver.installed ? seq_mouse_paste_on : seq_paste_mode_on);
    term_entering_length = static_cast<size_t>(length);
    term_alternate_screen = 1;
    term_full_screen = 1;
    term_repaint_needed = true;
}

// Leaves full-screen mode for the terminal's normal mode: mouse reports and
// paste mode off, autowrap on, input modes as found. With leave_alternate
// the user's screen comes back and the cursor is shown; without, the
// program's picture stays and the cursor is as the program set it.
void term_leave_full_screen(bool leave_alternate) {
    if (!term_full_screen)
        return;
    char sequence[160];
    const char* region_reset = term_take_scroll_region_reset();
    if (leave_alternate) {
        snprintf(sequence, sizeof sequence, "%s%s%s%s", region_reset, seq_modes_off, seq_cursor_show,
                 seq_alternate_screen_off);
        term_alternate_screen = 0;
    } else {
        bool hidden = (video_adapter.cursor_start_line & 0x20) != 0;
        int length = snprintf(sequence, sizeof sequence, "%s%s", region_reset, seq_modes_off);
        length += snprintf(sequence + length, sizeof sequence - length, fmt_position, video_adapter.cursor_row + 1,
                           video_adapter.cursor_column + 1);
        snprintf(sequence + length, sizeof sequence - length, "%s", hidden ? seq_cursor_hide : seq_cursor_show);
    }
    term_full_screen = 0;
    term_write_text(sequence);
    term_drain_input();
    term_set_saved_input();
    term_shown.style = -1;
    term_shown.cursor_row = -1;
}

// Reads what the terminal sends until it has been quiet for
// drain_quiet_ms (drain_timeout_ms at most), so that mouse reports it sent
// before it read that they are off are read here and not by the next
// program; what was read is decoded into the key and mouse queues. The
// terminal is asked nothing: an answer could come after the next program
// has started.
void term_drain_input() {
    int64_t now = term_monotonic_us();
    int64_t deadline = now + drain_timeout_ms * 1000;
    int64_t quiet_from = now;
    for (;;) {
        term_decode_pending(false);
        // The key queue is full: what was read stays for the program.
        if (term_pending_length == pending_input_size)
            break;
        int wait_ms = drain_wait_ms(quiet_from, deadline);
        if (wait_ms <= 0)
            break;
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&in, 1, wait_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(in.revents & POLLIN))
            break;
        ssize_t got =
            read(STDIN_FILENO, term_pending_input + term_pending_length, pending_input_size - term_pending_length);
        if (got <= 0)
            break;
        if (term_trace_fd >= 0)
            term_trace_read(term_pending_input + term_pending_length, static_cast<size_t>(got));
        term_pending_length += static_cast<size_t>(got);
        quiet_from = term_monotonic_us();
    }
    term_decode_pending(false);
}

// Gives the terminal back at the end of the program: mouse reports and
// paste mode off, cursor shown, autowrap on, the alternate screen left.
// keep_picture then draws the program's last picture on the normal screen.
// An end by Ctrl-C or a signal, or on a terminal found not reading, first
// discards the output the terminal has not read yet (frames of the
// alternate screen, which the end leaves anyway), so that the restore is
// what it reads next, however full its queue was. The drain reads (in raw
// mode) what the terminal still sends; the input modes come back last.
void term_give_terminal_back(bool keep_picture) {
    if (!term_alternate_screen && !term_full_screen && !term_raw_input)
        return;
    bool was_alternate = term_alternate_screen;
    if (was_alternate && (term_end_signal || term_break_requested || term_output_stalled))
        discard_unread_output();
    if (!term_raw_input)
        term_set_raw_input();
    bool reports_on = term_full_screen;
    char sequence[160];
    snprintf(sequence, sizeof sequence, "%s%s%s%s", term_take_scroll_region_reset(), seq_modes_off, seq_cursor_show,
             was_alternate ? seq_alternate_screen_off : "");
    term_write_text(sequence);
    term_full_screen = 0;
    term_alternate_screen = 0;
    if (keep_picture && was_alternate)
        term_draw_final_picture();
    // What the terminal still sends is dropped: the program has ended.
    drop_late_input(reports_on);
    term_pending_length = 0;
    term_set_saved_input();
}

// Gives the terminal back from a signal handler: only tcflush(), write()
// of a fixed string, the drain above and tcsetattr(), all
// async-signal-safe. What the terminal has not read of the alternate
// screen is discarded first, so that the restore reaches a terminal that
// stopped reading. The drain keeps mouse reports that were on their way,
// and keys typed into the program, out of the shell.
void term_restore_terminal_from_signal() {
    int saved_errno = errno;
    bool reports_on = term_full_screen;
    if (term_alternate_screen)
        discard_unread_output();
    int64_t deadline = term_monotonic_us() + end_write_ms * 1000;
    if (term_shown.scroll_region_set) {
        write_from_signal(seq_scroll_region_reset, deadline);
        term_shown.scroll_region_set = 0;
    }
    // Everything the program turned on, the cursor shown, and on the
    // alternate screen the user's screen back.
    if (term_alternate_screen || term_full_screen || term_raw_input) {
        write_from_signal(seq_modes_off, deadline);
        write_from_signal(seq_cursor_show, deadline);
        if (term_alternate_screen)
            write_from_signal(seq_alternate_screen_off, deadline);
    }
    if (term_raw_input) {
        drop_late_input(reports_on);
        tcsetattr(STDIN_FILENO, TCSANOW, &term_saved_termios);
    }
    term_full_screen = 0;
    term_alternate_screen = 0;
    term_raw_input = 0;
    errno = saved_errno;
}
