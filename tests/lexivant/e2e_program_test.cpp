// End-to-end tests of the terminal backend: the real lexivant in a tmux pane,
// driven with the bytes a terminal sends and read back from the pane. Every
// case has its own tmux server (its own socket) and its own directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

class Lexivant : public TmuxCase {
protected:
    Lexivant() : TmuxCase("lexivant-e2e") {}

    // Starts lexivant with the arguments in a pane of the size. The shell
    // runs `before` first, records the terminal modes before and after, and
    // prints the exit status.
    void start(const std::string& arguments, const std::string& environment = "", int columns = 80, int rows = 25,
               const std::string& before = "true") {
        std::string command = "cd " + shell_quote(directory) + " && stty -a > stty_before; " + before + "; " +
                              product_command(arguments, environment) +
                              "; echo EXIT=$?; stty -a > stty_after; sleep 60";
        open_pane(command, columns, rows);
    }
};

TEST_F(Lexivant, ShowsFirstPageAndStatusLine) {
    write_file("SMALL.TXT", " first body line\r\n second body line\r\nA Title\r\n");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    EXPECT_EQ(row(0), "  first body line");
    EXPECT_EQ(row(1), "  second body line");
    EXPECT_EQ(row(2), " A Title");
    EXPECT_NE(row(24).find("\u2588Start\u2591"), std::string::npos) << row(24);
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}"), "1 1 1 0");
}

struct LookCase {
    const char* name;
    int column, row;
    int foreground, background;
};

TEST_F(Lexivant, ColoursOfTitleBodyAndStatusLine) {
    write_file("SMALL.TXT", "A Title\r\n body text\r\n");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    // PC colours mapped onto the terminal's; a 256-colour terminal gets
    // bright foregrounds as 90-97.
    const LookCase cases[] = {
        {"title 30h black on cyan", 1, 0, 30, 46},
        {"body 70h black on light grey", 2, 1, 30, 47},
        {"status line 1Fh bright white on blue", 0, 24, 97, 44},
    };
    for (const LookCase& c : cases) {
        CellLook look = look_at(c.column, c.row);
        EXPECT_EQ(look.foreground, c.foreground) << c.name;
        EXPECT_EQ(look.background, c.background) << c.name;
    }
}

TEST_F(Lexivant, MonochromeWhenNoColorIsSet) {
    write_file("SMALL.TXT", "A Title\r\n body text\r\n");
    start("SMALL.TXT", "NO_COLOR=1");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    // 70h shows reversed, the monochrome frame colour 0Ah bright, and no
    // cell has a colour of its own.
    EXPECT_TRUE(look_at(2, 1).reverse);
    EXPECT_TRUE(look_at(0, 24).bold);
    EXPECT_FALSE(look_at(0, 24).reverse);
    for (const std::vector<CellLook>& cells : cell_looks(screen(true)))
        for (const CellLook& look : cells)
            ASSERT_TRUE(look.foreground == 39 && look.background == 49) << whole_screen();
}

TEST_F(Lexivant, AsciiGlyphsOutsideUtf8Locale) {
    write_file("SMALL.TXT", "text\r\n");
    start("SMALL.TXT", "LC_ALL=C");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    std::string status = row(24);
    EXPECT_NE(status.find("Start"), std::string::npos) << status;
    for (unsigned char c : status)
        EXPECT_LT(c, 0x80) << status;
}

struct KeyCase {
    const char* name;
    const char* hex;       // the bytes the terminal sends
    const char* top_line;  // row 0 afterwards
};

class LexivantKeys : public Lexivant, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LexivantKeys, MovesThePage) {
    const KeyCase& key = GetParam();
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    ASSERT_EQ(row(0), " Line 0001");
    send_hex(key.hex);
    EXPECT_TRUE(wait_for_row(0, key.top_line)) << key.name << "\n" << whole_screen();
}

INSTANTIATE_TEST_SUITE_P(
    AsTerminalsSendThem, LexivantKeys,
    ::testing::Values(
        KeyCase{"xterm_down", "1b 5b 42", " Line 0002"}, KeyCase{"xterm_application_down", "1b 4f 42", " Line 0002"},
        KeyCase{"xterm_page_down", "1b 5b 36 7e", " Line 0024"}, KeyCase{"xterm_end", "1b 5b 46", " Line 0177"},
        KeyCase{"vt220_end", "1b 5b 34 7e", " Line 0177"}, KeyCase{"xterm_ctrl_end", "1b 5b 31 3b 35 46", " Line 0177"},
        KeyCase{"wheel_down_three_lines", "1b 5b 3c 36 35 3b 34 30 3b 31 30 4d", " Line 0004"},
        KeyCase{"page_down_then_wheel_up_three_lines", "1b 5b 36 7e 1b 5b 3c 36 34 3b 34 30 3b 31 30 4d", " Line 0021"},
        KeyCase{"x10_wheel_down", "1b 5b 4d 61 48 2a", " Line 0004"},
        KeyCase{"left_click_page_down_zone", "1b 5b 3c 30 3b 38 30 3b 32 30 4d 1b 5b 3c 30 3b 38 30 3b 32 30 6d",
                " Line 0024"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Lexivant, PastedTextIsTextWhateverItHolds) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    // Find, then a paste of "Line 0050" with an ESC (which would close Find)
    // and a Ctrl-C (which would end the reader) inside it.
    send_hex("66");
    ASSERT_TRUE(wait_for_row(24, "Find:")) << whole_screen();
    send_hex("1b 5b 32 30 30 7e 4c 69 1b 6e 65 03 20 30 30 35 30 1b 5b 32 30 31 7e");
    ASSERT_TRUE(wait_for_row(24, "Find: Line 0050 ")) << whole_screen();
    send_hex("0d");
    ASSERT_TRUE(wait_for_row(0, " Line 0050")) << whole_screen();
    EXPECT_EQ(whole_screen().find("EXIT="), std::string::npos);
}

TEST_F(Lexivant, PasteWithoutItsEndLetsTheKeysAfterItWork) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    // A paste's start marker and text, and no end marker; a while later
    // Down and then Esc are typed.
    send_hex("1b 5b 32 30 30 7e 78 79 7a");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

TEST_F(Lexivant, ClicksOutsideTheScreenOnALargerTerminalDoNothing) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT", "", 200, 60);
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    // Left clicks (press and release, SGR, 1-based) right of the page-down
    // zone, right of the status line's Start and End, below the scroll bar,
    // and at the far corner.
    std::string clicks;
    for (const char* place : {"81;20", "150;20", "81;25", "70;40", "200;60"})
        clicks += std::string("\x1b[<0;") + place + "M\x1b[<0;" + place + "m";
    send_bytes(clicks);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(row(0), " Line 0001") << whole_screen();
    EXPECT_NE(row(24).find("\u2588Start"), std::string::npos) << row(24);
    // Inside, the page-down zone pages.
    send_hex("1b 5b 3c 30 3b 38 30 3b 32 30 4d 1b 5b 3c 30 3b 38 30 3b 32 30 6d");
    EXPECT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
    // A press held on the line-down arrow, dragged out and let go outside:
    // the lines stop coming.
    send_bytes("\x1b[<0;80;14M");
    ASSERT_TRUE(wait_for([&] { return row(0) != " Line 0024"; })) << whole_screen();
    send_bytes("\x1b[<32;150;14M\x1b[<0;150;14m");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string stopped = row(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(row(0), stopped) << "the button is up";
}

TEST_F(Lexivant, PointerFollowsTheMouse) {
    std::string body;
    for (int i = 0; i < 30; i++)
        body += " body line\r\n";
    write_file("BODY.TXT", body);
    start("BODY.TXT");
    ASSERT_TRUE(wait_for_row(24, "BODY.TXT")) << whole_screen();
    // The default pointer inverts the cell's colours: black on light grey
    // becomes light grey on black. It starts at column 39, row 11.
    ASSERT_TRUE(wait_for([&] { return look_at(39, 11).foreground == 37; })) << whole_screen();
    send_hex("1b 5b 3c 33 35 3b 34 3b 36 4d");  // motion to column 3, row 5
    EXPECT_TRUE(wait_for([&] { return look_at(3, 5).foreground == 37 && look_at(3, 5).background == 40; }));
    EXPECT_EQ(look_at(39, 11).foreground, 30);
    EXPECT_EQ(look_at(39, 11).background, 47);
}

TEST_F(Lexivant, ProgramRunsInNormalModeAndThePageComesBack) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT 'stty -a > during; echo ran > ran'");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    send_hex("1b 5b 36 7e");  // PgDn, so the page that comes back is not the first
    ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
    send_hex("1b 5b 31 37 7e");  // F6
    ASSERT_TRUE(wait_for([&] { return read_file("ran") == "ran\n"; }));
    EXPECT_EQ(read_file("during"), read_file("stty_before"));
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(row(0), " Line 0024");
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag}"), "1 1 0");
    send_hex("1b 5b 42");  // keys still work
    EXPECT_TRUE(wait_for_row(0, " Line 0025")) << whole_screen();
}

// Commands that start like the interpreter's own are the user's, for the
// shell as written: the shell's cd and echo are its own, and the reader
// stays in the directory it started in (its preferences land there). The
// word COMMAND starts SHELL.
TEST_F(Lexivant, F6CommandsGoToTheShellAsWritten) {
    struct {
        const char* command;
        const char* made;  // the file the command makes, relative to the start directory
    } cases[] = {
        {"cd sub && touch made", "sub/made"},
        {"echo x; touch y", "y"},
        {"COMMAND", "shell-ran"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        run_shell("rm -rf " + shell_quote(directory) + "/*");
        ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
        write_file("shell.sh", "#!/bin/sh\ntouch shell-ran\n");
        chmod(path("shell.sh").c_str(), 0755);
        write_file("SMALL.TXT", "text\r\n");
        start("SMALL.TXT " + shell_quote(c.command), "SHELL=" + shell_quote(path("shell.sh")), 80, 25, "unset COMSPEC");
        ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
        send_hex("1b 5b 31 37 7e");  // F6
        EXPECT_TRUE(wait_for([&] { return exists(c.made); })) << whole_screen();
        ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        EXPECT_TRUE(exists("LEXIVANT.PRF"));
        EXPECT_FALSE(exists("sub/LEXIVANT.PRF"));
        next_server();
    }
}

TEST_F(Lexivant, EscapeClosesAndGivesTheScreenBack) {
    write_file("SMALL.TXT", "text\r\n");
    start("SMALL.TXT", "", 80, 25, "echo BEFORE-MARKER");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    send_hex("1b");
    EXPECT_TRUE(wait_for_text("...Please Wait")) << whole_screen();
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(row(0), "BEFORE-MARKER");
    EXPECT_EQ(row(1), "EXIT=0");
    expect_terminal_given_back();
    EXPECT_FALSE(read_file("LEXIVANT.PRF").empty());
}

// Standard error, which gets the reason, goes to a file here: on the
// terminal its line would come first, at row 23.
TEST_F(Lexivant, RefusedNameLeavesMessageAndPromptAtRow23) {
    write_file("PROG.EXE", "just text\r\n");
    start("PROG.EXE 2> errors.txt");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(row(0), "Can't Load:");
    EXPECT_EQ(row(23).substr(0, 29), std::string(23, ' ') + "EXIT=0") << whole_screen();
    expect_terminal_given_back();
    EXPECT_EQ(read_file("errors.txt"), "lexivant: PROG.EXE: a program file, not a document\n");
}

TEST_F(Lexivant, CtrlCEndsWithStatusZeroAndLastPicture) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT", "", 80, 25, "echo BEFORE-THE-READER");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    send_hex("03");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    // The last picture is the user's own screen, as before the reader
    // started, and the shell goes on under it: no page is left over it.
    EXPECT_EQ(row(0), "BEFORE-THE-READER") << whole_screen();
    EXPECT_EQ(row(1), "EXIT=0") << whole_screen();
    EXPECT_EQ(whole_screen().find("Line 0002"), std::string::npos) << whole_screen();
    expect_terminal_given_back();
}

struct SignalCase {
    const char* name;
    int signal_number;
};

// A case in a failure message: its name.
void PrintTo(const SignalCase& signal_case, std::ostream* out) {
    *out << signal_case.name;
}

class LexivantSignals : public Lexivant, public ::testing::WithParamInterface<SignalCase> {};

// Every signal whose default action ends the process: the terminal is given
// back (input modes, the main screen, mouse reports, autowrap, the cursor,
// and bracketed paste off: text pasted into the shell afterwards comes
// without paste markers), then the signal ends the program, except SIGINT,
// the DOS break, which ends it with status 0.
TEST_P(LexivantSignals, GiveTheTerminalBack) {
    const SignalCase& signal_case = GetParam();
    write_file("LINES.TXT", numbered_lines(50));
    open_pane("cd " + shell_quote(directory) + " && ulimit -c 0; stty -a > stty_before; " +
                  product_command("LINES.TXT") + "; echo EXIT=$?; stty -a > stty_after; echo READY; cat -v > typed",
              80, 25);
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, signal_case.signal_number);
    int status = signal_case.signal_number == SIGINT ? 0 : 128 + signal_case.signal_number;
    ASSERT_TRUE(wait_for_text("EXIT=" + std::to_string(status))) << whole_screen();
    expect_terminal_given_back();
    ASSERT_TRUE(wait_for_text("READY")) << whole_screen();
    tmux("set-buffer -b typed P");
    tmux("paste-buffer -p -d -b typed -t e2e");
    send_hex("0d");
    ASSERT_TRUE(wait_for([&] { return !read_file("typed").empty(); }));
    EXPECT_EQ(read_file("typed"), "P\n") << "pasted without markers";
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, LexivantSignals,
    ::testing::Values(SignalCase{"interrupt", SIGINT}, SignalCase{"terminate", SIGTERM}, SignalCase{"hang_up", SIGHUP},
                      SignalCase{"quit", SIGQUIT}, SignalCase{"user_1", SIGUSR1}, SignalCase{"user_2", SIGUSR2},
                      SignalCase{"alarm", SIGALRM}, SignalCase{"virtual_alarm", SIGVTALRM},
                      SignalCase{"profiling", SIGPROF}, SignalCase{"io", SIGIO}, SignalCase{"power", SIGPWR},
                      SignalCase{"stack_fault", SIGSTKFLT}, SignalCase{"real_time_first", SIGRTMIN},
                      SignalCase{"real_time_last", SIGRTMAX}, SignalCase{"segmentation_fault", SIGSEGV},
                      SignalCase{"bus_error", SIGBUS}, SignalCase{"floating_point", SIGFPE},
                      SignalCase{"illegal_instruction", SIGILL}, SignalCase{"abort", SIGABRT},
                      SignalCase{"bad_system_call", SIGSYS}, SignalCase{"trap", SIGTRAP},
                      SignalCase{"processor_time_limit", SIGXCPU}, SignalCase{"file_size_limit", SIGXFSZ}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(Lexivant, StopLeavesFullScreenAndContinueComesBack) {
    write_file("LINES.TXT", numbered_lines(200));
    std::string command = "cd " + shell_quote(directory) + " && env PS1='$ ' bash --norc --noprofile -i";
    open_pane(command, 80, 25);
    ASSERT_TRUE(wait_for_text("$")) << whole_screen();
    tmux("send-keys -t e2e " + shell_quote(product_command("LINES.TXT")) + " Enter");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    ASSERT_TRUE(wait_for_text("Stopped")) << whole_screen();
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag} #{cursor_flag}"), "0 0 1 1");
    tmux("send-keys -t e2e fg Enter");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{wrap_flag}"), "1 1 0");
    send_hex("1b 5b 42");
    EXPECT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
}

TEST_F(Lexivant, SmallTerminalShowsNoticeUntilResized) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT", "", 40, 10);
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    EXPECT_EQ(row(9), "lexivant needs 80x25; this is 40x10") << whole_screen();
    tmux("resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(row(0), " Line 0001");
    EXPECT_EQ(whole_screen().find("needs 80x25"), std::string::npos) << whole_screen();
}

TEST_F(Lexivant, OneLineScrollSendsLittle) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    std::string log = directory + "/output.log";
    tmux("pipe-pane -o -t e2e " + shell_quote("cat > " + shell_quote(log)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    tmux("pipe-pane -t e2e");
    std::string sent = read_file("output.log");
    // The page rows are the terminal's scroll region from the start, so the
    // scroll is one short sequence: a scroll by count, or a line feed at the
    // region's bottom margin (row 24) from where the new line starts.
    size_t to_row_24 = sent.find("\x1b[24;");
    size_t move_end = to_row_24 == std::string::npos ? std::string::npos : sent.find('H', to_row_24);
    bool margin_line_feed = move_end != std::string::npos && sent.compare(move_end + 1, 1, "\n") == 0;
    EXPECT_TRUE(sent.find("\x1b[S") != std::string::npos || sent.find("\x1b[1S") != std::string::npos ||
                margin_line_feed)
        << sent;
    // A repaint of the 24 page rows would be well over 2000 bytes.
    EXPECT_LT(sent.size(), 400u) << sent;
}

TEST_F(Lexivant, IdleUsesAlmostNoProcessorTime) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    // Fields 14 and 15 of /proc/<pid>/stat: user and system time.
    auto cpu_ticks = [&] {
        std::vector<std::string> fields = process_stat_fields(pid);
        EXPECT_GE(fields.size(), 13u) << "no /proc/" << pid << "/stat";
        return fields.size() < 13 ? 0L : std::stol(fields[11]) + std::stol(fields[12]);
    };
    long before = cpu_ticks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long used = cpu_ticks() - before;
    // A busy wait would use about 2 s; allow a tenth of that.
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 5) << used << " ticks";
}

TEST_F(Lexivant, ChangedColourIsKeptForTheNextStart) {
    write_file("SMALL.TXT", "A Title\r\n body text\r\n");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    // F7, one step right on the text body colour (70h -> 71h), Esc accepts,
    // Esc quits.
    send_hex("1b 5b 31 38 7e");
    ASSERT_TRUE(wait_for_text("Select Colour:")) << whole_screen();
    send_hex("1b 5b 43");
    send_hex("1b");
    ASSERT_TRUE(wait_for([&] { return whole_screen().find("Select Colour:") == std::string::npos; }));
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(read_file("LEXIVANT.PRF"), std::string("113\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1a"));

    tmux("kill-session -t e2e");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    CellLook body = look_at(2, 1);
    EXPECT_EQ(body.foreground, 34) << "71h: blue on light grey";
    EXPECT_EQ(body.background, 47);
}

// An end by a signal or Ctrl-C keeps a colour chosen in this run (closing
// the window is such an end); without a change the file is not written.
// Ctrl-C while the closing box shows changes nothing: the normal end goes
// on, gives the screen back and writes the file.
struct SignalEndCase {
    const char* name;
    int signal_number;    // sent with kill; 0 for Ctrl-C typed
    bool change_colour;   // F7, one step right on the text body colour, Esc
    bool in_closing_box;  // Esc first, the end while the closing box shows
    const char* exit_text;
    const char* file;  // LEXIVANT.PRF afterwards; "" for none
};

class LexivantSignalEnds : public Lexivant, public ::testing::WithParamInterface<SignalEndCase> {};

TEST_P(LexivantSignalEnds, KeepAChangedColour) {
    const SignalEndCase& c = GetParam();
    write_file("SMALL.TXT", "A Title\r\n body text\r\n");
    start("SMALL.TXT", "", 80, 25, "echo BEFORE-MARKER");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    if (c.change_colour) {
        send_hex("1b 5b 31 38 7e");
        ASSERT_TRUE(wait_for_text("Select Colour:")) << whole_screen();
        send_hex("1b 5b 43");
        send_hex("1b");
        ASSERT_TRUE(wait_for([&] { return whole_screen().find("Select Colour:") == std::string::npos; }));
    }
    if (c.in_closing_box) {
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("...Please Wait")) << whole_screen();
    }
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    if (c.signal_number)
        kill(pid, c.signal_number);
    else
        send_hex("03");
    ASSERT_TRUE(wait_for_text(c.exit_text)) << whole_screen();
    expect_terminal_given_back();
    if (c.file[0]) {
        EXPECT_EQ(read_file("LEXIVANT.PRF"), c.file);
    } else {
        EXPECT_FALSE(exists("LEXIVANT.PRF"));
    }
    if (c.in_closing_box) {
        EXPECT_EQ(row(0), "BEFORE-MARKER") << "the screen as it was before";
    }
}

// Closing the terminal window ends the reader; the colour chosen stays.
TEST_F(Lexivant, ClosedWindowKeepsAChangedColour) {
    write_file("SMALL.TXT", "A Title\r\n body text\r\n");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    send_hex("1b 5b 31 38 7e 1b 5b 43 1b");  // F7, Right, Esc
    ASSERT_TRUE(wait_for([&] { return look_at(2, 1).foreground == 34; })) << "71h: blue on light grey";
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    tmux("kill-server");
    EXPECT_TRUE(wait_for([&] { return process_stat_fields(pid).empty(); }));
    EXPECT_EQ(read_file("LEXIVANT.PRF"), "113\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1a");
}

const char* const changed_file = "113\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1a";
const char* const default_file = "112\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1a";

INSTANTIATE_TEST_SUITE_P(
    Ends, LexivantSignalEnds,
    ::testing::Values(SignalEndCase{"terminate", SIGTERM, true, false, "EXIT=143", changed_file},
                      SignalEndCase{"hang_up", SIGHUP, true, false, "EXIT=129", changed_file},
                      SignalEndCase{"interrupt", SIGINT, true, false, "EXIT=0", changed_file},
                      SignalEndCase{"ctrl_c", 0, true, false, "EXIT=0", changed_file},
                      SignalEndCase{"quit_asks_for_a_dump_and_nothing_else", SIGQUIT, true, false, "EXIT=131", ""},
                      SignalEndCase{"terminate_unchanged", SIGTERM, false, false, "EXIT=143", ""},
                      SignalEndCase{"ctrl_c_unchanged", 0, false, false, "EXIT=0", ""},
                      SignalEndCase{"ctrl_c_in_closing_box", 0, false, true, "EXIT=0", default_file}),
    [](const ::testing::TestParamInfo<SignalEndCase>& info) { return std::string(info.param.name); });

TEST_F(Lexivant, TraceTellsWhatWasReadDecodedDroppedAndWritten) {
    write_file("LINES.TXT", numbered_lines(200));
    write_file("trace.log", "earlier line\n");
    start("LINES.TXT", "LEXIVANT_TRACE=trace.log");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    // Down; a click on the page-down zone (column 80, row 20); a sequence
    // no key has; Esc.
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    send_hex("1b 5b 3c 30 3b 38 30 3b 32 30 4d 1b 5b 3c 30 3b 38 30 3b 32 30 6d");
    ASSERT_TRUE(wait_for_row(0, " Line 0025")) << whole_screen();
    send_hex("1b 5b 39 39 7e");
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();

    std::vector<std::string> lines = lines_of(read_file("trace.log"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "earlier line") << "the trace is appended to";
    // These lines come in this order, with others (frames) between them.
    const char* expected[] = {
        "read 1b5b42",
        "key 00 50",
        "read 1b5b3c303b38303b32304d1b5b3c303b38303b32306d",
        "mouse press left 79 19",
        "mouse release left 79 19",
        "drop 1b5b39397e",
        "quiet",
        "key 1B",
    };
    size_t at = 1;
    for (const char* line : expected) {
        while (at < lines.size() && lines[at] != line)
            at++;
        EXPECT_LT(at, lines.size()) << "no line \"" << line << "\" in its place";
    }
    const std::regex grammar(
        "read [0-9a-f]+|drop [0-9a-f]+|key [0-9A-F]{2}( [0-9A-F]{2})?|"
        "mouse (press|release|motion) (left|middle|right|none) [0-9]+ [0-9]+|paste (begin|end)|quiet|frame "
        "[1-9][0-9]*");
    int frames = 0;
    for (size_t i = 1; i < lines.size(); i++) {
        EXPECT_TRUE(std::regex_match(lines[i], grammar)) << lines[i];
        frames += lines[i].compare(0, 6, "frame ") == 0;
    }
    EXPECT_GE(frames, 3) << "the first page, the line down, the page down";
}

TEST_F(Lexivant, TraceThatCannotBeWrittenChangesNothing) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT", "LEXIVANT_TRACE=no/such/directory/trace.log");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
    EXPECT_FALSE(exists("no"));
}

// Output that is no terminal gets the document: SMALL.TXT is none here, so
// that fails with its own message and status.
TEST(LexivantWithoutTerminal, SaysSoAndFails) {
    std::string command = shell_quote(product) + " SMALL.TXT < /dev/null 2>&1 >/dev/null; echo status=$?";
    std::string output = run_shell(command);
    EXPECT_NE(output.find("lexivant: SMALL.TXT: cannot be read"), std::string::npos) << output;
    EXPECT_NE(output.find("status=1"), std::string::npos) << output;
    EXPECT_NE(output.find("status=1"), std::string::npos) << output;
}

}  // namespace
