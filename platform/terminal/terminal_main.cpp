// Start and end of a program on the terminal: main() checks that there is a
// terminal (the controlling one when standard input is a document; with
// standard output no terminal, the document is copied there instead), learns what it can do from terminfo and the
// environment, installs the signal handlers and runs the program; dos_exit() and the signals end it with the terminal
// given back.
//
// Signals that end or suspend the program only set a flag and wake the
// input wait through the self-pipe; the flags are acted on at the next
// platform call (every wait and every busy report makes one). Crash
// signals give the terminal back at once with async-signal-safe calls.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/dos_break.h"
#include "platform/common/exit_report.h"
#include "platform/platform.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"

// Last: its capability macros (lines, columns, buttons ...) must not meet
// the declarations above.
#include <term.h>

namespace {

// The signals that ask the process to end, whose default action ends it
// (SIGQUIT's with a core dump); the real-time signals too, numbered at run
// time. The program ends at its next platform call, through its usual end.
constexpr int end_signals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// The signals of a fault or a limit, whose default action ends the process
// with a core dump (SIGXCPU is what "ulimit -t" sends, SIGXFSZ "ulimit -f"):
// the terminal is given back at once, and the signal ends the process.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};

// Terminal names whose terminals report the mouse in xterm's way.
constexpr const char* mouse_terminals[] = {"xterm",     "screen", "tmux", "rxvt",    "vte",   "gnome",  "konsole",
                                           "alacritty", "kitty",  "foot", "wezterm", "putty", "mintty", "st-"};

// Makes sure descriptors 0, 1 and 2 are open before anything is opened, so
// that nothing the program opens takes one of their numbers (a document
// opened as standard output, a file written as standard error). One that
// is closed is opened on /dev/null the other way round (standard input
// for writing, the outputs for reading): using it still fails as using a
// closed one does, so a copy to a closed standard output is an error that
// says so.
void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// The variables that name the locale, the first one set winning.
constexpr const char* locale_variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// Whether the locale's characters are UTF-8. The first of LC_ALL, LC_CTYPE
// and LANG that is set names the locale. A name with a character set
// ("de_DE.UTF-8", "C.utf8", "en_US.ISO-8859-1@euro") says it at once, as
// "C", "POSIX" and no name say ASCII; only another name ("de_DE", an
// alias) is looked up in the locale files, the slowest step of start-up
// before the first page.
bool locale_is_utf8() {
    const char* name = nullptr;
    for (const char* variable : locale_variables) {
        name = getenv(variable);
        if (name && *name)
            break;
    }
    if (!name || !*name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0)
        return false;
    const char* dot = strchr(name, '.');
    if (dot) {
        size_t length = strcspn(dot + 1, "@");
        return (length == 5 && strncasecmp(dot + 1, "utf-8", 5) == 0) ||
               (length == 4 && strncasecmp(dot + 1, "utf8", 4) == 0);
    }
    setlocale(LC_CTYPE, "");
    return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Reads from terminfo the colours, the key sequences and what the terminal
// can do with the mouse, the scroll region and erasing. An unknown terminal
// is taken as an 8-colour ANSI one. Returns false for a terminal that
// cannot show a full screen: its entry has no way to place the cursor
// (cup), as "dumb" and hard-copy terminals have not.
bool read_terminfo() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != 0)
        return true;
    if (!term_terminfo_string("cup"))
        return false;
    int colours = tigetnum("colors");
    terminal_colours = colours > 0 ? colours : 0;
    term_terminfo_keys_pending = true;
    term_scroll_by_count = term_terminfo_string("indn") && term_terminfo_string("rin");
    term_erase_fills_background = tigetflag("bce") > 0;
    term_repeat_supported = term_terminfo_string("rep") != nullptr;
    mouse_driver.installed = term_terminfo_string("kmous") != nullptr;
    return true;
}

// Whether there is a mouse driver: the terminal reports the mouse (its
// terminfo entry has kmous, or its name is one of mouse_terminals), unless
// LEXIVANT_MOUSE=off.
void choose_mouse() {
    const char* term = getenv("TERM");
    for (const char* name : mouse_terminals)
        if (term && strncmp(term, name, strlen(name)) == 0)
            mouse_driver.installed = true;
    const char* setting = getenv("LEXIVANT_MOUSE");
    if (setting && strcmp(setting, "off") == 0)
        mouse_driver.installed = false;
}

// Wakes the input wait; keeps errno for the interrupted code.
void wake_input_wait() {
    int saved_errno = errno;
    ssize_t ignored = write(term_signal_pipe_write, "s", 1);
    (void)ignored;
    errno = saved_errno;
}

// An end signal: the program ends at its next platform call. A second one
// before that tells the other programs it started to end, gives the
// terminal back and ends at once, unless the program's break handler is
// saving what it keeps or the end is ending a command the program runs
// (which takes child_end_ms at most): then the end it is part of comes
// right after (a closed window sends the hang-up twice, once for the
// terminal and once when the shell that ran the program ends).
void on_end_signal(int signal_number) {
    if (term_end_signal && (dos_break_running || term_child_pid))
        return;
    if (term_end_signal) {
        term_end_other_programs_from_signal();
        term_restore_terminal_from_signal();
        if (signal_number == SIGINT)
            _exit(0);
        signal(signal_number, SIG_DFL);
        raise(signal_number);
        return;
    }
    term_end_signal = signal_number;
    wake_input_wait();
}

// SIGTSTP: leave full-screen mode and stop.
void on_stop_signal(int) {
    term_stop_pending = 1;
    wake_input_wait();
}

// SIGCONT: take the terminal back.
void on_continue_signal(int) {
    term_continue_pending = 1;
    wake_input_wait();
}

// SIGWINCH: the terminal changed its size.
void on_resize_signal(int) {
    term_resize_pending = 1;
    wake_input_wait();
}

// A crash signal: the other programs it started told to end, the terminal
// back, then the signal's own end (the handler was reset to the default on
// entry).
void on_crash_signal(int signal_number) {
    term_end_other_programs_from_signal();
    term_restore_terminal_from_signal();
    raise(signal_number);
}

// Installs a handler.
void handle(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

// The self-pipe and every handler.
void install_signal_handlers() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        term_signal_pipe_read = fds[0];
        term_signal_pipe_write = fds[1];
    }
    for (int end : end_signals)
        handle(end, on_end_signal, 0);
    for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; real_time++)
        handle(real_time, on_end_signal, 0);
    handle(SIGTSTP, on_stop_signal, 0);
    handle(SIGCONT, on_continue_signal, 0);
    handle(SIGWINCH, on_resize_signal, 0);
    for (int crash : crash_signals)
        handle(crash, on_crash_signal, SA_RESETHAND);
    // A printer command that ends early makes writes fail, not the program.
    signal(SIGPIPE, SIG_IGN);
}

// Leaves full-screen mode, stops the process as SIGTSTP would, and comes
// back into full-screen mode when continued.
void suspend() {
    bool was_full_screen = term_full_screen;
    if (was_full_screen)
        term_leave_full_screen(true);
    term_stop_process();
    if (was_full_screen)
        term_enter_full_screen();
}

}  // namespace

void term_stop_process() {
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    handle(SIGTSTP, on_stop_signal, 0);
    term_stop_pending = 0;
    term_continue_pending = 0;
}

// Acts on what the signal handlers and the input noted: an end (SIGINT as a
// normal end with status 0, every other end signal re-raised), Ctrl-C, a stop,
// a continue, a new terminal size. An end but SIGQUIT calls the program's
// break handler first; while it runs, the end waits for it. Full-screen
// mode that waits to come back comes back here.
void term_service_signals() {
    if ((term_end_signal || term_break_requested) && !dos_break_running) {
        int signal_number = term_end_signal;
        if (signal_number != SIGQUIT)
            call_break_handler();
        term_end_program(0, signal_number == SIGINT ? 0 : signal_number);
    }
    if (term_stop_pending) {
        term_stop_pending = 0;
        suspend();
    }
    if (term_continue_pending) {
        term_continue_pending = 0;
        if (term_full_screen)
            term_enter_full_screen();
    }
    if (term_resize_pending) {
        term_resize_pending = 0;
        term_read_terminal_size();
        term_repaint_needed = true;
    }
    if (term_full_screen_deferred) {
        term_full_screen_deferred = false;
        term_enter_full_screen();
    }
}

// Ends the program: a printout still open abandoned, the terminal given
// back, the lines kept for standard error written below what the picture
// shows, then the exit with the status, or the signal's own end. The
// program's own ends leave its last picture, unless it set the start mode
// back and left it blank; an end by Ctrl-C or a signal is none of the
// program's and gives the user's screen back whatever the program showed,
// so no page is drawn over what the user had there.
void term_end_program(int status, int signal_number) {
    term_abandon_printout();
    bool by_break = term_break_requested || term_end_signal;
    bool keep_picture = !by_break && !term_user_screen_wanted();
    // Lines for a standard error that is a terminal go below the picture.
    bool below_picture = keep_picture && term_alternate_screen && isatty(STDERR_FILENO);
    term_give_terminal_back(keep_picture);
    if (exit_report_length > 0) {
        if (below_picture)
            term_move_below_picture();
        write_exit_reports();
    }
    if (signal_number) {
        signal(signal_number, SIG_DFL);
        raise(signal_number);
    }
    exit(status);
}

void dos_exit(int status) {
    term_end_program(status, 0);
}

int main(int argc, char** argv) {
    open_standard_descriptors();
    // Only the character set of the locale matters (glyphs out, typed
    // characters in); the program writes numbers and times itself.
    term_utf8_locale = locale_is_utf8();
    if (argc > 0 && argv[0] && argv[0][0]) {
        const char* slash = strrchr(argv[0], '/');
        term_program_name = slash ? slash + 1 : argv[0];
    }
    int information_status = program_information(argc, argv);
    if (information_status >= 0)
        return information_status;
    // A standard output that is no terminal gets the document, as from a
    // pager, so that a script that calls a pager goes on.
    term_input_is_document = !isatty(STDIN_FILENO);
    if (!isatty(STDOUT_FILENO)) {
        const char* document = program_document(argc, argv);
        if (document)
            return term_copy_document(document);
    }
    if ((term_input_is_document && !term_take_controlling_terminal()) || !isatty(STDIN_FILENO) ||
        !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &term_saved_termios) != 0) {
        fprintf(stderr, "%s: needs a terminal on standard input and output\n", term_program_name);
        return 1;
    }
    if (!read_terminfo()) {
        const char* term = getenv("TERM");
        fprintf(stderr, "%s: the terminal (TERM=%s) cannot show a full screen\n", term_program_name, term ? term : "");
        return 1;
    }
    term_open_trace();
    decoder_set_utf8(term_utf8_locale);
    term_choose_adapter();
    choose_mouse();
    term_read_terminal_size();
    install_signal_handlers();
    dos_exit(program_main(argc, argv));
}
