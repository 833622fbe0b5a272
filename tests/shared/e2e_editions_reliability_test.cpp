// End-to-end tests of the editions, lexivant-util and tomely-util, on the
// ways they can be ended and on what can fail around them: every end by key
// and by signal in the viewer, in Find, while printing, while a shell from
// F2 runs and in tomely-util's picker, each giving the terminal back and
// leaving no program it started behind; a stop and a continue in each of
// those places; a print command ended with the reader, SIGKILL included;
// the document truncated, emptied, written over, replaced or
// made unreadable while it is shown; printers that fail, block or close
// their pipe; the picker in directories removed, unreadable, full of odd
// names or of 10,000 entries; and names full of shell syntax. Each case
// runs the real program in a tmux pane of its own server and directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;
using namespace e2e::xterm;

// What the tests need to know of an edition.
struct Edition {
    const char* program;
    const char* status;       // the status line's start before the document name
    const char* print_all;    // the keys that print the whole document
    const char* shell_place;  // the command line's words for a shell from F2 (after the document)
    bool picker;              // started without a document, it shows the file picker
};

constexpr Edition util22 = {"lexivant-util", "LEXIVANT UTILITY 2.2-9/95 File= ", "1b 4f 53 0d 43", "", false};
constexpr Edition util14 = {"tomely-util", "TOMELY 1.4 Text Reader, F1=Help | File= ", "1b 4f 53", " '/sh shell.sh'",
                            true};

// A shell for F2 that notes its pid and reads lines from the terminal until
// one says "exit".
constexpr const char* recording_shell =
    "#!/bin/sh\n"
    "echo $$ > shell.pid\n"
    "while read line; do [ \"$line\" = exit ] && exit 0; done\n";

// A print command that notes its pid and takes the printout.
constexpr const char* recording_printer = "|echo $$ > printer.pid; exec cat > job.prn";

// A print command that notes its pid and never reads.
constexpr const char* stalled_printer = "|echo $$ > printer.pid; exec sleep 300";

// Whether the process is gone (or only waits to be reaped).
bool process_gone(int pid) {
    std::vector<std::string> fields = process_stat_fields(pid);
    return fields.empty() || fields[0] == "Z";
}

// Where the reader is when an end or a stop comes: the page, Find's prompt
// with a word typed, a printout under way (lexivant-util's paused after its
// first page, tomely-util's waiting on a printer that takes nothing), a
// shell from F2 running, tomely-util's picker at start.
enum class Place { viewer, find, printing, shell, picker };

class Editions : public TmuxCase {
protected:
    Editions() : TmuxCase("lexivant-editions") {}

    void TearDown() override {
        // Whatever a failed case left running.
        for (const char* name : {"shell.pid", "printer.pid", "command.pid"}) {
            int pid = pid_in(name);
            if (pid > 0)
                kill(pid, SIGKILL);
        }
        TmuxCase::TearDown();
    }

    // Runs the shell script in a pane, in the case's directory.
    void start_script(const std::string& script) {
        write_file("run.sh", script + "\nsleep 60\n");
        open_pane("cd " + shell_quote(directory) + " && sh run.sh", 80, 25);
    }

    // Starts the program; the script records the terminal modes before and
    // after and the exit status.
    void start(const std::string& program, const std::string& arguments, const std::string& environment = "") {
        start_script("stty -a > stty_before\n" + program_command(program, arguments, environment) +
                     "\necho EXIT=$?\nstty -a > stty_after\n");
    }

    // Starts the edition on DOC.TXT holding the document and waits for its
    // status line.
    void start_on(const Edition& edition, const std::string& document, const std::string& more = "",
                  const std::string& environment = "") {
        write_file("DOC.TXT", document);
        start(edition.program, "DOC.TXT" + more, environment);
        ASSERT_TRUE(wait_for_row(24, std::string(edition.status) + "DOC.TXT")) << whole_screen();
    }

    // An executable script of the directory.
    void write_script(const std::string& name, const std::string& text) {
        write_file(name, text);
        chmod(path(name).c_str(), 0755);
    }

    // The pid a program wrote to the file, 0 when there is none yet.
    int pid_in(const std::string& name) {
        std::string text = read_file(name);
        return text.empty() ? 0 : atoi(text.c_str());
    }

    // Waits for the program's pid file; 0 when it never came.
    int wait_for_pid(const std::string& name) {
        wait_for([&] { return pid_in(name) > 0; });
        return pid_in(name);
    }

    // The command line for the place: the picker has no document, the shell
    // of tomely-util is its shell program.
    static std::string arguments_for(const Edition& edition, Place place) {
        if (place == Place::picker)
            return "";
        return std::string("DOC.TXT") + (place == Place::shell ? edition.shell_place : "");
    }

    // The environment for every place: F2's shell, and a printer that takes
    // the printout (lexivant-util, which pauses) or nothing (tomely-util).
    std::string environment_for(const Edition& edition) {
        return "SHELL=" + shell_quote(path("shell.sh")) +
               " LEXIVANT_PRINTER=" + shell_quote(edition.picker ? stalled_printer : recording_printer);
    }

    // The files every place needs: the document (more than a pipe holds once
    // printed) and F2's shell.
    void write_place_files() {
        write_file("DOC.TXT", numbered_lines(3000));
        write_script("shell.sh", recording_shell);
    }

    // Waits for the edition's first screen there.
    void wait_for_start(const Edition& edition, Place place) {
        if (place == Place::picker) {
            ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
        } else {
            ASSERT_TRUE(wait_for_row(24, std::string(edition.status) + "DOC.TXT")) << whole_screen();
        }
    }

    // Takes the reader to the place. Returns the pid file of the program
    // the reader started there, "" for none.
    std::string go_to(const Edition& edition, Place place) {
        switch (place) {
        case Place::viewer:
        case Place::picker: return "";
        case Place::find: send_hex("66 61 62"); return "";
        case Place::printing:
            send_hex(edition.picker ? edition.print_all : std::string(f4) + " 0d 50");
            return "printer.pid";
        case Place::shell: send_hex(f2); return "shell.pid";
        }
        return "";
    }

    // Whether the screen shows the reader in the place.
    bool shows_place(const Edition& edition, Place place) {
        std::string status = row(24);
        switch (place) {
        case Place::viewer: return status.compare(0, strlen(edition.status), edition.status) == 0;
        case Place::find: return status.compare(0, 8, "Find: ab") == 0;
        case Place::printing:
            return edition.picker ? status.compare(0, 8, "Printing") == 0
                                  : status.find("Paused,Hit a key...") != std::string::npos;
        case Place::shell:
            return edition.picker ? pid_in("shell.pid") > 0 : row(0) == "DOS SHELL - Type EXIT to return to LEXIVANT";
        case Place::picker: return whole_screen().find("Arw,Ltr,Entr,Esc") != std::string::npos;
        }
        return false;
    }

    // Starts the edition under a shell with job control (its own process
    // group for the job, so the stop is not discarded) that records the
    // terminal modes while it is stopped and continues it once "go" exists.
    void start_stoppable(const Edition& edition, const std::string& arguments, const std::string& environment) {
        start_script("stty -a > stty_before\nset -m\n" + program_command(edition.program, arguments, environment) +
                     "\necho STOPPED=$?\nstty -a > stty_stopped\n"
                     "while [ ! -e go ]; do sleep 0.02; done\nfg\necho EXIT=$?\nstty -a > stty_after\n");
    }

    // Stopped: the terminal as the program found it, the program stopped.
    void expect_stopped(int reader) {
        ASSERT_TRUE(wait_for_text("STOPPED=148")) << whole_screen();
        ASSERT_TRUE(wait_for([&] { return !read_file("stty_stopped").empty(); }));
        EXPECT_EQ(read_file("stty_stopped"), read_file("stty_before"));
        EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag} #{cursor_flag}"), "0 0 1 1");
        std::vector<std::string> fields = process_stat_fields(reader);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0], "T");
    }
};

// ---- every end in every place ------------------------------------------------------

// An end: a key typed or a signal sent to the reader, and what the shell
// prints once the reader has ended.
struct End {
    const char* name;
    int signal_number;    // sent with kill; 0 for none
    const char* key_hex;  // typed instead; null for none
    const char* exit_text;
};

// The ends by signal, the same in every place.
constexpr End signal_ends[] = {
    {"interrupt", SIGINT, nullptr, "EXIT=0"},
    {"terminate", SIGTERM, nullptr, "EXIT=143"},
    {"hang_up", SIGHUP, nullptr, "EXIT=129"},
    {"quit", SIGQUIT, nullptr, "EXIT=131"},
    {"segmentation_fault", SIGSEGV, nullptr, "EXIT=139"},
};
constexpr End escape_end = {"esc", 0, "1b", "EXIT=0"};
constexpr End ctrl_c_end = {"ctrl_c", 0, "03", "EXIT=0"};

struct EndCase {
    std::string name;
    Edition edition;
    Place place;
    End end;
};

// Every end in every place of each edition: Esc ends the viewer and the
// picker at start (in Find it ends Find, in a printout the printout);
// Ctrl-C ends the reader wherever the reader reads the keys, and is the
// shell's while a shell runs.
std::vector<EndCase> every_end_in_every_place() {
    struct {
        const char* name;
        Place place;
        std::vector<End> keys;
        bool picker_only;
    } places[] = {
        {"viewer", Place::viewer, {escape_end, ctrl_c_end}, false}, {"find", Place::find, {ctrl_c_end}, false},
        {"printing", Place::printing, {ctrl_c_end}, false},         {"shell", Place::shell, {}, false},
        {"picker", Place::picker, {escape_end, ctrl_c_end}, true},
    };
    std::vector<EndCase> cases;
    for (const Edition& edition : {util22, util14}) {
        for (const auto& place : places) {
            if (place.picker_only && !edition.picker)
                continue;
            std::vector<End> ends = place.keys;
            ends.insert(ends.end(), std::begin(signal_ends), std::end(signal_ends));
            for (const End& end : ends) {
                std::string program = edition.picker ? "tomely_util_" : "lexivant_util_";
                cases.push_back({program + place.name + "_" + end.name, edition, place.place, end});
            }
        }
    }
    return cases;
}

class EditionEnds : public Editions, public ::testing::WithParamInterface<EndCase> {};

// Every end gives the terminal back as the program found it, and the
// program the reader started (the shell, the print command) ends with it.
TEST_P(EditionEnds, GiveTheTerminalBackAndLeaveNoProgramBehind) {
    const Edition& edition = GetParam().edition;
    Place place = GetParam().place;
    const End& end = GetParam().end;
    write_place_files();
    start(edition.program, arguments_for(edition, place), environment_for(edition));
    wait_for_start(edition, place);
    int reader = program_pid();
    ASSERT_GT(reader, 0);
    std::string pid_file = go_to(edition, place);
    ASSERT_TRUE(wait_for([&] { return shows_place(edition, place); })) << whole_screen();
    int started = pid_file.empty() ? 0 : wait_for_pid(pid_file);
    if (!pid_file.empty()) {
        ASSERT_GT(started, 0);
    }
    if (end.key_hex)
        send_hex(end.key_hex);
    if (end.signal_number)
        kill(reader, end.signal_number);
    ASSERT_TRUE(wait_for_text(end.exit_text)) << whole_screen();
    expect_terminal_given_back();
    if (started) {
        EXPECT_TRUE(wait_for([&] { return process_gone(started); })) << pid_file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEndInEveryPlace, EditionEnds, ::testing::ValuesIn(every_end_in_every_place()),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// An interactive shell with job control takes a process group and the
// terminal of its own and takes no SIGTERM; it still ends with the reader.
TEST_F(Editions, AnInteractiveShellEndsWithTheReader) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        start_on(util22, numbered_lines(50), "",
                 "HOME=" + shell_quote(directory) + " SHELL=/bin/bash PROMPT_COMMAND='echo $$ > shell.pid'");
        int reader = program_pid();
        send_hex(f2);
        // Written before its first prompt.
        int shell = wait_for_pid("shell.pid");
        ASSERT_GT(shell, 0);
        kill(reader, signal_number);
        ASSERT_TRUE(wait_for_text(signal_number == SIGTERM ? "EXIT=143" : "EXIT=129")) << whole_screen();
        expect_terminal_given_back();
        EXPECT_TRUE(wait_for([&] { return process_gone(shell); }));
        next_server();
        unlink(path("shell.pid").c_str());
    }
}

// Ctrl-C typed while the shell runs is the shell's, as on DOS: it may end
// the shell, never the reader, which comes back.
TEST_F(Editions, CtrlCTypedInTheShellIsTheShells) {
    write_script("shell.sh", recording_shell);
    write_file("DOC.TXT", numbered_lines(50));
    // The reader a job of its own, as an interactive shell starts it: the
    // Ctrl-C goes to the reader and its shell, not to this script.
    start_script("stty -a > stty_before\nset -m\n" +
                 program_command("lexivant-util", "DOC.TXT", "SHELL=" + shell_quote(path("shell.sh"))) +
                 "\necho EXIT=$?\nstty -a > stty_after\n");
    wait_for_start(util22, Place::viewer);
    send_hex(page_down);
    ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
    send_hex(f2);
    int shell = wait_for_pid("shell.pid");
    ASSERT_GT(shell, 0);
    send_hex("03");
    EXPECT_TRUE(wait_for([&] { return process_gone(shell); }));
    ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
    send_hex(down);
    ASSERT_TRUE(wait_for_row(0, " Line 0025")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
}

// ---- a stop and a continue ------------------------------------------------------------

struct StopCase {
    std::string name;
    Edition edition;
    Place place;
    Place after;  // where the reader is once continued
};

class EditionStops : public Editions, public ::testing::WithParamInterface<StopCase> {};

// SIGTSTP in the viewer, in Find, while printing and in the picker leaves
// full-screen mode and stops; the continue takes the terminal again where
// the reader was (tomely-util's printout to a printer that takes nothing
// has ended by then, the printer off line). While a shell from F2 runs,
// the stop waits until the shell has ended, so that the terminal is never
// left to a shell beside a stopped reader.
TEST_P(EditionStops, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    const Edition& edition = GetParam().edition;
    Place place = GetParam().place;
    write_place_files();
    start_stoppable(edition, arguments_for(edition, place), environment_for(edition));
    wait_for_start(edition, place);
    int reader = program_pid();
    ASSERT_GT(reader, 0);
    std::string pid_file = go_to(edition, place);
    ASSERT_TRUE(wait_for([&] { return shows_place(edition, place); })) << whole_screen();
    if (!pid_file.empty()) {
        ASSERT_GT(wait_for_pid(pid_file), 0);
    }
    kill(reader, SIGTSTP);
    if (place == Place::shell) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(whole_screen().find("STOPPED"), std::string::npos) << "not while the shell runs";
        send_hex("65 78 69 74 0d");  // "exit" and Enter
    }
    expect_stopped(reader);

    write_file("go", "");
    ASSERT_TRUE(wait_for([&] { return shows_place(edition, GetParam().after); })) << whole_screen();
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag}"), "1 1 0");
    kill(reader, SIGTERM);
    ASSERT_TRUE(wait_for_text("EXIT=143")) << whole_screen();
    expect_terminal_given_back();
}

INSTANTIATE_TEST_SUITE_P(InEveryPlace, EditionStops,
                         ::testing::Values(StopCase{"lexivant_util_viewer", util22, Place::viewer, Place::viewer},
                                           StopCase{"lexivant_util_find", util22, Place::find, Place::find},
                                           StopCase{"lexivant_util_printing", util22, Place::printing, Place::printing},
                                           StopCase{"lexivant_util_shell", util22, Place::shell, Place::viewer},
                                           StopCase{"tomely_util_viewer", util14, Place::viewer, Place::viewer},
                                           StopCase{"tomely_util_find", util14, Place::find, Place::find},
                                           StopCase{"tomely_util_printing", util14, Place::printing, Place::viewer},
                                           StopCase{"tomely_util_shell", util14, Place::shell, Place::viewer},
                                           StopCase{"tomely_util_picker", util14, Place::picker, Place::picker}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// Ctrl-Z typed in a shell command without job control stops the command and
// the reader together, as one job; the continue goes on with the command,
// and the reader takes the terminal again when it ends.
TEST_F(Editions, CtrlZInAShellCommandStopsTheWholeJob) {
    write_script("command.sh",
                 "#!/bin/sh\n"
                 "echo $$ > command.pid\n"
                 "while [ ! -e done ]; do sleep 0.05; done\n");
    write_file("DOC.TXT", numbered_lines(200));
    start_stoppable(util22, "DOC.TXT '/sh command.sh'", "");
    wait_for_start(util22, Place::viewer);
    int reader = program_pid();
    send_hex(f2);
    int command = wait_for_pid("command.pid");
    ASSERT_GT(command, 0);
    send_hex("1a");
    expect_stopped(reader);
    std::vector<std::string> fields = process_stat_fields(command);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0], "T") << "the command is stopped too";

    write_file("go", "");
    ASSERT_TRUE(wait_for([&] {
        std::vector<std::string> now = process_stat_fields(command);
        return !now.empty() && now[0] != "T";
    }));
    write_file("done", "");
    wait_for_start(util22, Place::viewer);
    send_hex(down);
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

// ---- the document changing under the reader -----------------------------------------

// Each line is read again from the open document whenever it is shown: what
// the file no longer holds shows as blanks, what was written over it shows
// as it is now, and the reader goes on (paging, Find, the highlight list).
// The cases that every edition runs alike.
class EditionCases : public Editions, public ::testing::WithParamInterface<Edition> {};

TEST_P(EditionCases, ADocumentThatChangesWhileShownGivesBlankOrShorterLines) {
    const Edition& edition = GetParam();
    enum class Change { truncated, emptied, written_over, replaced, unreadable };
    struct {
        const char* name;
        Change change;
        const char* row_5;   // row 5 of the page from line 0 afterwards
        const char* row_23;  // row 23 of it
        const char* found;   // row 0 once Find has found "0290"; null: nothing is found
    } cases[] = {
        {"truncated to its first 20 lines", Change::truncated, " Line 0006", "", nullptr},
        {"emptied", Change::emptied, "", "", nullptr},
        {"written over", Change::written_over, " Text 0006", " Text 0024", " Text 0290"},
        // The open file is the one shown: the name now names another.
        {"replaced by another file", Change::replaced, " Line 0006", " Line 0024", " Line 0290"},
        {"made unreadable", Change::unreadable, " Line 0006", " Line 0024", " Line 0290"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        start_on(edition, numbered_lines(300));
        send_hex(page_down);
        ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
        std::string text = numbered_lines(300);
        switch (test.change) {
        case Change::truncated: ASSERT_EQ(truncate(path("DOC.TXT").c_str(), 20 * 11), 0); break;
        case Change::emptied: ASSERT_EQ(truncate(path("DOC.TXT").c_str(), 0), 0); break;
        case Change::written_over: {
            for (size_t at = text.find("Line"); at != std::string::npos; at = text.find("Line", at))
                text.replace(at, 4, "Text");
            // In place, as an editor that writes over the file does.
            int fd = open(path("DOC.TXT").c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            close(fd);
            break;
        }
        case Change::replaced:
            write_file("NEW.TXT", "something else\r\n");
            ASSERT_EQ(rename(path("NEW.TXT").c_str(), path("DOC.TXT").c_str()), 0);
            break;
        case Change::unreadable: ASSERT_EQ(chmod(path("DOC.TXT").c_str(), 0), 0); break;
        }
        send_hex("1b 5b 48");  // Home
        ASSERT_TRUE(wait_for([&] { return row(24).find("Home") != std::string::npos; })) << whole_screen();
        EXPECT_TRUE(wait_for([&] { return row(5) == test.row_5 && row(23) == test.row_23; })) << whole_screen();
        // Paging, the end and Find go on.
        send_hex("1b 5b 46");
        ASSERT_TRUE(wait_for([&] { return row(24).find("End") != std::string::npos; })) << whole_screen();
        send_hex("66 30 32 39 30 0d");  // Find "0290"
        if (test.found) {
            ASSERT_TRUE(wait_for_row(0, test.found)) << whole_screen();
            send_hex("1b");
        }
        wait_for_start(edition, Place::viewer);
        send_hex(down);
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        expect_terminal_given_back();
        next_server();
        chmod(path("DOC.TXT").c_str(), 0644);
    }
}

// ---- printers that fail, block or close their pipe --------------------------------------

// However the printer fails, printing stops, the page comes back and the
// reader goes on; no print command of a printout that failed is left
// running, and the reader ends at once afterwards.
TEST_P(EditionCases, APrinterThatFailsOrBlocksLeavesTheReaderRunning) {
    const Edition& edition = GetParam();
    ASSERT_EQ(mkfifo(path("nobody-reads.fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(path("never-read.fifo").c_str(), 0644), 0);
    // A reader of the FIFO that never reads: writes to it block once the
    // pipe is full.
    int holder = open(path("never-read.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    struct {
        const char* name;
        std::string printer;
        bool takes_time;  // the printer blocks: printing stops after printer_stall_ms
    } cases[] = {
        {"a command that never reads", stalled_printer, true},
        {"a FIFO that no program reads", path("nobody-reads.fifo"), false},
        {"a FIFO whose reader never reads", path("never-read.fifo"), true},
        {"a command that closes its input at once", "|exec 0<&-; echo $$ > printer.pid; exec sleep 300", false},
        {"a directory", directory, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        unlink(path("printer.pid").c_str());
        // More than a pipe holds: 3,000 lines of 80 bytes.
        start_on(edition, numbered_lines(3000), "", "LEXIVANT_PRINTER=" + shell_quote(test.printer));
        auto started = std::chrono::steady_clock::now();
        send_hex(edition.print_all);
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(test.takes_time ? 9 : 3));
        EXPECT_EQ(row(0), " Line 0001") << "the page is back";
        int print_command = pid_in("printer.pid");
        if (print_command > 0) {
            EXPECT_TRUE(wait_for([&] { return process_gone(print_command); })) << "ended with its printout";
        }
        send_hex(page_down);
        ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        expect_terminal_given_back();
        next_server();
    }
    close(holder);
}

// A print command that took the whole printout but does not end is left to
// finish on its own, in its session: neither the end of the printout nor
// the end of the reader waits for it.
TEST_P(EditionCases, APrintCommandThatDoesNotEndHoldsNothingUp) {
    const Edition& edition = GetParam();
    start_on(edition, numbered_lines(30), "",
             "LEXIVANT_PRINTER=" + shell_quote("|echo $$ > printer.pid; cat > job.prn; exec sleep 300"));
    send_hex(edition.print_all);
    ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
    // One page: 60 lines, a form feed, and the form feed of the end.
    ASSERT_TRUE(wait_for([&] {
        std::string job = read_file("job.prn");
        return job.size() > 60 * 80 && job.compare(job.size() - 2, 2, "\f\f") == 0;
    })) << read_file("job.prn").size();
    int print_command = pid_in("printer.pid");
    ASSERT_GT(print_command, 0);
    auto quit = std::chrono::steady_clock::now();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(4));
    expect_terminal_given_back();
    EXPECT_FALSE(process_gone(print_command)) << "a whole printout's command finishes on its own";
    kill(-getpgid(print_command), SIGKILL);
}

// A printout that did not reach the printer says so on the status line for
// a moment, whatever the printer's fault; one that did says nothing.
TEST_P(EditionCases, AFailedPrintoutSaysPrinterNotReady) {
    const Edition& edition = GetParam();
    ASSERT_EQ(mkfifo(path("nobody-reads.fifo").c_str(), 0644), 0);
    struct {
        const char* name;
        std::string printer;
        bool fails;
    } cases[] = {
        {"no printer", "", true},
        {"a file that cannot be opened", path("no-such-directory/out.prn"), true},
        {"a device that is full", "/dev/full", true},
        {"a command that cannot start", "|no-such-print-command-here", true},
        {"a command that ends before the end", "|exit 0", true},
        {"a command that reads a little", "|head -c 100 > /dev/null", true},
        {"a command that fails", "|cat > /dev/null; exit 1", true},
        {"a FIFO that no program reads", path("nobody-reads.fifo"), true},
        {"a command that takes it all", "|cat > " + shell_quote(path("job.prn")), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        start_on(edition, numbered_lines(30), "", "LEXIVANT_PRINTER=" + shell_quote(test.printer));
        send_hex(edition.print_all);
        bool noticed = false;
        ASSERT_TRUE(wait_for([&] {
            std::string status = row(24);
            noticed = noticed || status == "Printer not ready";
            return status.find("LIN#") != std::string::npos;
        })) << whole_screen();
        EXPECT_EQ(noticed, test.fails) << "then the status line comes back by itself";
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        next_server();
    }
    EXPECT_EQ(read_file("job.prn").size(), 60u * 80 + 2) << "one page of 78 characters and CR LF, two form feeds";
}

// An end that comes while the reader waits on a printer that takes nothing
// ends it at once, and the print command with it.
TEST_P(EditionCases, AnEndWhilePrintingToABlockedPrinterIsAtOnce) {
    const Edition& edition = GetParam();
    start_on(edition, numbered_lines(3000), "", "LEXIVANT_PRINTER=" + shell_quote(stalled_printer));
    int reader = program_pid();
    send_hex(edition.print_all);
    int print_command = wait_for_pid("printer.pid");
    ASSERT_GT(print_command, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto sent = std::chrono::steady_clock::now();
    kill(reader, SIGTERM);
    ASSERT_TRUE(wait_for_text("EXIT=143")) << whole_screen();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
    expect_terminal_given_back();
    EXPECT_TRUE(wait_for([&] { return process_gone(print_command); }));
}

// The pids of the processes whose command line holds the text (zombies,
// which have none, are gone).
std::vector<int> processes_naming(const std::string& text) {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string line = read_proc(entry.path() / "cmdline");
        if (line.find(text) != std::string::npos)
            found.push_back(std::stoi(name));
    }
    return found;
}

// The reader ended, however it ends, SIGKILL included, while a printout
// waits on a print command that takes nothing: the command and all it
// started end with it, whether the shell ran the command itself or forked
// it, and nothing is left of the printout (nor of what ran it).
TEST_P(EditionCases, APrintCommandEndsWithTheReaderHoweverItEnds) {
    const Edition& edition = GetParam();
    struct {
        const char* name;
        const char* command;  // the print command, %s the sleep's unique time
        int signal_number;
        const char* exit_text;
    } cases[] = {
        {"killed, a command the shell runs itself", "|sleep %s", SIGKILL, "EXIT=137"},
        {"killed, a command the shell forks", "|sleep %s; true", SIGKILL, "EXIT=137"},
        {"killed, commands in the background too", "|sleep %s & sleep %s; true", SIGKILL, "EXIT=137"},
        {"a crash", "|sleep %s; true", SIGSEGV, "EXIT=139"},
        {"ended", "|sleep %s; true", SIGTERM, "EXIT=143"},
    };
    int number = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A time no other process names: 3131.<pid><case>.
        std::string unique = "3131." + std::to_string(getpid()) + std::to_string(++number);
        char command[256];
        snprintf(command, sizeof command, test.command, unique.c_str(), unique.c_str());
        start_on(edition, numbered_lines(3000), "", "LEXIVANT_PRINTER=" + shell_quote(command));
        int reader = program_pid();
        ASSERT_GT(reader, 0);
        send_hex(edition.print_all);
        ASSERT_TRUE(wait_for([&] { return !processes_naming(unique).empty(); })) << whole_screen();
        std::vector<int> printing = processes_naming(unique);
        // What the reader started (the print command, or what runs it).
        std::vector<int> started;
        std::istringstream children(
            read_proc("/proc/" + std::to_string(reader) + "/task/" + std::to_string(reader) + "/children"));
        for (int child; children >> child;)
            started.push_back(child);
        EXPECT_FALSE(started.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(reader, test.signal_number);
        ASSERT_TRUE(wait_for_text(test.exit_text)) << whole_screen();
        EXPECT_TRUE(wait_for([&] { return processes_naming(unique).empty(); }, 5))
            << processes_naming(unique).size() << " left of the print command";
        for (int pid : started)
            EXPECT_TRUE(process_gone(pid)) << "a process the reader started is left: " << pid;
        for (int pid : printing)
            kill(pid, SIGKILL);
        for (int pid : started)
            kill(pid, SIGKILL);
        next_server();
    }
}

// ---- names -------------------------------------------------------------------------------

// A document name full of shell syntax is opened, shown and printed as the
// name it is; only the shell command written on the command line goes to
// the interpreter.
TEST_P(EditionCases, NamesWithShellSyntaxAreNeverRun) {
    const Edition& edition = GetParam();
    const std::string names[] = {"a;touch PWNED", "$(touch PWNED)", "`touch PWNED`", "x|touch PWNED", "-rf"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        write_file(name, "Title\r\n body\r\n");
        start(edition.program, shell_quote(name) + " '/touch RAN'", "LEXIVANT_PRINTER=" + shell_quote(path("out.prn")));
        ASSERT_TRUE(wait_for_row(24, edition.status + name.substr(0, 8))) << whole_screen();
        send_hex(f2);
        ASSERT_TRUE(wait_for([&] { return exists("RAN"); }));
        // The next key goes once the command has ended and the reader is back
        // in full-screen mode (mouse reports on again): typed while the
        // command still runs, it would be the command's.
        ASSERT_TRUE(wait_for([&] { return pane_flag("#{mouse_any_flag}") == "1"; })) << whole_screen();
        send_hex(edition.print_all);
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
        send_hex("66 62 6f 64 79 0d");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        send_hex("1b");
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        EXPECT_FALSE(exists("PWNED"));
        EXPECT_NE(read_file("out.prn").find(" body"), std::string::npos);
        next_server();
        unlink(path("RAN").c_str());
        unlink(path("out.prn").c_str());
    }
}

// ---- tomely-util's picker in hostile directories -------------------------------------------

// The picker at start in a directory of 10,000 entries lists its first 254
// and goes on; names full of escape sequences, line ends, bytes that are no
// UTF-8, leading dashes and shell syntax show as the glyphs they are (the
// screen is never cleared or coloured by a name) and open as themselves.
TEST_F(Editions, PickerInLargeDirectoriesAndOddNames) {
    struct {
        const char* name;
        std::vector<std::string> files;
        std::string jump;    // typed in the picker to select the entry opened
        std::string opened;  // its name, as the status line shows its start
    } cases[] = {
        {"10,000 entries", {}, "66", "f00000.TXT"},
        {"odd names",
         {"\x1b[2J\x1b[31mRED.TXT", "new\nline.TXT", "\xff\xfe bytes.TXT", "-rf.TXT", std::string(240, 'a') + ".TXT",
          "sp ace $(touch PWNED);`touch PWNED`.TXT"},
         "2d",
         "-rf.TXT"},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.files.empty())
            for (int i = 0; i < 10000; i++) {
                char name[32];
                snprintf(name, sizeof name, "f%05d.TXT", i);
                test.files.push_back(name);
            }
        run_shell("mkdir -p " + shell_quote(path("dir")));
        for (const std::string& file : test.files)
            write_file("dir/" + file, "text of a file\r\n");
        start_script("cd dir\nstty -a > ../stty_before\n" + program_command("tomely-util", "", "") +
                     "\necho EXIT=$?\nstty -a > ../stty_after\n");
        ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
        EXPECT_EQ(row(0).compare(0, 13, "Select a File"), 0) << "no name cleared the screen\n" << whole_screen();
        // Round the list and back: each step draws every row anew.
        for (int i = 0; i < 30; i++)
            send_hex(down);
        for (int i = 0; i < 30; i++)
            send_hex("1b 5b 41");
        send_hex(test.jump);
        ASSERT_TRUE(wait_for([&] { return row(1).find(test.opened) != std::string::npos; })) << whole_screen();
        send_hex("0d");
        ASSERT_TRUE(wait_for_row(24, std::string(util14.status) + test.opened)) << whole_screen();
        EXPECT_EQ(row(0), " text of a file");
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        expect_terminal_given_back();
        EXPECT_FALSE(exists("dir/PWNED"));
        next_server();
        run_shell("rm -rf " + shell_quote(path("dir")));
    }
}

// A directory removed or made unreadable under the reader: the picker opened
// there (F3) keeps working or ends the program with its own message ("No
// Files: ") and its reason on standard error, below the picture; either
// way the terminal is given back. (The status is printed without a line
// end, so that nothing scrolls.)
TEST_F(Editions, PickerInARemovedOrUnreadableDirectory) {
    for (const char* change : {"rm -rf", "chmod 0"}) {
        SCOPED_TRACE(change);
        run_shell("mkdir -p " + shell_quote(path("dir")));
        write_file("dir/DOC.TXT", numbered_lines(50));
        start_script("cd dir\nstty -a > ../stty_before\n" + program_command("tomely-util", "DOC.TXT", "") +
                     "\nprintf EXIT=$?\nstty -a > ../stty_after\n");
        wait_for_start(util14, Place::viewer);
        run_shell(std::string(change) + " " + shell_quote(path("dir")));
        send_hex("1b 4f 52");  // F3
        ASSERT_TRUE(wait_for([&] {
            std::string text = whole_screen();
            return text.find("Arw,Ltr,Entr,Esc") != std::string::npos || text.find("EXIT=0") != std::string::npos;
        })) << whole_screen();
        if (whole_screen().find("EXIT=0") != std::string::npos) {
            EXPECT_EQ(row(0).compare(0, 10, "No Files: "), 0) << whole_screen();
            EXPECT_NE(whole_screen().find("tomely-util: "), std::string::npos) << whole_screen();
        } else {
            send_hex("1b");  // the picker closed, the page back
            wait_for_start(util14, Place::viewer);
            send_hex("1b");
            ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        }
        expect_terminal_given_back();
        next_server();
        run_shell("chmod 755 " + shell_quote(path("dir")) + " 2>/dev/null; rm -rf " + shell_quote(path("dir")));
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EditionCases, ::testing::Values(util22, util14),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                             return std::string(info.param.picker ? "tomely_util" : "lexivant_util");
                         });

}  // namespace
