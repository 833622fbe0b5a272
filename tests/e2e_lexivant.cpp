// End-to-end tests of the terminal backend: the real lexivant in a tmux pane,
// driven with the bytes a terminal sends and read back from the pane. Every
// case has its own tmux server (its own socket) and its own directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// PRODUCT_DIR must be a string literal given by the build, because the compiler joins it to the
// name that follows.
const std::string product = PRODUCT_DIR "/lexivant";

// The text quoted for /bin/sh.
std::string shell_quote(const std::string& text) {
    // Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds
    // an escaped quote and opens a new string: it's becomes 'it'\''s'. Empty text becomes '',
    // still one argument. Quoting can be nested, once for each shell that will read the text.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs a shell command and returns its standard output.
std::string run_shell(const std::string& command) {
    std::string output;
    // The command's exit status is dropped and a failed popen gives empty text, so callers judge a
    // command by its output.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // pclose waits for the command, so whatever it did is done when run_shell returns.
    pclose(pipe);
    return output;
}

// Lines numbered "Line 0001" and up, each a title (it starts at the margin).
std::string numbered_lines(int count) {
    std::string text;
    char line[32];
    for (int i = 1; i <= count; i++) {
        // DOS line ends. Four digits keep the lines equally long up to 9999, so a test can tell
        // the page's position from the number in row 0.
        snprintf(line, sizeof line, "Line %04d\r\n", i);
        text += line;
    }
    return text;
}

// The look of one cell as the pane shows it (SGR colour codes: 39 and 49
// are the terminal's defaults).
struct CellLook {
    // These defaults are the state after SGR 0, and apply_sgr resets by assigning a fresh
    // CellLook. Colours are kept as the SGR codes themselves, so bright ones stay distinct: 97,
    // not 37 with bold.
    int foreground = 39;
    int background = 49;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

// Applies one SGR sequence's parameters to the current look.
void apply_sgr(const std::string& parameters, CellLook* look) {
    std::vector<int> numbers;
    std::stringstream stream(parameters);
    std::string number;
    while (std::getline(stream, number, ';'))
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
    // A sequence without parameters, ESC [ m, means reset, the same as a single 0.
    if (numbers.empty())
        numbers.push_back(0);
    // The numbers apply from left to right, so 0;7 clears the look and then reverses it. The
    // extended colours after 38 or 48 are skipped whole and leave the look unchanged: 5 and an
    // index take two more numbers, 2 and three components take four. Without the skip, the index
    // in 38;5;1 would be read as bold.
    for (size_t i = 0; i < numbers.size(); i++) {
        int n = numbers[i];
        if (n == 0)
            *look = CellLook();
        else if (n == 1)
            look->bold = true;
        else if (n == 4)
            look->underline = true;
        else if (n == 7)
            look->reverse = true;
        else if (n == 22)
            look->bold = false;
        else if (n == 24)
            look->underline = false;
        else if (n == 27)
            look->reverse = false;
        else if ((n >= 30 && n <= 37) || n == 39 || (n >= 90 && n <= 97))
            look->foreground = n;
        else if ((n >= 40 && n <= 47) || n == 49 || (n >= 100 && n <= 107))
            look->background = n;
        else if (n == 38 || n == 48)
            i += (i + 1 < numbers.size() && numbers[i + 1] == 5) ? 2 : 4;
    }
}

// The looks of the cells of a pane captured with escapes (capture-pane -e
// carries the SGR state from line to line), by row and column.
std::vector<std::vector<CellLook>> cell_looks(const std::vector<std::string>& lines) {
    std::vector<std::vector<CellLook>> rows;
    // Declared outside the loop over the lines, since a line that begins in the colours of the one
    // before carries no sequence of its own for them.
    CellLook look;
    for (const std::string& line : lines) {
        std::vector<CellLook> cells;
        for (size_t i = 0; i < line.size(); i++) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
                // The first byte that is not a parameter ends the sequence. For ESC [ 0;30;46 m
                // the text handed to apply_sgr is 0;30;46. Sequences that end in another letter
                // are passed over and add no cell.
                size_t end = line.find_first_not_of("0123456789;:?", i + 2);
                if (end == std::string::npos)
                    break;
                if (line[end] == 'm')
                    apply_sgr(line.substr(i + 2, end - i - 2), &look);
                // The loop's own increment then steps past the final byte, which would otherwise
                // count as a cell.
                i = end;
            } else if ((c & 0xC0) != 0x80) {
                // Bytes of the form 10xxxxxx continue a character and add nothing: the full block,
                // E2 96 88, gives one cell, so the index in the row is the column as long as each
                // character is one column wide.
                cells.push_back(look);  // a character (the first byte of its UTF-8 form)
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

// A case writes its files, calls start, waits for the picture, sends bytes and looks at the pane
// again. The program runs on its own time, so a test must wait for a sign of each change before it
// reads the screen. The tmux session is named e2e, and the helpers address it by that name.
class Lexivant : public ::testing::Test {
protected:
    std::string socket;     // this case's tmux server
    std::string directory;  // the program's current directory

    void SetUp() override {
        char pattern[] = "/tmp/lexivant-e2e-XXXXXX";
        // mkdtemp writes the chosen name over the X's, which is why the pattern is a local array
        // and not a constant.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // The process id and the six random characters of the directory keep the servers apart
        // when several cases or test programs run at once.
        socket = "lexivant-e2e-" + std::to_string(getpid()) + "-" + directory.substr(directory.size() - 6);
    }

    void TearDown() override {
        // The server goes first, because the shell in the pane may still be in its closing sleep
        // with this directory as its current one.
        tmux("kill-server");
        run_shell("rm -rf " + shell_quote(directory));
    }

    // Runs tmux on this case's server.
    std::string tmux(const std::string& arguments) {
        // The arguments go into the command as they are, so callers quote them for the shell.
        // Error output is dropped; a call that fails gives empty text, which the polling helpers
        // take as not there yet.
        return run_shell("tmux -L " + socket + " " + arguments + " 2>/dev/null");
    }

    void write_file(const std::string& name, const std::string& bytes) {
        // Binary mode keeps CR LF as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the program starts.
        std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
    }

    std::string read_file(const std::string& name) {
        // A file that does not exist reads as empty text, so a test can poll for a file that the
        // pane has yet to write.
        std::ifstream file(directory + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Starts lexivant with the arguments in a pane of the size. The shell
    // runs `before` first, records the terminal modes before and after, and
    // prints the exit status.
    void start(const std::string& arguments, const std::string& environment = "", int columns = 80, int rows = 25,
               const std::string& before = "true") {
        // The caller's environment follows TERM and LC_ALL, so its value wins when it names one of
        // them again. The arguments are not quoted here and the pane's shell splits them, so a
        // caller quotes an argument with spaces itself. The final sleep keeps the pane open; when
        // its command ended, tmux would close it and the exit text could not be read.
        std::string command = "cd " + shell_quote(directory) + " && stty -a > stty_before; " + before +
                              "; env TERM=xterm-256color LC_ALL=C.UTF-8 " + environment + " " + shell_quote(product) +
                              " " + arguments + "; echo EXIT=$?; stty -a > stty_after; sleep 60";
        // The empty configuration keeps the user's tmux settings out, and -d needs no terminal of
        // the test's own. The command is quoted once more because the shell of run_shell reads it
        // before the pane's shell does.
        tmux("-f /dev/null new-session -d -s e2e -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
             shell_quote(command));
    }

    std::vector<std::string> screen(bool escapes = false) {
        // With escapes, -N keeps the spaces at the ends of lines, whose colours matter to look_at.
        // Without it tmux trims them, so expected rows are written without trailing spaces.
        std::string text = tmux(std::string("capture-pane -p ") + (escapes ? "-e -N " : "") + "-t e2e");
        std::vector<std::string> lines;
        std::stringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
            lines.push_back(line);
        return lines;
    }

    std::string row(int number, bool escapes = false) {
        std::vector<std::string> lines = screen(escapes);
        // Rows count from 0. A row the pane does not have reads as empty, which lets a test wait
        // for row 24 while the pane is still smaller or not there.
        return number < static_cast<int>(lines.size()) ? lines[number] : "";
    }

    // The look of a cell (column, row) of the pane.
    CellLook look_at(int column, int number) {
        // Each call captures the whole pane anew. A cell that is not there has the default look,
        // 39 on 49, which differs from the colours the tests wait for.
        std::vector<std::vector<CellLook>> looks = cell_looks(screen(true));
        if (number >= static_cast<int>(looks.size()) || column >= static_cast<int>(looks[number].size()))
            return CellLook();
        return looks[number][column];
    }

    std::string whole_screen() {
        std::string text;
        for (const std::string& line : screen())
            text += line + "\n";
        return text;
    }

    // Polls until the condition holds (10 s at most).
    bool wait_for(const std::function<bool()>& condition) {
        // The steady clock is not moved by changes of the system time. The result comes back as
        // soon as the condition holds, so the limit costs time just in a failing test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool wait_for_text(const std::string& text) {
        // The rows are joined by newlines, so text that wraps from one row to the next is not
        // found.
        return wait_for([&] { return whole_screen().find(text) != std::string::npos; });
    }

    bool wait_for_row(int number, const std::string& prefix) {
        // Only the start of the row is compared, so the rest of the status line is free to change.
        // The tests take the file name in row 24 as the sign that the page has been drawn.
        return wait_for([&] { return row(number).compare(0, prefix.size(), prefix) == 0; });
    }

    // Sends bytes to the program as the terminal would, in hex ("1b 5b 42").
    void send_hex(const std::string& hex) {
        // All bytes go in one tmux call, so an escape sequence arrives together and is not taken
        // for a lone Esc followed by letters.
        tmux("send-keys -t e2e -H " + hex);
    }

    std::string pane_flag(const std::string& format) {
        std::string value = tmux("display -p -t e2e " + shell_quote(format));
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    // The pid of the program (the child of the pane's shell).
    int program_pid() {
        // Linux lists a process's children here, and the first one is taken. The env in front of
        // the program replaces itself with it, so the pid is the program's own. The result stays 0
        // when there is no child.
        std::string shell = pane_flag("#{pane_pid}");
        std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
        int pid = 0;
        children >> pid;
        return pid;
    }

    // The terminal is as the program found it: same modes, main screen,
    // mouse reports off, autowrap on, cursor shown.
    void expect_terminal_given_back() {
        // The shell prints EXIT= before it records the modes, so seeing that text is not enough
        // and the file itself is awaited.
        ASSERT_TRUE(wait_for([&] { return !read_file("stty_after").empty(); }));
        EXPECT_EQ(read_file("stty_before"), read_file("stty_after"));
        EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag} #{cursor_flag}"),
                  "0 0 0 1 1");
    }
};

// The page starts text in column 1. A body line that begins with a space therefore shows two, and
// a title one. The flags at the end are the running state, which expect_terminal_given_back wants
// undone.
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

// The low half of an attribute is the foreground and the high half the background. PC colours and
// SGR colours swap red and blue: cyan is 3 on the PC and 6 in SGR, so 30h gives 30 on 46. In 1Fh,
// foreground 15 is bright white, 97, and background 1 is blue, 44.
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
    // Every cell is checked, and the assertion stops at the first bad one instead of reporting
    // each.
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
    // The characters must be unsigned here: as signed ones, bytes from 80h up would be negative
    // and pass the comparison.
    for (unsigned char c : status)
        EXPECT_LT(c, 0x80) << status;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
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

// Several forms of one key stand side by side because terminals and their modes differ in what
// they send. The click holds both press and release. Mouse reports count columns and rows from 1,
// while look_at counts from 0.
INSTANTIATE_TEST_SUITE_P(
    AsTerminalsSendThem, LexivantKeys,
    ::testing::Values(KeyCase{"xterm_down", "1b 5b 42", " Line 0002"},
                      KeyCase{"xterm_application_down", "1b 4f 42", " Line 0002"},
                      KeyCase{"xterm_page_down", "1b 5b 36 7e", " Line 0024"},
                      KeyCase{"xterm_end", "1b 5b 46", " Line 0177"}, KeyCase{"vt220_end", "1b 5b 34 7e", " Line 0177"},
                      KeyCase{"xterm_ctrl_end", "1b 5b 31 3b 35 46", " Line 0177"},
                      KeyCase{"wheel_down_three_lines", "1b 5b 3c 36 35 3b 34 30 3b 31 30 4d", " Line 0004"},
                      KeyCase{"left_click_page_down_zone",
                              "1b 5b 3c 30 3b 38 30 3b 32 30 4d 1b 5b 3c 30 3b 38 30 3b 32 30 6d", " Line 0024"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Lexivant, PointerFollowsTheMouse) {
    // Thirty body lines fill all 24 page rows, so both cells looked at below have the body colours
    // when the pointer is elsewhere.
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
    // The cell the pointer left must have its own colours again, not stay inverted.
    EXPECT_EQ(look_at(39, 11).foreground, 30);
    EXPECT_EQ(look_at(39, 11).background, 47);
}

TEST_F(Lexivant, ProgramRunsInNormalModeAndThePageComesBack) {
    write_file("LINES.TXT", numbered_lines(200));
    // The inner quotes make the command one argument. It writes ran last, so once that file has
    // its text, during is complete and can be compared.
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

TEST_F(Lexivant, EscapeClosesAndGivesTheScreenBack) {
    write_file("SMALL.TXT", "text\r\n");
    start("SMALL.TXT", "", 80, 25, "echo BEFORE-MARKER");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    // A lone Esc is also the first byte of every key sequence, so it is sent by itself with
    // nothing after it.
    send_hex("1b");
    EXPECT_TRUE(wait_for_text("...Please Wait")) << whole_screen();
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    // The marker was printed before the program started. Finding it in row 0 with the exit text
    // right below shows that the old screen and the cursor's place both came back.
    EXPECT_EQ(row(0), "BEFORE-MARKER");
    EXPECT_EQ(row(1), "EXIT=0");
    expect_terminal_given_back();
    EXPECT_FALSE(read_file("LEXIVANT.PRF").empty());
}

TEST_F(Lexivant, RefusedNameLeavesMessageAndPromptAtRow23) {
    // The contents are plain text, so the refusal does not come from the bytes in the file.
    write_file("PROG.EXE", "just text\r\n");
    start("PROG.EXE");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(row(0), "Can't Load:");
    // The program leaves the cursor at column 23 of row 23, where the shell's output goes on: 23
    // spaces and the 6 characters of EXIT=0 make the 29 compared.
    EXPECT_EQ(row(23).substr(0, 29), std::string(23, ' ') + "EXIT=0") << whole_screen();
    expect_terminal_given_back();
}

TEST_F(Lexivant, CtrlCEndsWithStatusZeroAndLastPicture) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    send_hex("03");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    // The page stays on the normal screen; the program left its cursor at
    // the top left, where the shell goes on.
    EXPECT_EQ(row(1), " Line 0002");
    EXPECT_EQ(row(24).substr(0, 9), "LINES.TXT");
    expect_terminal_given_back();
}

// The shell reports an end by signal as 128 plus its number: 15 gives 143, 1 gives 129 and 11
// gives 139. An interrupt is a normal end with status 0.
struct SignalCase {
    const char* name;
    int signal_number;
    const char* exit_text;  // what the shell prints afterwards
};

class LexivantSignals : public Lexivant, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(LexivantSignals, GiveTheTerminalBack) {
    const SignalCase& signal_case = GetParam();
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    // This must hold before the kill, since a pid of 0 would send the signal to the test's own
    // process group.
    ASSERT_GT(pid, 0);
    kill(pid, signal_case.signal_number);
    ASSERT_TRUE(wait_for_text(signal_case.exit_text)) << signal_case.name << "\n" << whole_screen();
    expect_terminal_given_back();
}

INSTANTIATE_TEST_SUITE_P(Ends, LexivantSignals,
                         ::testing::Values(SignalCase{"interrupt", SIGINT, "EXIT=0"},
                                           SignalCase{"terminate", SIGTERM, "EXIT=143"},
                                           SignalCase{"hang_up", SIGHUP, "EXIT=129"},
                                           SignalCase{"segmentation_fault", SIGSEGV, "EXIT=139"}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(Lexivant, StopLeavesFullScreenAndContinueComesBack) {
    write_file("LINES.TXT", numbered_lines(200));
    // Stopping and continuing need a shell with job control, so this case runs an interactive bash
    // in place of start. Without its startup files the prompt is the plain one awaited below.
    std::string command = "cd " + shell_quote(directory) + " && env PS1='$ ' bash --norc --noprofile -i";
    tmux("-f /dev/null new-session -d -s e2e -x 80 -y 25 " + shell_quote(command));
    ASSERT_TRUE(wait_for_text("$")) << whole_screen();
    tmux("send-keys -t e2e " +
         shell_quote("TERM=xterm-256color LC_ALL=C.UTF-8 " + shell_quote(product) + " LINES.TXT") + " Enter");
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
    // The pane has no row 24 until the resize has taken effect, so this waits for both the new
    // size and the new picture.
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    EXPECT_EQ(row(0), " Line 0001");
    EXPECT_EQ(whole_screen().find("needs 80x25"), std::string::npos) << whole_screen();
}

TEST_F(Lexivant, OneLineScrollSendsLittle) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    std::string log = directory + "/output.log";
    // From here tmux copies what the program writes to the pane into the log. The path is quoted
    // for the shell that runs cat, and the whole command again for the shell of run_shell.
    tmux("pipe-pane -o -t e2e " + shell_quote("cat > " + shell_quote(log)));
    // Nothing on the screen tells when cat is ready, hence a fixed pause; the one after the key
    // lets the last bytes reach the log before the pipe is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    send_hex("1b 5b 42");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    tmux("pipe-pane -t e2e");
    std::string sent = read_file("output.log");
    // This sets the scrolling region to rows 1 to 24, so the terminal moves the page itself and
    // the status line in row 25 stays put.
    EXPECT_NE(sent.find("\x1b[1;24r"), std::string::npos);
    // A repaint of the 24 page rows would be well over 2000 bytes.
    EXPECT_LT(sent.size(), 400u) << sent;
}

TEST_F(Lexivant, IdleUsesAlmostNoProcessorTime) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    int pid = program_pid();
    ASSERT_GT(pid, 0);
    auto cpu_ticks = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The second field is the program's name in parentheses and may hold spaces, so the text
        // is cut after the last parenthesis and its space. Counting goes on from field 3; fields
        // 14 and 15 are the user and system time in clock ticks.
        std::stringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; i++)
            if (i >= 14)
                ticks += std::stol(field);
        return ticks;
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
    // The dialog must be gone before the second Esc is sent, so that this one reaches the page and
    // quits.
    ASSERT_TRUE(wait_for([&] { return whole_screen().find("Select Colour:") == std::string::npos; }));
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    // The colours are stored as decimal lines: 113 is 71h, the changed body colour, while 31 is
    // 1Fh and 48 is 30h, the status line and title colours of the earlier test. The file ends with
    // 1Ah, the DOS end-of-file mark.
    EXPECT_EQ(read_file("LEXIVANT.PRF"), std::string("113\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1a"));

    // The first session is still in its closing sleep, and tmux refuses a second one of the same
    // name. The directory stays, so the new start finds the saved colours.
    tmux("kill-session -t e2e");
    start("SMALL.TXT");
    ASSERT_TRUE(wait_for_row(24, "SMALL.TXT")) << whole_screen();
    CellLook body = look_at(2, 1);
    EXPECT_EQ(body.foreground, 34) << "71h: blue on light grey";
    EXPECT_EQ(body.background, 47);
}

TEST(LexivantWithoutTerminal, SaysSoAndFails) {
    // The order of the redirections matters: standard error goes to the pipe first and standard
    // output is discarded after that, so the message must come on standard error to be seen. The
    // other way round, both would be lost.
    std::string command = shell_quote(product) + " SMALL.TXT < /dev/null 2>&1 >/dev/null; echo status=$?";
    std::string output = run_shell(command);
    EXPECT_NE(output.find("lexivant: needs a terminal"), std::string::npos) << output;
    EXPECT_NE(output.find("status=1"), std::string::npos) << output;
}

}  // namespace
