// The printer device PRN on the terminal: each printout is one print job,
// to the file or the print command that LEXIVANT_PRINTER names. No printer
// can hold the program up: a printer that takes nothing for a while is off
// line, and a print command runs under a guard of the program's that ends
// it, and all it started, when the program is gone.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"

struct PrinterStream {
    int fd;         // where the print stream goes (non-blocking); -1 for no printer
    pid_t pid;      // the print command's guard while it runs, or 0
    int lifeline;   // the write end of the guard's lifeline while it runs, or -1
    bool off_line;  // a write failed: nothing more of this printout reaches the printer
    bool pc_text;   // the program writes code page 437 (else a document's own bytes)
};

namespace {

// Whether an executable of the name is in a directory of PATH (an empty
// entry is the current directory).
bool on_path(const char* name) {
    const char* path = getenv("PATH");
    if (!path)
        return false;
    for (const char* start = path;; start++) {
        const char* end = strchrnul(start, ':');
        int length = static_cast<int>(end - start);
        char candidate[4096];
        if (snprintf(candidate, sizeof candidate, "%.*s/%s", length ? length : 1, length ? start : ".", name) <
                static_cast<int>(sizeof candidate) &&
            access(candidate, X_OK) == 0)
            return true;
        if (!*end)
            return false;
        start = end;
    }
}

// Whether the print command has ended (it is waited for here, once): it
// can read nothing more, so what is still to be printed is not printed.
bool print_command_ended(PrinterStream* printer) {
    if (printer->pid <= 0)
        return false;
    int status = 0;
    if (waitpid(printer->pid, &status, WNOHANG) != printer->pid)
        return false;
    printer->pid = 0;
    term_print_command_pid = 0;
    return true;
}

// Reaps the print commands that went on after their printouts and have
// ended since.
void reap_lingering_print_commands() {
    for (int& pid : term_lingering_print_commands) {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) != 0)
            pid = 0;
    }
}

// A print command left to finish its printout on its own, in its session.
void let_print_command_linger(pid_t pid) {
    reap_lingering_print_commands();
    for (int& entry : term_lingering_print_commands)
        if (entry == 0) {
            entry = pid;
            return;
        }
}

// Closes the guard's lifeline: with no word on it first, the guard ends
// the print command's whole group.
void close_lifeline(PrinterStream* printer) {
    if (printer->lifeline >= 0) {
        close(printer->lifeline);
        printer->lifeline = -1;
    }
}

// Tells the guard that the print command had its whole printout and may
// finish it on its own, then closes the lifeline.
void let_print_command_finish(PrinterStream* printer) {
    if (printer->lifeline >= 0) {
        ssize_t ignored = write(printer->lifeline, "f", 1);
        (void)ignored;
    }
    close_lifeline(printer);
}

// The print command of an abandoned printout ended with all it started
// (its guard's process group): a part of a printout is no print job. The
// guard ends the group once its lifeline closes; the signals here end it
// also when the guard is gone.
void end_print_command(PrinterStream* printer) {
    pid_t pid = printer->pid;
    close_lifeline(printer);
    kill(-pid, SIGTERM);
    if (term_child_ends_within(pid, print_command_end_ms / 2))
        return;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    if (!term_child_ends_within(pid, print_command_end_ms / 2))
        let_print_command_linger(pid);
}

// The printer stream's write: every "\n" goes out as CR LF, and in a UTF-8
// locale each byte 80h-FFh of PC text as the UTF-8 form of the glyph the
// screen shows for it (a document's own bytes leave as they are). Returns
// the bytes taken, or 0 on an error (never a negative value, which the
// stream layer would take as success): no printer, a print command that
// has ended, a write that fails (a closed pipe among them) or a printer
// that takes nothing for printer_stall_ms. After an error the printer is
// off line for the rest of the printout.
ssize_t printer_write(void* cookie, const char* buffer, size_t size) {
    PrinterStream* printer = static_cast<PrinterStream*>(cookie);
    if (printer->fd < 0 || printer->off_line)
        return 0;
    if (print_command_ended(printer)) {
        printer->off_line = true;
        return 0;
    }
    char chunk[1024];
    size_t used = 0;
    for (size_t i = 0; i < size; i++) {
        if (used + 3 > sizeof chunk) {
            if (!term_write_fd(printer->fd, chunk, used, printer_stall_ms)) {
                printer->off_line = true;
                return 0;
            }
            used = 0;
        }
        uint8_t byte = static_cast<uint8_t>(buffer[i]);
        if (byte == '\n')
            chunk[used++] = '\r';
        if (byte >= 0x80 && printer->pc_text && term_utf8_locale)
            used += static_cast<size_t>(cp437_utf8(byte, chunk + used));
        else
            chunk[used++] = static_cast<char>(byte);
    }
    if (!term_write_fd(printer->fd, chunk, used, printer_stall_ms)) {
        printer->off_line = true;
        return 0;
    }
    return static_cast<ssize_t>(size);
}

// Waits until the print command has read all the pipe holds: false when
// it ended first (what it left is not printed), when it took nothing for
// printer_stall_ms, or when an end of this program came meanwhile. A print
// command sees the end of its printout only once the pipe is closed, so a
// command that ended before that ended early.
bool print_command_drains(PrinterStream* printer) {
    int64_t deadline = term_monotonic_us() + static_cast<int64_t>(printer_stall_ms) * 1000;
    int last_held = -1;
    for (;;) {
        int held = 0;
        if (ioctl(printer->fd, FIONREAD, &held) != 0 || held == 0)
            return true;
        if (print_command_ended(printer) || term_end_signal)
            return false;
        if (held != last_held) {
            last_held = held;
            deadline = term_monotonic_us() + static_cast<int64_t>(printer_stall_ms) * 1000;
        } else if (term_monotonic_us() >= deadline) {
            return false;
        }
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// The printer stream's close: 0 when the whole printout reached the
// printer. No printer, a write that failed, a close that failed, and a
// print command that ended before it had read the printout or ended with
// a failure are a printer that was off line. A whole printout's print
// command is given print_command_end_ms to end and is then left to finish
// on its own (what it does later is its own); the print command of a
// printout that failed is ended.
int printer_close(void* cookie) {
    PrinterStream* printer = static_cast<PrinterStream*>(cookie);
    if (printer->fd < 0 || (printer->pid > 0 && !printer->off_line && !print_command_drains(printer)))
        printer->off_line = true;
    int result = printer->off_line ? -1 : 0;
    if (printer->fd >= 0 && close(printer->fd) != 0)
        result = -1;
    if (printer->pid > 0) {
        int status = 0;
        if (printer->off_line) {
            end_print_command(printer);
        } else if (!term_child_ends_within(printer->pid, print_command_end_ms, &status)) {
            let_print_command_finish(printer);
            let_print_command_linger(printer->pid);
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            result = -1;
        }
    }
    close_lifeline(printer);
    if (term_open_printer == printer) {
        term_open_printer = nullptr;
        term_print_command_pid = 0;
    }
    free(printer);
    return result;
}

// The guard's lifeline, in the guard.
constexpr int guard_lifeline_fd = 3;

// A child of the guard ended: the guard's wait for its lifeline returns.
void on_guarded_child_ended(int) {}

// The guard of a print command: a child of this program that leads a
// session and process group of its own, without the terminal, and runs
// the command (/bin/sh -c) in it, its input from the print stream's pipe
// and its output thrown away, so that nothing of it (not even what it
// writes to /dev/tty) can draw over the screen. The command and all it
// starts are in the group. The guard watches its lifeline, a pipe whose
// write end this program alone holds: a word on it (the whole printout
// was taken) lets the command finish on its own, and the guard leaves;
// its end without a word (this program ended, however it ended, SIGKILL
// included, or gave the printout up) ends the whole group: SIGTERM, and
// once the command has ended (print_command_end_ms / 2 at most) SIGKILL,
// the guard with it. Otherwise the guard ends when the command does, with
// its status. The kernel tells the guard of the end by closing the pipe,
// so no end can slip past it. Ignoring SIGTERM, the guard outlives a
// SIGTERM to its group until the command has ended.
[[noreturn]] void run_print_guard(const char* command, int input, int lifeline) {
    // None of this program's handlers: the guard is no reader.
    for (int signal_number = 1; signal_number < NSIG; signal_number++)
        signal(signal_number, SIG_DFL);
    term_reset_child_signals();
    // The group the guard ends is its own, never this program's.
    if (setsid() < 0)
        _exit(127);
    dup2(input, STDIN_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    // The lifeline in its place, and nothing else of this program's open
    // (the print stream's write end among them, whose close ends the
    // printout for the command).
    if (lifeline != guard_lifeline_fd && dup3(lifeline, guard_lifeline_fd, O_CLOEXEC) < 0)
        _exit(127);
    fcntl(guard_lifeline_fd, F_SETFD, FD_CLOEXEC);
    closefrom(guard_lifeline_fd + 1);

    signal(SIGTERM, SIG_IGN);
    struct sigaction child_ended;
    memset(&child_ended, 0, sizeof child_ended);
    child_ended.sa_handler = on_guarded_child_ended;
    sigemptyset(&child_ended.sa_mask);
    sigaction(SIGCHLD, &child_ended, nullptr);
    sigset_t child_signal;
    sigset_t waiting;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &waiting);

    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGTERM, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        sigprocmask(SIG_SETMASK, &waiting, nullptr);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        _exit(127);
    // The command's input is the command's alone: once it closes it, the
    // printout's writes fail.
    close(STDIN_FILENO);
    for (;;) {
        int status = 0;
        bool ended = waitpid(pid, &status, WNOHANG) == pid;
        // Once the command has ended, only a lifeline already closed counts
        // (what the command left in the group goes with this program).
        pollfd watch = {guard_lifeline_fd, POLLIN, 0};
        int ready = ended ? poll(&watch, 1, 0) : ppoll(&watch, 1, nullptr, &waiting);
        char word = 0;
        ssize_t got = ready > 0 ? read(guard_lifeline_fd, &word, 1) : -1;
        if (got == 0) {
            kill(0, SIGTERM);
            sigprocmask(SIG_SETMASK, &waiting, nullptr);
            if (!ended)
                term_child_ends_within(pid, print_command_end_ms / 2);
            kill(0, SIGKILL);
        }
        if (got == 1)
            _exit(0);
        if (ended)
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
}

// Starts the print command under its guard (run_print_guard); returns the
// print stream pipe's write end, which does not block, with the guard's pid
// and the write end of its lifeline.
int start_print_command(const char* command, pid_t* pid, int* lifeline) {
    int fds[2];
    int life[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(life, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    *pid = fork();
    if (*pid == 0)
        run_print_guard(command, fds[0], life[0]);
    close(fds[0]);
    close(life[0]);
    if (*pid < 0) {
        close(fds[1]);
        close(life[1]);
        *pid = 0;
        return -1;
    }
    *lifeline = life[1];
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return fds[1];
}

}  // namespace

// The printer is LEXIVANT_PRINTER: "|command" pipes into the command (run
// by /bin/sh: the user's own setting, which running is the job), any other
// value is a file appended to; unset, "|lpr" when lpr is on the PATH. With
// no printer (or one that cannot be opened) every write fails. A file is
// opened without waiting: a FIFO that no program reads is no printer, and
// a device that takes nothing is off line after printer_stall_ms.
FILE* dos_printer_open(bool pc_text) {
    reap_lingering_print_commands();
    PrinterStream* printer = static_cast<PrinterStream*>(malloc(sizeof(PrinterStream)));
    if (!printer)
        return nullptr;
    printer->fd = -1;
    printer->pid = 0;
    printer->lifeline = -1;
    printer->off_line = false;
    printer->pc_text = pc_text;
    const char* setting = getenv("LEXIVANT_PRINTER");
    if (!setting && on_path("lpr"))
        setting = "|lpr";
    if (setting && setting[0] == '|')
        printer->fd = start_print_command(setting + 1, &printer->pid, &printer->lifeline);
    else if (setting && setting[0])
        printer->fd = open(setting, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);

    cookie_io_functions_t functions = {nullptr, printer_write, nullptr, printer_close};
    FILE* stream = fopencookie(printer, "w", functions);
    if (!stream) {
        printer_close(printer);
        return nullptr;
    }
    // Unbuffered: a write that fails (no printer, a print command that has
    // gone) fails when it is made, not at a later flush.
    setvbuf(stream, nullptr, _IONBF, 0);
    term_open_printer = printer;
    term_print_command_pid = printer->pid;
    return stream;
}

// The stream stays open for the exit's flush, which then writes nothing.
void term_abandon_printout() {
    PrinterStream* printer = term_open_printer;
    if (!printer)
        return;
    printer->off_line = true;
    if (printer->fd >= 0) {
        close(printer->fd);
        printer->fd = -1;
    }
    if (printer->pid > 0) {
        end_print_command(printer);
        printer->pid = 0;
    }
    term_print_command_pid = 0;
    term_open_printer = nullptr;
}

int dos_printer_close(FILE* printer) {
    if (!printer)
        return -1;
    return fclose(printer) == 0 ? 0 : -1;
}
