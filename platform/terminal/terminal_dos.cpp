// The command interpreter, the printer device and the busy hook on the
// terminal. A command runs with the terminal in its normal mode and the
// program's picture on the screen; full-screen mode comes back afterwards.
// The interpreter's own commands (CD, PAUSE, ECHO, COMMAND) are done here;
// nothing but a command the user gave goes through a shell.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/common/backend.h"
#include "platform/common/command.h"
#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"

namespace {

struct PrinterStream {
    int fd;              // where the print stream goes; -1 for no printer
    pid_t pid;           // the print command while it runs, or 0
    bool command_ended;  // the print command ended before the printout did
};

// Signals a child must get with their default action, whatever the
// program does with them.
constexpr int child_default_signals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP};

// In a new child: every signal back to its default action, none blocked.
void reset_child_signals() {
    for (int signal_number : child_default_signals)
        signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Gives the terminal's foreground back to this program's process group (an
// interactive shell may have kept it).
void take_terminal_foreground() {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp())
        return;
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    sigprocmask(SIG_BLOCK, &block, &old);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Runs a program (with "-c" and the command when command is given) and
// waits for it. Like DOS, a Ctrl-C meanwhile belongs to the child: this
// program ignores SIGINT and SIGQUIT until the child ends. Returns its exit
// status, -1 when it could not run or was killed.
int run_child(const char* path, const char* command) {
    struct sigaction ignore;
    struct sigaction old_interrupt;
    struct sigaction old_quit;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t pid = fork();
    if (pid == 0) {
        reset_child_signals();
        if (command)
            execl(path, path, "-c", command, static_cast<char*>(nullptr));
        else
            execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) {
        int wait_status = 0;
        for (;;) {
            pid_t done = waitpid(pid, &wait_status, 0);
            if (done == pid)
                break;
            if (done < 0 && errno != EINTR) {
                wait_status = -1;
                break;
            }
            term_service_signals();
        }
        if (wait_status != -1 && WIFEXITED(wait_status))
            status = WEXITSTATUS(wait_status);
    }
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    take_terminal_foreground();
    return status;
}

// PAUSE's wait: one key (a typed-ahead one counts), read in raw mode.
void wait_for_any_key() {
    term_set_raw_input();
    if (dos_read_key() == 0)
        dos_read_key();
    term_set_saved_input();
}

// Runs 'body' with the terminal in its normal mode and the program's
// picture on the screen; full-screen mode comes back afterwards, or with
// 'defer_return' only at the program's next input, presentation or command,
// so that what the body left on the screen stays there until then. Returns
// what the body returns.
template <typename Body>
int in_normal_mode(Body body, bool defer_return = false) {
    // Still in normal mode after a program file: the screen shows its
    // output, which the next command (PAUSE) keeps.
    bool deferred = term_full_screen_deferred;
    term_full_screen_deferred = false;
    term_service_signals();
    term_present();
    bool was_full_screen = term_full_screen || deferred;
    if (term_full_screen)
        term_leave_full_screen(false);
    int status = body();
    if (was_full_screen) {
        if (defer_return)
            term_full_screen_deferred = true;
        else
            term_enter_full_screen();
    }
    return status;
}

// The program an environment variable names, else /bin/sh.
const char* program_named_by(const char* variable) {
    const char* value = getenv(variable);
    return value && value[0] ? value : "/bin/sh";
}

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
    return true;
}

// The printer stream's write: every "\n" goes out as CR LF, and in a UTF-8
// locale each byte 80h-FFh as the UTF-8 form of the glyph the screen shows
// for it. Returns the bytes taken, or 0 on an error (never a negative value,
// which the stream layer would take as success): no printer, a print command
// that has ended, or a write that fails (a closed pipe among them).
ssize_t printer_write(void* cookie, const char* buffer, size_t size) {
    PrinterStream* printer = static_cast<PrinterStream*>(cookie);
    if (printer->fd < 0 || printer->command_ended)
        return 0;
    if (print_command_ended(printer)) {
        printer->command_ended = true;
        return 0;
    }
    char chunk[1024];
    size_t used = 0;
    for (size_t i = 0; i < size; i++) {
        if (used + 3 > sizeof chunk) {
            if (!term_write_fd(printer->fd, chunk, used))
                return 0;
            used = 0;
        }
        uint8_t byte = static_cast<uint8_t>(buffer[i]);
        if (byte == '\n')
            chunk[used++] = '\r';
        if (byte >= 0x80 && term_utf8_locale)
            used += static_cast<size_t>(cp437_utf8(byte, chunk + used));
        else
            chunk[used++] = static_cast<char>(byte);
    }
    if (!term_write_fd(printer->fd, chunk, used))
        return 0;
    return static_cast<ssize_t>(size);
}

// The printer stream's close: the file closed, the print command waited for.
int printer_close(void* cookie) {
    PrinterStream* printer = static_cast<PrinterStream*>(cookie);
    int result = 0;
    if (printer->fd >= 0 && close(printer->fd) != 0)
        result = -1;
    if (printer->pid > 0) {
        int status = 0;
        while (waitpid(printer->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    free(printer);
    return result;
}

// Starts the print command with its input from a pipe and its output thrown
// away, in a session of its own without the terminal, so that nothing of
// it (not even what it writes to /dev/tty) can draw over the screen;
// returns the pipe's write end.
int start_print_command(const char* command, pid_t* pid) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    *pid = fork();
    if (*pid == 0) {
        reset_child_signals();
        setsid();
        dup2(fds[0], STDIN_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    if (*pid < 0) {
        close(fds[1]);
        *pid = 0;
        return -1;
    }
    return fds[1];
}

}  // namespace

int dos_system(const char* command) {
    return in_normal_mode([&] { return run_child(program_named_by("COMSPEC"), command); });
}

// CD and ECHO leave the terminal as it is: CD prints nothing, and ECHO's
// text goes into video memory, which the next presentation shows.
int dos_builtin(DosBuiltin command, const char* argument) {
    switch (command) {
    case DosBuiltin::change_directory: return argument ? change_directory(argument) : 3;
    case DosBuiltin::echo: echo_line(argument ? argument : ""); return 0;
    case DosBuiltin::pause:
        return in_normal_mode([] {
            term_write_text(pause_prompt);
            wait_for_any_key();
            term_write_text("\r\n");
            return 0;
        });
    case DosBuiltin::interactive_shell:
        return in_normal_mode([] { return run_child(program_named_by("SHELL"), nullptr); });
    }
    return 1;
}

// What the program wrote stays on the screen for what the caller runs next
// (PAUSE after a program listed in the file picker). A name without a
// directory is run as ./name: a name that starts with "-" is then never
// read as an option by the interpreter of a script.
int dos_exec(const char* program_file) {
    std::string path = strchr(program_file, '/') ? program_file : std::string("./") + program_file;
    return in_normal_mode([&] { return run_child(path.c_str(), nullptr); }, true);
}

// The printer is LEXIVANT_PRINTER: "|command" pipes into the command (run
// by /bin/sh: the user's own setting, which running is the job), any other
// value is a file appended to; unset, "|lpr" when lpr is on the PATH. With
// no printer (or one that cannot be opened) every write fails.
FILE* dos_printer_open() {
    PrinterStream* printer = static_cast<PrinterStream*>(malloc(sizeof(PrinterStream)));
    if (!printer)
        return nullptr;
    printer->fd = -1;
    printer->pid = 0;
    printer->command_ended = false;
    const char* setting = getenv("LEXIVANT_PRINTER");
    if (!setting && on_path("lpr"))
        setting = "|lpr";
    if (setting && setting[0] == '|')
        printer->fd = start_print_command(setting + 1, &printer->pid);
    else if (setting && setting[0])
        printer->fd = open(setting, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);

    cookie_io_functions_t functions = {nullptr, printer_write, nullptr, printer_close};
    FILE* stream = fopencookie(printer, "w", functions);
    if (!stream) {
        printer_close(printer);
        return nullptr;
    }
    // Unbuffered: a write that fails (no printer, a print command that has
    // gone) fails when it is made, not at a later flush.
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

void dos_printer_close(FILE* printer) {
    if (printer)
        fclose(printer);
}

// The process environment is the program's environment block.
const char* dos_environment(const char* name) {
    return getenv(name);
}

void backend_busy() {
    term_service_signals();
    term_present_while_busy();
}

void backend_stdout_written(const char*, size_t) {}
