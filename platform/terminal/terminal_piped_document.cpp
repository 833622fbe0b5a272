// The standard input as a document on the terminal: at start, a standard
// input that is no terminal is kept as the document's pipe and the
// controlling terminal (/dev/tty) takes its place as the keyboard, so
// everything that reads or sets the terminal finds it on standard input;
// the reading of the pipe, which shows the screen and watches the keyboard
// while the pipe has nothing (Esc or Ctrl-C end the reading); and the copy
// of the document to a standard output that is no terminal, as a pager
// does.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/backend.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr uint8_t escape_key = 0x1B;

// Reads what the pipe holds; 0 at its end (or on an error, which ends it
// too).
size_t read_document(unsigned char* buffer, size_t size) {
    for (;;) {
        ssize_t got = read(term_document_fd, buffer, size);
        if (got < 0 && errno == EINTR) {
            term_service_signals();
            continue;
        }
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
}

// Whether the pipe has bytes (or its end) to read now.
bool document_ready() {
    pollfd document = {term_document_fd, POLLIN, 0};
    return poll(&document, 1, 0) > 0 && document.revents != 0;
}

// Takes an Esc typed while the pipe waited out of the key queue: true when
// there was one. The keys typed before and after it stay, in order, for the
// program once the reading has ended. An extended key's scan code (after
// its 00h) is not an Esc, whatever its value.
bool take_escape_key() {
    size_t count = term_key_queue.count;
    for (size_t i = 0; i < count; i++) {
        uint8_t byte = term_key_queue.items[(term_key_queue.head + i) % key_queue_size];
        if (byte == 0) {
            i++;
            continue;
        }
        if (byte == escape_key) {
            term_key_queue.remove(i);
            return true;
        }
    }
    return false;
}

}  // namespace

bool term_take_controlling_terminal() {
    int document = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (document < 0)
        return false;
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || dup2(terminal, STDIN_FILENO) < 0) {
        if (terminal >= 0)
            close(terminal);
        close(document);
        return false;
    }
    close(terminal);
    term_document_fd = document;
    return true;
}

// The bytes as they are: the copy is the document, not what the screen
// shows of it. A copy that fails says why: a document that cannot be read
// (to its end) or a standard output that cannot be written (full, closed).
int term_copy_document(const char* name) {
    int fd = STDIN_FILENO;
    FILE* file = nullptr;
    if (strcmp(name, "-") != 0) {
        file = dos_fopen(name, "rb");
        if (!file) {
            fprintf(stderr, "%s: %s: cannot be read\n", term_program_name, name);
            return 1;
        }
    }
    char buffer[65536];
    int status = 0;
    for (;;) {
        size_t got;
        bool failed;
        if (file) {
            got = fread(buffer, 1, sizeof buffer, file);
            failed = got == 0 && ferror(file);
        } else {
            ssize_t read_now = read(fd, buffer, sizeof buffer);
            if (read_now < 0 && errno == EINTR)
                continue;
            got = read_now > 0 ? static_cast<size_t>(read_now) : 0;
            failed = read_now < 0;
        }
        if (failed) {
            fprintf(stderr, "%s: %s: cannot be read: %s\n", term_program_name, file ? name : "standard input",
                    strerror(errno));
            status = 1;
            break;
        }
        if (got == 0)
            break;
        if (!term_write_fd(STDOUT_FILENO, buffer, got)) {
            fprintf(stderr, "%s: standard output: %s\n", term_program_name, strerror(errno));
            status = 1;
            break;
        }
    }
    if (file)
        fclose(file);
    return status;
}

bool backend_standard_input_is_document() {
    return term_input_is_document;
}

// What has come is read at once, the screen presented at most once a tick
// meanwhile; when nothing has, the screen is presented and the wait is for
// the pipe, the keyboard, a signal or the next tick. Ctrl-C typed then is
// no break: it ends the reading, as Esc does.
size_t backend_read_standard_input(unsigned char* buffer, size_t size) {
    if (term_document_fd < 0)
        return 0;
    for (;;) {
        term_service_signals();
        if (document_ready())
            return read_document(buffer, size);
        term_busy_tick = -1;
        term_present();
        int64_t us_to_next;
        term_current_tick(&us_to_next);
        int wait_ms = static_cast<int>((us_to_next + 999) / 1000);
        if (term_pending_length > 0 && wait_ms > escape_timeout_ms)
            wait_ms = escape_timeout_ms;
        pollfd fds[3] = {{term_document_fd, POLLIN, 0}, {term_signal_pipe_read, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        poll(fds, 3, wait_ms);
        if (fds[0].revents != 0)
            return read_document(buffer, size);
        term_read_input(0);
        if (term_break_requested && !term_end_signal) {
            term_break_requested = false;
            return 0;
        }
        if (take_escape_key())
            return 0;
    }
}

void backend_close_standard_input() {
    if (term_document_fd >= 0) {
        close(term_document_fd);
        term_document_fd = -1;
    }
}
