// End-to-end tests of the real lexivant on bad input and in a hostile
// terminal: a huge document, ends by every signal with mouse reports still
// on their way, a stop and a continue, terminals of every size, no terminal
// at all, names full of shell syntax and any preferences file. Each case
// runs in a tmux pane of its own server, in a directory of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// Mouse motion reports (SGR), as a terminal sends them while the pointer moves.
constexpr const char* motion_reports =
    "1b 5b 3c 33 35 3b 31 30 3b 35 4d 1b 5b 3c 33 35 3b 31 31 3b 35 4d 1b 5b 3c 33 35 3b 31 32 3b 35 4d";

// A number field of /proc/<pid>/status ("VmHWM:  1234 kB"), or -1.
long proc_status_field(int pid, const std::string& field) {
    std::istringstream status(read_proc("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// A field of /proc/<pid>/io ("rchar: 1234"), or -1.
long proc_io_field(int pid, const std::string& field) {
    std::istringstream io(read_proc("/proc/" + std::to_string(pid) + "/io"));
    std::string name;
    long value;
    while (io >> name >> value)
        if (name == field + ":")
            return value;
    return -1;
}

// The process state letter of /proc/<pid>/stat (R, S, T, ...), '?' when
// the process is gone.
char process_state(int pid) {
    std::vector<std::string> fields = process_stat_fields(pid);
    return fields.empty() ? '?' : fields[0][0];
}

class Reliability : public TmuxCase {
protected:
    Reliability() : TmuxCase("lexivant-rel") {}

    // Runs the shell script in a pane of the size, in the case's directory.
    void start_script(const std::string& script, int columns = 80, int rows = 25) {
        write_file("run.sh", script + "\nsleep 60\n");
        open_pane("cd " + shell_quote(directory) + " && sh run.sh", columns, rows);
    }

    // Starts lexivant; the script records the terminal modes before and
    // after, the exit status, and then whatever input the program left
    // unread (in "leftover", control bytes made visible).
    void start(const std::string& arguments, int columns = 80, int rows = 25, const std::string& environment = "") {
        start_script("stty -a > stty_before\n" + product_command(arguments, environment) +
                         "\necho EXIT=$?\nstty -a > stty_after\n"
                         "stty -icanon min 0 time 3; cat -v > leftover; stty icanon\necho LEFTOVER-READ\n",
                     columns, rows);
    }

    // What input the shell found after the program ended.
    std::string leftover_input() {
        if (!wait_for_text("LEFTOVER-READ"))
            return "(not read)";
        return read_file("leftover");
    }
};

// ---- documents ----------------------------------------------------------------------

TEST_F(Reliability, HugeDocumentWithoutLineEndShowsAtOnceAndReadsOnlyItsEntries) {
    // 200 MB without a line end: its first 2 MB are text, the rest a hole.
    constexpr off_t size = 200LL * 1024 * 1024;
    std::string text;
    for (int i = 0; text.size() < 2 * 1024 * 1024; i++)
        text += "word" + std::to_string(i % 1000) + " ";
    int fd = open(path("HUGE.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    close(fd);

    auto started = std::chrono::steady_clock::now();
    start("HUGE.TXT");
    ASSERT_TRUE(wait_for_row(24, "HUGE.TXT")) << whole_screen();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(row(0), " " + text.substr(0, 79));
    EXPECT_EQ(row(1), " " + text.substr(127, 79)) << "entries of 127 bytes";

    int pid = program_pid();
    ASSERT_GT(pid, 0);
    // 10,000 entries of 127 bytes are 1.27 MB; allow for buffers, terminfo
    // and the terminal's input, nowhere near the file's 200 MB.
    long read_bytes = proc_io_field(pid, "rchar");
    EXPECT_GT(read_bytes, 1270000);
    EXPECT_LT(read_bytes, 2L * 1024 * 1024);
    long peak_kb = proc_status_field(pid, "VmHWM");
    EXPECT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, 16L * 1024) << "kB at the peak";

    send_hex("1b 5b 46");  // End
    ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#09976") != std::string::npos; })) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    unlink(path("HUGE.TXT").c_str());
}

TEST_F(Reliability, RandomBytesDocumentPagesAndEnds) {
    // Every byte value as a glyph on the terminal, whatever comes around it.
    std::string bytes;
    unsigned value = 12345;
    for (int i = 0; i < 20000; i++) {
        value = value * 1103515245u + 12345u;
        bytes += static_cast<char>(value >> 16);
    }
    write_file("RANDOM.BIN", bytes);
    start("RANDOM.BIN");
    ASSERT_TRUE(wait_for_row(24, "RANDOM.BIN")) << whole_screen();
    // Each key, and the text whose coming (or going) shows that it was
    // handled: PgDn, End, F1 and two keys through help and about, Find of
    // "a" and a key that ends the search.
    struct Step {
        const char* hex;
        const char* text;
        bool shown;
    } steps[] = {
        {"1b 5b 36 7e", "LIN#00023", true}, {"1b 5b 46", "End", true}, {"1b 4f 50", "LEXIVANT HELP:", true},
        {"78", "ABOUT LEXIVANT:", true},    {"78", "ABOUT", false},    {"66", "Find:", true},
        {"61 0d 78", "Find:", false},
    };
    for (const Step& step : steps) {
        send_hex(step.hex);
        ASSERT_TRUE(wait_for([&] { return (whole_screen().find(step.text) != std::string::npos) == step.shown; }))
            << step.hex << "\n"
            << whole_screen();
    }
    send_hex("03");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

TEST_F(Reliability, NamesWithShellSyntaxAreNeverRunAndOnlyTheUsersProgramIs) {
    const std::string names[] = {"a;touch PWNED", "$(touch PWNED)", "`touch PWNED`", "x|touch PWNED"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        write_file(name, "Title\r\n body\r\n");
        start(shell_quote(name) + " 'touch RAN'");
        ASSERT_TRUE(wait_for_row(24, name.substr(0, 8))) << whole_screen();
        // F6 (the user's program); F1 and two keys; Find of a word, ended by
        // a key; Ctrl-C, the quick way out.
        send_hex("1b 5b 31 37 7e");
        ASSERT_TRUE(wait_for([&] { return exists("RAN"); }));
        ASSERT_TRUE(wait_for_row(24, name.substr(0, 8))) << whole_screen();
        send_hex("1b 4f 50 78 78 66 62 6f 64 79 0d 78");
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
        send_hex("03");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        EXPECT_FALSE(exists("PWNED"));
        next_server();
        unlink(path("RAN").c_str());
    }
}

// ---- floods of input ---------------------------------------------------------------------

struct FloodCase {
    const char* name;
    std::string bytes;     // what the terminal sends for one key, notch or click
    int count;             // sent this often, all in one go
    const char* top_line;  // row 0 once all are taken
};

class ReliabilityFloods : public Reliability, public ::testing::WithParamInterface<FloodCase> {};

// However much comes at once, every key, notch and click is taken once:
// none lost (no sequence cut where a read ends is taken as a lone Esc or
// dropped), none invented, and the reader goes on.
TEST_P(ReliabilityFloods, EveryKeyIsTakenOnce) {
    const FloodCase& flood = GetParam();
    write_file("LINES.TXT", numbered_lines(9000));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    send_bytes(repeated(flood.bytes, flood.count));
    ASSERT_TRUE(wait_for_row(0, flood.top_line)) << whole_screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(row(0), flood.top_line) << "nothing more came";
    EXPECT_EQ(row(24).substr(0, 9), "LINES.TXT") << whole_screen();
    send_hex("03");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
    EXPECT_EQ(leftover_input(), "");
}

INSTANTIATE_TEST_SUITE_P(
    OfEveryKind, ReliabilityFloods,
    ::testing::Values(FloodCase{"cursor_down", "\x1b[B", 4000, " Line 4001"},
                      FloodCase{"application_cursor_down", "\x1bOB", 3000, " Line 3001"},
                      FloodCase{"three_down_one_up", "\x1b[B\x1b[B\x1b[B\x1b[A", 1000, " Line 2001"},
                      FloodCase{"page_down", "\x1b[6~", 300, " Line 6901"},
                      FloodCase{"sgr_wheel_down", "\x1b[<65;40;10M", 1000, " Line 3001"},
                      FloodCase{"x10_wheel_down", "\x1b[MaH*", 800, " Line 2401"},
                      // 80 reports, more than the mouse queue holds.
                      FloodCase{"clicks_on_page_down", "\x1b[<0;80;20M\x1b[<0;80;20m", 40, " Line 0921"}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

// ---- ends and signals ------------------------------------------------------------------

struct EndCase {
    const char* name;
    int signal_number;      // sent with kill; 0 for none
    const char* key_hex;    // typed instead; null for none
    const char* exit_text;  // what the shell prints afterwards
};

class ReliabilityEnds : public Reliability, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ReliabilityEnds, GiveTheTerminalBackAndLeaveNoMouseReport) {
    const EndCase& end = GetParam();
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    // Stopped, the program reads nothing: the reports of a moving mouse
    // wait in the terminal when the end comes.
    kill(pid, SIGSTOP);
    ASSERT_TRUE(wait_for([&] { return process_state(pid) == 'T'; }));
    send_hex(motion_reports);
    if (end.key_hex)
        send_hex(end.key_hex);
    if (end.signal_number)
        kill(pid, end.signal_number);
    kill(pid, SIGCONT);
    ASSERT_TRUE(wait_for_text(end.exit_text)) << whole_screen();
    expect_terminal_given_back();
    EXPECT_EQ(leftover_input(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ReliabilityEnds,
                         ::testing::Values(EndCase{"ctrl_c", 0, "03", "EXIT=0"},
                                           EndCase{"interrupt", SIGINT, nullptr, "EXIT=0"},
                                           EndCase{"terminate", SIGTERM, nullptr, "EXIT=143"},
                                           EndCase{"hang_up", SIGHUP, nullptr, "EXIT=129"},
                                           EndCase{"segmentation_fault", SIGSEGV, nullptr, "EXIT=139"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- a terminal that stops reading ------------------------------------------------------

struct StallCase {
    const char* name;
    int signal_number;
    int times;  // sent this often, a tenth of a second apart
};

void PrintTo(const StallCase& stall, std::ostream* out) {
    *out << stall.name;
}

class StalledTerminal : public ::testing::TestWithParam<StallCase> {};

// The program blocked on a terminal that stopped reading its output still
// ends on an end signal, within a few seconds, and gives the input modes
// back (the rest of the terminal's state it cannot be told).
TEST_P(StalledTerminal, EndSignalStillEndsTheProgram) {
    const StallCase& stall = GetParam();
    char directory[] = "/tmp/lexivant-stall-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::ofstream(std::string(directory) + "/LINES.TXT", std::ios::binary) << numbered_lines(3000);
    PtyRun run = start_in_pty(directory, {"LINES.TXT"});
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(read_until(run.master, "LINES.TXT", &output, 5000)) << output;
    // From here on nothing is read: pages go out until the terminal is full.
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(write(run.master, "\x1b[6~", 4), 4);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "the program waits for the terminal";
    int unread = 0;
    ioctl(run.master, FIONREAD, &unread);
    EXPECT_GE(unread, 4000) << "the terminal's output is full";

    auto sent = std::chrono::steady_clock::now();
    for (int i = 0; i < stall.times; i++) {
        kill(run.pid, stall.signal_number);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(ended_by(run.pid, &status, sent + std::chrono::seconds(5))) << "still running 5 s after the signal";
    if (stall.signal_number == SIGINT) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stall.signal_number) << status;
    }
    struct termios modes;
    ASSERT_EQ(tcgetattr(run.slave, &modes), 0);
    EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO)) << "line input and echo are back";
    close_pty(&run);
    run_shell("rm -rf " + shell_quote(directory));
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, StalledTerminal,
                         ::testing::Values(StallCase{"terminate", SIGTERM, 1}, StallCase{"terminate_twice", SIGTERM, 2},
                                           StallCase{"hang_up", SIGHUP, 1}, StallCase{"hang_up_twice", SIGHUP, 2},
                                           StallCase{"interrupt", SIGINT, 1}, StallCase{"interrupt_twice", SIGINT, 2}),
                         [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    bool by_key;  // Ctrl-Z typed, else SIGTSTP sent
};

class ReliabilityStops : public Reliability, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ReliabilityStops, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    write_file("LINES.TXT", numbered_lines(200));
    // A shell with job control (its own process group for the job, so the
    // stop is not discarded) that leaves the terminal modes alone.
    start_script("stty -a > stty_before\nset -m\n" + product_command("LINES.TXT") +
                 "\necho STOPPED=$?\nstty -a > stty_stopped\n"
                 "while [ ! -e go ]; do sleep 0.02; done\nfg\necho EXIT=$?\nstty -a > stty_after\n");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    if (GetParam().by_key)
        send_hex("1a");
    else
        kill(pid, SIGTSTP);
    ASSERT_TRUE(wait_for_text("STOPPED=148")) << whole_screen();
    ASSERT_TRUE(wait_for([&] { return !read_file("stty_stopped").empty(); }));
    EXPECT_EQ(read_file("stty_stopped"), read_file("stty_before"));
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag} #{cursor_flag}"), "0 0 1 1");
    EXPECT_EQ(process_state(pid), 'T');

    write_file("go", "");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag}"), "1 1 0");
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

INSTANTIATE_TEST_SUITE_P(BothWays, ReliabilityStops,
                         ::testing::Values(StopCase{"sigtstp", false}, StopCase{"ctrl_z", true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// ---- terminal sizes ----------------------------------------------------------------------

TEST_F(Reliability, SmallTerminalKeepsRunningAndLosesNothing) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    struct Size {
        int columns, rows;
    } sizes[] = {{79, 25}, {80, 24}, {30, 5}, {10, 1}};
    int top = 1;
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        tmux("resize-window -t e2e -x " + std::to_string(size.columns) + " -y " + std::to_string(size.rows));
        // The longest form of the notice that fits the width.
        std::string dimensions = std::to_string(size.columns) + "x" + std::to_string(size.rows);
        std::string notice = "80x25!";
        for (std::string form : {"lexivant needs 80x25; this is " + dimensions, "needs 80x25, is " + dimensions})
            if (form.size() <= static_cast<size_t>(size.columns)) {
                notice = form;
                break;
            }
        notice = notice.substr(0, size.columns);
        ASSERT_TRUE(wait_for_row(std::min(24, size.rows - 1), notice)) << whole_screen();
        // Keys go on working while the screen does not fit.
        send_hex("1b 5b 36 7e");  // PgDn
        top += 23;
        char line[16];
        snprintf(line, sizeof line, " Line %04d", top);
        if (size.rows > 1) {
            EXPECT_TRUE(wait_for_row(0, line)) << whole_screen();
        }
    }
    tmux("resize-window -t e2e -x 80 -y 25");
    char line[16];
    snprintf(line, sizeof line, " Line %04d", top);
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(row(0), line);
    snprintf(line, sizeof line, " Line %04d", top + 23);
    EXPECT_EQ(row(23), line);
    EXPECT_EQ(whole_screen().find("needs 80x25"), std::string::npos) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

TEST_F(Reliability, LargerTerminalShowsTheScreenAtItsTopLeft) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT", 120, 40);
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    std::vector<std::string> lines = screen();
    EXPECT_EQ(lines[0], " Line 0001");
    EXPECT_EQ(lines[23], " Line 0024");
    // The status line ends at column 79 (its last cell a blank).
    std::string status = lines[24];
    EXPECT_EQ(status.substr(status.size() - 3), "\u2588") << status;
    for (size_t r = 25; r < lines.size(); r++)
        EXPECT_EQ(lines[r], "") << "row " << r;
}

TEST_F(Reliability, WindowChangeRepaintsEverything) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    // Something else scribbles over the terminal; a window change repaints.
    std::string tty = pane_flag("#{pane_tty}");
    run_shell("printf '\\033[H\\033[2JSCRIBBLE' > " + shell_quote(tty));
    ASSERT_TRUE(wait_for_row(0, "SCRIBBLE")) << whole_screen();
    kill(program_pid(), SIGWINCH);
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    EXPECT_EQ(row(23), " Line 0024");
    EXPECT_EQ(row(24).substr(0, 9), "LINES.TXT");
}

// ---- without a terminal --------------------------------------------------------------------

TEST_F(Reliability, WithoutTerminalSaysSoAtOnceAndFails) {
    write_file("DOC.TXT", "text\r\n");
    // Input that is no terminal is the keyboard's no longer when there is
    // a controlling terminal to read keys from: these runs have none
    // (setsid). Output that is no terminal gets a copy of the document
    // (its own test, with the piped documents).
    struct Case {
        const char* name;
        const char* redirection;
    } cases[] = {
        {"input not a terminal", "< /dev/null"},
        {"input a pipe", "< DOC.TXT"},
    };
    std::string script = "stty -a > stty_before\n";
    for (const Case& c : cases)
        script += "start=$(date +%s%N); setsid " + product_command("DOC.TXT") + " " + c.redirection +
                  " 2> err.txt; status=$?; end=$(date +%s%N)\n"
                  "echo \"" +
                  c.name + ": $status $(( (end - start) / 1000000 ))ms $(cat err.txt)\" >> results\n";
    start_script(script + "stty -a > stty_after\necho DONE\n");
    ASSERT_TRUE(wait_for_text("DONE")) << whole_screen();
    std::stringstream results(read_file("results"));
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(results, line)) << c.name;
        SCOPED_TRACE(line);
        EXPECT_EQ(line.compare(0, strlen(c.name) + 4, std::string(c.name) + ": 1 "), 0);
        int ms = std::stoi(line.substr(strlen(c.name) + 4));
        EXPECT_LT(ms, 1000);
        EXPECT_NE(line.find("lexivant: needs a terminal on standard input and output"), std::string::npos);
    }
    EXPECT_EQ(read_file("out.txt"), "") << "nothing for a terminal went to the file";
    EXPECT_EQ(read_file("stty_before"), read_file("stty_after"));
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag}"), "0 0");
}

// A terminal that cannot place its cursor (terminfo has no cup for it) says
// so and ends at once, before anything is sent to it: such a terminal would
// print every escape sequence. A terminal that terminfo does not know is
// taken as an ANSI one, as before.
TEST(TerminalWithoutFullScreen, SaysSoAndEndsBeforeTouchingIt) {
    char directory[] = "/tmp/lexivant-dumb-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string dir = directory;
    std::ofstream(dir + "/DOC.TXT", std::ios::binary) << "Title\r\n body\r\n";
    std::ofstream(dir + "/nocup.src") << "nocup|a printing terminal,\n\tam, cols#80, bel=^G, cr=\\r, ind=\\n,\n";
    ASSERT_EQ(run_shell("tic -o " + shell_quote(dir + "/terminfo") + " " + shell_quote(dir + "/nocup.src") +
                        " 2>&1; printf %s $?"),
              "0");
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* message;  // on standard error; null: the reader starts
    } cases[] = {
        {"dumb", {"TERM=dumb"}, "lexivant: the terminal (TERM=dumb) cannot show a full screen\r\n"},
        {"an entry without cup",
         {"TERMINFO=" + dir + "/terminfo", "TERM=nocup"},
         "lexivant: the terminal (TERM=nocup) cannot show a full screen\r\n"},
        {"unknown to terminfo", {"TERM=no-such-terminal"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRun run = start_in_pty(dir, {"DOC.TXT"}, c.environment);
        ASSERT_GT(run.pid, 0);
        std::string output;
        int status = 0;
        if (c.message) {
            read_until(run.master, "full screen\r\n", &output, 3000);
            EXPECT_EQ(output, c.message) << "and nothing else";
            ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            struct termios modes;
            ASSERT_EQ(tcgetattr(run.slave, &modes), 0);
            EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO));
        } else {
            EXPECT_TRUE(read_until(run.master, "DOC.TXT", &output, 5000)) << output;
            EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
            kill(run.pid, SIGTERM);
            waitpid(run.pid, &status, 0);
        }
        close_pty(&run);
    }
    run_shell("rm -rf " + shell_quote(dir));
}

// ---- the preferences file --------------------------------------------------------------------

// Whatever lies in the file's place, the reader starts and ends as usual; a
// link is followed to the file it names, which gets the colours and keeps
// its access, and what is not a file is left as it is.
TEST_F(Reliability, AnyPreferencesFileStartsTheReader) {
    enum class Place { file, directory, read_only_file, link, fifo };
    const std::string defaults = "0\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1A";
    struct Case {
        const char* name;
        Place place;           // what lies in the file's place
        std::string contents;  // of the file, or of the file the link names
        std::string left;      // the file afterwards, or the file the link names; "" for no file
    } cases[] = {
        {"garbage", Place::file, std::string("blue\r\n\xFF\xFE\x00\x01\r\n", 12),
         "0\r\n0\r\n48\r\n8\r\n24\r\n\r\n\x1A"},
        {"huge", Place::file, std::string(20 * 1024 * 1024, '\n'), "0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\x1A"},
        {"a directory", Place::directory, "", ""},
        {"a read-only file", Place::read_only_file, "1\r\n", "1\r\n"},
        {"a link to another file", Place::link, "blue\n", defaults},
        {"a FIFO", Place::fifo, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_shell("rm -rf " + shell_quote(path("LEXIVANT.PRF")) + " " + shell_quote(path("stty_after")) + " " +
                  shell_quote(path("elsewhere")));
        write_file("DOC.TXT", "Title\r\n body\r\n");
        switch (c.place) {
        case Place::file: write_file("LEXIVANT.PRF", c.contents); break;
        case Place::directory: mkdir(path("LEXIVANT.PRF").c_str(), 0755); break;
        case Place::read_only_file:
            write_file("LEXIVANT.PRF", c.contents);
            chmod(path("LEXIVANT.PRF").c_str(), 0444);
            break;
        case Place::link:
            write_file("elsewhere", c.contents);
            chmod(path("elsewhere").c_str(), 0600);
            ASSERT_EQ(symlink(path("elsewhere").c_str(), path("LEXIVANT.PRF").c_str()), 0);
            break;
        case Place::fifo: ASSERT_EQ(mkfifo(path("LEXIVANT.PRF").c_str(), 0644), 0); break;
        }
        start("DOC.TXT");
        ASSERT_TRUE(wait_for_row(24, "DOC.TXT")) << whole_screen();
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        expect_terminal_given_back();
        struct stat info;
        ASSERT_EQ(lstat(path("LEXIVANT.PRF").c_str(), &info), 0);
        switch (c.place) {
        case Place::directory: EXPECT_TRUE(S_ISDIR(info.st_mode)); break;
        case Place::fifo: EXPECT_TRUE(S_ISFIFO(info.st_mode)); break;
        case Place::link:
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
            EXPECT_EQ(read_file("elsewhere"), c.left);
            ASSERT_EQ(stat(path("elsewhere").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            break;
        default: EXPECT_TRUE(S_ISREG(info.st_mode)); EXPECT_EQ(read_file("LEXIVANT.PRF"), c.left);
        }
        EXPECT_FALSE(exists("LEXIVANT.PR$"));
        next_server();
    }
}

}  // namespace
