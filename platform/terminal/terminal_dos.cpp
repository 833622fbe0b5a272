// The command interpreter on the terminal and the control of the programs
// it runs. A command runs with the terminal in its normal mode and the
// program's picture on the screen, as a job of its own that has the
// terminal's foreground while it runs; full-screen mode comes back
// afterwards. The interpreter's own commands (CD, PAUSE, ECHO, COMMAND) are
// done here; nothing but a command the user gave goes through a shell. No
// other program outlives an end of this one on the terminal. Also the DOS
// environment and the character set of names. The printer device is
// terminal_printer.cpp's.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/common/command.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_sequences.h"

namespace {

// Signals a child must get with their default action, whatever the
// program does with them.
constexpr int child_default_signals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP};

}  // namespace

// In a new child: every signal back to its default action, none blocked.
void term_reset_child_signals() {
    for (int signal_number : child_default_signals)
        signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Waits up to 'ms' for the child to end; true once it has (and is reaped),
// with its wait status in 'status' when asked (0 when it was reaped
// elsewhere).
bool term_child_ends_within(pid_t pid, int ms, int* status) {
    for (int waited = 0;; waited += 10) {
        int reaped = 0;
        pid_t done = waitpid(pid, &reaped, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            if (status)
                *status = done == pid ? reaped : 0;
            return true;
        }
        if (waited >= ms)
            return false;
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

namespace {

// Makes the process group the terminal's foreground, as a shell with job
// control does for the job it runs (the terminal's signals, Ctrl-C among
// them, then go to that group).
void give_terminal_to(pid_t group) {
    if (tcgetpgrp(STDIN_FILENO) == group)
        return;
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    sigprocmask(SIG_BLOCK, &block, &old);
    tcsetpgrp(STDIN_FILENO, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Gives the terminal's foreground back to this program's process group.
void take_terminal_foreground() {
    give_terminal_to(getpgrp());
}

// Sends the signal to the child and to its process group (its own, or one
// that a shell with job control made); never to this program's.
void signal_child(pid_t pid, int signal_number) {
    pid_t group = getpgid(pid);
    if (group > 0 && group != getpgrp())
        kill(-group, signal_number);
    kill(pid, signal_number);
}

// The child's end when this program ends while it runs: the hang-up a
// closed terminal gives (which an interactive shell takes as the end, and
// passes to its jobs), a continue in case it is stopped, then after
// child_end_ms the kill.
void end_child(pid_t pid) {
    signal_child(pid, SIGHUP);
    signal_child(pid, SIGCONT);
    if (term_child_ends_within(pid, child_end_ms))
        return;
    signal_child(pid, SIGKILL);
    term_child_ends_within(pid, child_end_ms);
}

// SIGINT and SIGQUIT while a child runs: from the terminal (Ctrl-C, Ctrl-\)
// they are the child's, as on DOS, and this program goes on; sent by
// another program they ask this one to end, as they always do.
void on_interrupt_during_child(int signal_number, siginfo_t* info, void*) {
    if (info && info->si_code == SI_KERNEL)
        return;
    if (!term_end_signal)
        term_end_signal = signal_number;
    int saved_errno = errno;
    ssize_t ignored = write(term_signal_pipe_write, "s", 1);
    (void)ignored;
    errno = saved_errno;
}

// Stops this program beside a child that was stopped (Ctrl-Z typed in a
// command stops its group), so that the shell that started the program
// sees the whole job stopped, on the user's own screen as after a stop in
// full-screen mode; when continued, the child is too, the terminal's
// foreground again and on the alternate screen.
void stop_with_child(pid_t pid) {
    take_terminal_foreground();
    bool was_alternate = term_alternate_screen;
    if (was_alternate) {
        term_write_text(seq_alternate_screen_off);
        term_alternate_screen = 0;
    }
    term_stop_process();
    if (was_alternate) {
        term_write_text(seq_alternate_screen_on);
        term_alternate_screen = 1;
    }
    give_terminal_to(pid);
    signal_child(pid, SIGCONT);
}

// Runs a program (with "-c" and the command when command is given) and
// waits for it. The child leads a process group of its own, the terminal's
// foreground while it runs, as a shell with job control runs a job: what
// it starts belongs to that group, and like DOS, a Ctrl-C or Ctrl-\ typed
// meanwhile belongs to it. A stop asked of this program waits until the
// child ends or is stopped itself; an end ends the child's group first
// (end_child) and then this program. Returns the child's exit status, -1
// when it could not run or was killed. With tell_failure, a program that
// cannot be run says so on the terminal as the interpreter does, with the
// reason: "Bad command or file name" and what the system answered (not an
// executable file, no interpreter line, an interpreter that is missing).
// The name is not repeated there, so no byte of it reaches the terminal.
int run_child(const char* path, const char* command, bool tell_failure) {
    struct sigaction interrupt;
    struct sigaction old_interrupt;
    struct sigaction old_quit;
    memset(&interrupt, 0, sizeof interrupt);
    interrupt.sa_sigaction = on_interrupt_during_child;
    interrupt.sa_flags = SA_SIGINFO;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, &old_interrupt);
    sigaction(SIGQUIT, &interrupt, &old_quit);

    bool foreground = tcgetpgrp(STDIN_FILENO) == getpgrp();
    pid_t pid = fork();
    if (pid == 0) {
        // Both sides set the group and the foreground, so that the child
        // never reads the terminal from outside it.
        setpgid(0, 0);
        if (foreground)
            give_terminal_to(getpid());
        term_reset_child_signals();
        if (command)
            execl(path, path, "-c", command, static_cast<char*>(nullptr));
        else
            execl(path, path, static_cast<char*>(nullptr));
        if (tell_failure) {
            char message[160];
            int length = snprintf(message, sizeof message, "Bad command or file name (%s)\r\n", strerror(errno));
            if (length > 0) {
                ssize_t ignored = write(term_output_fd, message, static_cast<size_t>(length));
                (void)ignored;
            }
        }
        _exit(127);
    }
    int status = -1;
    if (pid > 0) {
        setpgid(pid, pid);
        if (foreground)
            give_terminal_to(pid);
        term_child_pid = pid;
        for (;;) {
            if (term_end_signal) {
                end_child(pid);
                break;
            }
            int wait_status = 0;
            pid_t done = waitpid(pid, &wait_status, WUNTRACED);
            if (done == pid && WIFSTOPPED(wait_status)) {
                stop_with_child(pid);
            } else if (done == pid) {
                if (WIFEXITED(wait_status))
                    status = WEXITSTATUS(wait_status);
                break;
            } else if (done < 0 && errno != EINTR) {
                break;
            }
        }
        term_child_pid = 0;
    }
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    take_terminal_foreground();
    // An end that came meanwhile ends this program now that the child is gone.
    if (term_end_signal)
        term_service_signals();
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

}  // namespace

int dos_system(const char* command) {
    return in_normal_mode([&] { return run_child(program_named_by("COMSPEC"), command, false); });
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
        return in_normal_mode([] { return run_child(program_named_by("SHELL"), nullptr, false); });
    }
    return 1;
}

// What the program wrote stays on the screen for what the caller runs next
// (PAUSE after a program listed in the file picker), and so does the
// interpreter's message for a program that cannot be run. A name without a
// directory is run as ./name: a name that starts with "-" is then never
// read as an option by the interpreter of a script.
int dos_exec(const char* program_file) {
    size_t length = strlen(program_file);
    char* path = static_cast<char*>(malloc(length + 3));
    if (!path)
        return -1;
    snprintf(path, length + 3, "%s%s", strchr(program_file, '/') ? "" : "./", program_file);
    int status = in_normal_mode([&] { return run_child(path, nullptr, true); }, true);
    free(path);
    return status;
}

// Only kill(): the handler cannot wait.
void term_end_other_programs_from_signal() {
    pid_t child = term_child_pid;
    if (child > 0) {
        // The child leads its own group (run_child).
        kill(-child, SIGHUP);
        kill(-child, SIGCONT);
        kill(child, SIGHUP);
        kill(child, SIGCONT);
    }
    // The print command's guard ignores SIGTERM and ends the rest of its
    // group once this program has ended (its lifeline closes).
    pid_t print_command = term_print_command_pid;
    if (print_command > 0)
        kill(-print_command, SIGTERM);
}

// The process environment is the program's environment block.
const char* dos_environment(const char* name) {
    return getenv(name);
}

// Names are in the locale's character set, as the terminal's shell shows them.
bool dos_names_utf8() {
    return term_utf8_locale;
}
