// End-to-end tests of every program in a real terminal on how it ends and
// on pasted text: an end by Ctrl-C or a signal gives the user's screen back
// with the shell's prompt under what was there; an end while the terminal
// reads nothing leaves the terminal, once it reads again, out of the
// program's modes; and a paste is typed text in Find's field and nothing
// anywhere else, also where its characters are keys that print or run a
// command. No end asks the terminal a question whose answer could come
// after it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

constexpr const char* programs[] = {"lexivant", "lexivant-util", "tomely-util"};

// The last state the output set of each private mode the programs use
// ("?1049" -> 'h' or 'l'), as a terminal reading it all would be left.
std::map<std::string, char> private_modes(const std::string& output) {
    std::map<std::string, char> modes;
    for (size_t at = output.find("\x1b[?"); at != std::string::npos; at = output.find("\x1b[?", at + 1)) {
        size_t end = output.find_first_not_of("0123456789;", at + 3);
        if (end == std::string::npos || (output[end] != 'h' && output[end] != 'l'))
            continue;
        std::string numbers = output.substr(at + 3, end - at - 3);
        for (size_t start = 0; start <= numbers.size();) {
            size_t semicolon = numbers.find(';', start);
            std::string number =
                numbers.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
            if (!number.empty())
                modes["?" + number] = output[end];
            if (semicolon == std::string::npos)
                break;
            start = semicolon + 1;
        }
    }
    return modes;
}

// Everything the master end holds now, read until it stays quiet.
std::string read_everything(int fd) {
    std::string output;
    for (;;) {
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 300) <= 0 || !(ready.revents & POLLIN))
            return output;
        char buffer[65536];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return output;
        output.append(buffer, static_cast<size_t>(got));
    }
}

// ---- an end while the terminal reads nothing -------------------------------------------

struct StallCase {
    const char* program;
    const char* signal_name;
    int signal_number;
};

void PrintTo(const StallCase& stall, std::ostream* out) {
    *out << stall.program << " " << stall.signal_name;
}

class StalledTerminalEnd : public ::testing::TestWithParam<StallCase> {};

// The terminal stops reading while pages pile up in its queue, the program
// is ended by the signal, and the terminal reads again: what it reads ends
// every mode the program turned on (the alternate screen, mouse reports,
// bracketed paste) and shows the cursor.
TEST_P(StalledTerminalEnd, TheRestoreIsWhatTheTerminalReadsNext) {
    const StallCase& stall = GetParam();
    char directory[] = "/tmp/lexivant-stalled-end-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::ofstream(std::string(directory) + "/LINES.TXT", std::ios::binary) << numbered_lines(3000);
    PtyRun run = start_in_pty(directory, {"LINES.TXT"}, {}, stall.program);
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(read_until(run.master, "LINES.TXT", &output, 5000)) << output;
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(write(run.master, "\x1b[6~", 4), 4);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int unread = 0;
    ioctl(run.master, FIONREAD, &unread);
    EXPECT_GE(unread, 4000) << "the terminal's output is full";

    kill(run.pid, stall.signal_number);
    int status = 0;
    ASSERT_TRUE(ended_by(run.pid, &status, std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        << "still running 5 s after the signal";

    output += read_everything(run.master);
    std::map<std::string, char> modes = private_modes(output);
    EXPECT_EQ(modes["?1049"], 'l') << "the user's screen is back";
    EXPECT_EQ(modes.count("?1047") ? modes["?1047"] : 'l', 'l');
    for (const char* mouse : {"?1000", "?1002", "?1003", "?1006"})
        EXPECT_EQ(modes[mouse], 'l') << mouse << ": mouse reports are off";
    EXPECT_EQ(modes["?2004"], 'l') << "bracketed paste is off";
    EXPECT_EQ(modes["?25"], 'h') << "the cursor shows";
    EXPECT_EQ(modes["?7"], 'h') << "autowrap is on";
    close_pty(&run);
    run_shell("rm -rf " + shell_quote(directory));
}

std::vector<StallCase> every_stall() {
    std::vector<StallCase> cases;
    for (const char* program : programs)
        for (auto signal : {std::make_pair("terminate", SIGTERM), std::make_pair("hang_up", SIGHUP),
                            std::make_pair("interrupt", SIGINT)})
            cases.push_back({program, signal.first, signal.second});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, StalledTerminalEnd, ::testing::ValuesIn(every_stall()),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                             std::string name = std::string(info.param.program) + "_" + info.param.signal_name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// ---- what every end sends the terminal -----------------------------------------------------

// How a case leaves the screen before it ends: not at all, for a command
// (the program's command key with "true"), or by a stop and a continue.
enum class Before { nothing, command, stop };

// How it ends: a key typed, or a signal sent.
struct EndCase {
    const char* program;
    const char* name;
    Before before;
    const char* key;  // typed to end it; null for the signal
    int signal_number;
};

void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.program << " " << end.name;
}

class EveryEnd : public ::testing::TestWithParam<EndCase> {};

// No end and no leave for a command or a stop asks the terminal anything
// (a cursor position query, ESC [ 6 n, whose answer could come after the
// program has ended and land at the shell's prompt). A mouse report the
// terminal sends right after it has read that reports are off is not left
// for the shell: once the program has ended, nothing waits to be read.
TEST_P(EveryEnd, AsksTheTerminalNothingAndLeavesNoInput) {
    const EndCase& end = GetParam();
    bool full_reader = strcmp(end.program, "lexivant") == 0;
    char directory[] = "/tmp/lexivant-every-end-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::ofstream(std::string(directory) + "/LINES.TXT", std::ios::binary) << numbered_lines(100);
    std::vector<std::string> arguments = {"LINES.TXT"};
    if (end.before == Before::command)
        arguments.push_back(full_reader ? "true" : "/true");
    PtyRun run = start_in_pty(directory, arguments, {}, end.program);
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(read_until(run.master, "LINES.TXT", &output, 5000)) << output;
    if (end.before == Before::command) {
        // F6 in the full reader, F2 in the editions.
        const char* key = full_reader ? "\x1b[17~" : "\x1bOQ";
        ASSERT_EQ(write(run.master, key, strlen(key)), static_cast<ssize_t>(strlen(key)));
        ASSERT_TRUE(read_until(run.master, "\x1b[?1047h", &output, 5000)) << "back from the command";
    } else if (end.before == Before::stop) {
        kill(run.pid, SIGTSTP);
        ASSERT_TRUE(read_until(run.master, "\x1b[?1049l", &output, 5000)) << "the screen left for the stop";
        int status = 0;
        waitpid(run.pid, &status, WUNTRACED | WNOHANG);
        kill(run.pid, SIGCONT);
        ASSERT_TRUE(read_until(run.master, "LINES.TXT", &output, 5000)) << "back after the continue";
    }
    size_t before_end = output.size();
    if (end.key)
        ASSERT_EQ(write(run.master, end.key, strlen(end.key)), static_cast<ssize_t>(strlen(end.key)));
    else
        kill(run.pid, end.signal_number);
    std::string ending;
    ASSERT_TRUE(read_until(run.master, "\x1b[?1000l", &ending, 5000)) << "mouse reports off";
    const char report[] = "\x1b[<35;10;5M";
    ASSERT_EQ(write(run.master, report, sizeof report - 1), static_cast<ssize_t>(sizeof report - 1));
    int status = 0;
    EXPECT_TRUE(ended_by(run.pid, &status, std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        << "still running 5 s after the end";
    output += ending + read_everything(run.master);
    EXPECT_EQ(output.find("\x1b[6n"), std::string::npos)
        << "a cursor position query at byte " << output.find("\x1b[6n") << " (the end began at " << before_end << ")";
    int waiting = -1;
    ASSERT_EQ(ioctl(run.slave, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0) << "bytes left for the shell";
    close_pty(&run);
    run_shell("rm -rf " + shell_quote(directory));
}

std::vector<EndCase> every_end() {
    std::vector<EndCase> cases;
    for (const char* program : programs) {
        cases.push_back({program, "esc", Before::nothing, "\x1b", 0});
        cases.push_back({program, "ctrl_c", Before::nothing, "\x03", 0});
        cases.push_back({program, "interrupt", Before::nothing, nullptr, SIGINT});
        cases.push_back({program, "terminate", Before::nothing, nullptr, SIGTERM});
        cases.push_back({program, "hang_up", Before::nothing, nullptr, SIGHUP});
        cases.push_back({program, "quit", Before::nothing, nullptr, SIGQUIT});
        cases.push_back({program, "crash", Before::nothing, nullptr, SIGSEGV});
        cases.push_back({program, "command_then_esc", Before::command, "\x1b", 0});
        cases.push_back({program, "command_then_terminate", Before::command, nullptr, SIGTERM});
        cases.push_back({program, "stop_then_esc", Before::stop, "\x1b", 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, EveryEnd, ::testing::ValuesIn(every_end()),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             std::string name = std::string(info.param.program) + "_" + info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// ---- the user's screen after Ctrl-C and the end signals ---------------------------------

struct BreakCase {
    const char* program;
    const char* end_name;
    int signal_number;      // sent with kill; 0 for Ctrl-C typed
    const char* exit_text;  // what the shell prints afterwards
};

void PrintTo(const BreakCase& end, std::ostream* out) {
    *out << end.program << " " << end.end_name;
}

class ScreenAfterABreak : public TmuxCase, public ::testing::WithParamInterface<BreakCase> {
protected:
    ScreenAfterABreak() : TmuxCase("lexivant-break-screen") {}
};

// What the user had on the screen stays, and the shell goes on under it:
// no page of the program is left over it, in the page or in Find.
TEST_P(ScreenAfterABreak, GivesTheUsersScreenBack) {
    const BreakCase& end = GetParam();
    write_file("LINES.TXT", numbered_lines(200));
    write_file("run.sh", "clear\nfor i in 1 2 3 4 5; do echo USER-LINE-$i; done\nstty -a > stty_before\n" +
                             program_command(end.program, "LINES.TXT") +
                             "\necho EXIT=$?\nstty -a > stty_after\nsleep 60\n");
    for (bool in_find : {false, true}) {
        SCOPED_TRACE(in_find ? "in Find" : "on the page");
        unlink(path("stty_after").c_str());
        open_pane("cd " + shell_quote(directory) + " && sh run.sh", 80, 25);
        ASSERT_TRUE(wait_for_text("LINES.TXT")) << whole_screen();
        if (in_find) {
            send_hex("66");
            ASSERT_TRUE(wait_for([&] { return row(24).compare(0, 5, "Find:") == 0; })) << whole_screen();
        }
        if (end.signal_number)
            kill(program_pid(), end.signal_number);
        else
            send_hex("03");
        ASSERT_TRUE(wait_for_text(end.exit_text)) << whole_screen();
        expect_terminal_given_back();
        std::vector<std::string> lines = screen();
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(lines[i], "USER-LINE-" + std::to_string(i + 1)) << whole_screen();
        // The shell goes on under the user's lines (after its own word on
        // the signal, "Terminated" or "Hangup").
        EXPECT_TRUE(lines[5] == end.exit_text || (end.signal_number && lines[6] == end.exit_text)) << whole_screen();
        EXPECT_EQ(whole_screen().find("Line 0001"), std::string::npos) << whole_screen();
        next_server();
    }
}

std::vector<BreakCase> every_break() {
    std::vector<BreakCase> cases;
    for (const char* program : programs) {
        cases.push_back({program, "ctrl_c", 0, "EXIT=0"});
        cases.push_back({program, "interrupt", SIGINT, "EXIT=0"});
        cases.push_back({program, "terminate", SIGTERM, "EXIT=143"});
        cases.push_back({program, "hang_up", SIGHUP, "EXIT=129"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ScreenAfterABreak, ::testing::ValuesIn(every_break()),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             std::string name = std::string(info.param.program) + "_" + info.param.end_name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// ---- pasted text -------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    const char* program;
    const char* arguments;    // after the document: a command that would touch RAN
    const char* environment;  // more settings
    const char* find_text;    // pasted into Find
    const char* found_row;    // row 0 once it is found
};

void PrintTo(const PasteCase& paste, std::ostream* out) {
    *out << paste.name;
}

class Pastes : public TmuxCase, public ::testing::WithParamInterface<PasteCase> {
protected:
    Pastes() : TmuxCase("lexivant-paste") {}
};

// The characters that are keys of the page: ">" F4 (print), "<" F2 (the
// shell command), ";" F1, "Q" PgDn, a tab, "f" Find with a text that is
// found and an Enter.
constexpr const char* command_paste = "x > y; a < b\nQ@CD\tfLine 0100\n";

// A paste on the page prints nothing, runs nothing and leaves the page as
// it was; a paste into Find's field is typed there.
TEST_P(Pastes, AreTextInFindAndNothingElsewhere) {
    const PasteCase& paste = GetParam();
    write_file("LINES.TXT", numbered_lines(200));
    std::string environment = "LEXIVANT_PRINTER=" + shell_quote(path("printout.txt")) + " " + paste.environment;
    write_file("run.sh", "stty -a > stty_before\n" +
                             program_command(paste.program, std::string("LINES.TXT ") + paste.arguments, environment) +
                             "\necho EXIT=$?\nstty -a > stty_after\nsleep 60\n");
    open_pane("cd " + shell_quote(directory) + " && sh run.sh", 80, 25);
    ASSERT_TRUE(wait_for_text("LINES.TXT")) << whole_screen();
    std::vector<std::string> page = screen();
    send_paste(command_paste);
    // A key typed after the paste shows that the paste has been taken.
    send_hex(xterm::down);
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    std::vector<std::string> after = screen();
    for (int r = 1; r < 24; r++)
        EXPECT_EQ(after[r - 1], page[r]) << "row " << r << ": one line down and nothing more\n" << whole_screen();
    EXPECT_FALSE(exists("printout.txt")) << "nothing printed";
    EXPECT_FALSE(exists("RAN")) << "no command ran";

    send_hex("66");
    ASSERT_TRUE(wait_for([&] { return row(24).compare(0, 5, "Find:") == 0; })) << whole_screen();
    send_paste(paste.find_text);
    send_hex("0d");
    ASSERT_TRUE(wait_for_row(0, paste.found_row)) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for([&] { return row(24).find("LINES.TXT") != std::string::npos; })) << whole_screen();
    send_hex("03");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
    EXPECT_FALSE(exists("RAN"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, Pastes,
    ::testing::Values(PasteCase{"lexivant", "lexivant", "'touch RAN'", "", "Line 0150", " Line 0150"},
                      PasteCase{"lexivant_util", "lexivant-util", "'/touch RAN'", "", "Line 0150", " Line 0150"},
                      PasteCase{"lexivant_util_secure", "lexivant-util", "'/touch RAN'", "LEXIVANT_SECURE=1",
                                "Line 0150", " Line 0150"},
                      // The 1.4 edition's field takes no blank.
                      PasteCase{"tomely_util", "tomely-util", "'/touch RAN'", "", "0150", " Line 0150"},
                      PasteCase{"tomely_util_secure", "tomely-util", "'/touch RAN'", "LEXIVANT_SECURE=1", "0150",
                                " Line 0150"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

}  // namespace
