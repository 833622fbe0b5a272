// End-to-end tests of tomely-util: the real program in a tmux pane, driven
// with the bytes a terminal sends and read back from the pane: the first
// page as the index wraps it, paging, the help box, the closing box left on
// the screen, and the file picker over real directories with odd names and
// a program file; no name ever reaches a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// The keys as the terminal sends them.
constexpr char key_down[] = "1b 5b 42";
constexpr char key_page_down[] = "1b 5b 36 7e";
constexpr char key_f1[] = "1b 4f 50";
constexpr char key_f4[] = "1b 4f 53";
constexpr char key_enter[] = "0d";
constexpr char key_escape[] = "1b";
constexpr char key_up[] = "1b 5b 41";
constexpr char key_f3[] = "1b 4f 52";

class TomelyUtil : public TmuxCase {
protected:
    TomelyUtil() : TmuxCase("tomely-e2e") {}

    // Starts tomely-util with the arguments; the shell records the terminal
    // modes before and after, and prints the exit status.
    void start(const std::string& arguments, const std::string& environment = "") {
        std::string command = "cd " + shell_quote(directory) + " && stty -a > stty_before; " +
                              program_command("tomely-util", arguments, environment) +
                              "; echo EXIT=$?; stty -a > stty_after; sleep 60";
        open_pane(command, 80, 25);
    }
};

// Words of four letters and a blank, n characters in all.
std::string words(size_t n) {
    std::string text;
    for (size_t i = 0; text.size() < n; i++)
        text += i % 5 == 4 ? ' ' : static_cast<char>('a' + (i / 5) % 26);
    return text;
}

TEST_F(TomelyUtil, FirstPageIsWrappedAtWordsAndShownWhole) {
    // Prose and an unbroken line of 100 characters, CR LF and LF line ends,
    // and text after the last line feed.
    write_file("DOC.TXT", words(100) + "\r\n" + std::string(100, 'x') + "\nshort LF line\nthe tail");
    start("DOC.TXT");
    ASSERT_TRUE(wait_for_row(24, "TOMELY 1.4 Text Reader")) << whole_screen();
    EXPECT_EQ(row(0), " " + words(74));
    EXPECT_EQ(row(1), " " + words(100).substr(75, 24));
    EXPECT_EQ(row(2), " " + std::string(79, 'x')) << "the first page shows an unbroken line's 79 bytes";
    EXPECT_EQ(row(3), " " + std::string(21, 'x'));
    EXPECT_EQ(row(4), " short LF line");
    EXPECT_EQ(row(5), " the tail");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(24).substr(0, 47), "TOMELY 1.4 Text Reader, F1=Help | File= DOC.TXT");
    EXPECT_NE(row(24).find("\u2588Home\u2591"), std::string::npos) << row(24);
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");
    // A repaint reads each line again from the file: all 79 bytes.
    send_hex(key_down);
    ASSERT_TRUE(wait_for_row(0, " " + words(100).substr(75, 24))) << whole_screen();
    EXPECT_EQ(row(1), " " + std::string(79, 'x'));
    EXPECT_NE(row(24).find("LIN#00001"), std::string::npos) << row(24);
}

TEST_F(TomelyUtil, PagingByKeysSharedCharactersAndTheRightEdge) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    struct {
        const char* name;
        const char* hex;
        const char* top;
    } steps[] = {
        {"PgDn", key_page_down, " Line 0024"},
        {"P is Down", "50", " Line 0025"},
        {"O is End", "4f", " Line 0177"},
        {"G is Home", "47", " Line 0001"},
        {"a click on the right edge, row 20", "1b 5b 3c 30 3b 38 30 3b 32 30 4d 1b 5b 3c 30 3b 38 30 3b 32 30 6d",
         " Line 0024"},
        {"a click on the scroll bar's end", "1b 5b 3c 30 3b 38 30 3b 32 35 4d 1b 5b 3c 30 3b 38 30 3b 32 35 6d",
         " Line 0193"},
    };
    for (const auto& step : steps) {
        send_hex(step.hex);
        EXPECT_TRUE(wait_for_row(0, step.top)) << step.name << "\n" << whole_screen();
    }
}

TEST_F(TomelyUtil, HelpBoxAndItsClock) {
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    send_hex(key_f1);
    ASSERT_TRUE(wait_for_text("TOMELY ASCII READER")) << whole_screen();
    EXPECT_EQ(row(4).find(" Line 0005       \u2553\u2500 TOMELY ASCII READER "), 0u) << row(4);
    EXPECT_NE(row(6).find("Reads Files up to 10,000 lines."), std::string::npos) << row(6);
    EXPECT_NE(row(14).find(" 00200 Lines"), std::string::npos) << row(14);
    // The clock as hh:mm on a twelve-hour dial, columns 54-58.
    std::string edge = row(14);
    std::string clock = run_shell("date +%I:%M | sed 's/^0/ /' | tr -d '\\n'");
    EXPECT_NE(edge.find(clock), std::string::npos) << edge << " / " << clock;
    // A key closes the box and does nothing else.
    send_hex(key_page_down);
    ASSERT_TRUE(wait_for([&] { return whole_screen().find("TOMELY ASCII READER") == std::string::npos; }));
    EXPECT_EQ(row(0), " Line 0001");
}

TEST_F(TomelyUtil, ClosingBoxStaysUnderThePrompt) {
    write_file("LINES.TXT", numbered_lines(50));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    send_hex(key_escape);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
    EXPECT_EQ(row(6), "         \u2553\u2500 TOMELY UTILITY 1.4 " + repeated("\u2500", 39) + "\u2556");
    EXPECT_EQ(row(11), "         \u2551           Thank you for reading with TOMELY.               \u2551");
    EXPECT_NE(row(16).find("TOMELY developers\u2500\u2500\u255c"), std::string::npos) << row(16);
    // The shell's output comes where the program left the cursor: row 23,
    // column 23.
    EXPECT_EQ(row(23), std::string(23, ' ') + "EXIT=0");
}

TEST_F(TomelyUtil, PickerWalksDirectoriesRunsAProgramAndOpensALongName) {
    // COMSPEC records every command it is given: no name may reach it.
    write_file("comspec", "#!/bin/sh\necho \"$@\" >> \"" + path("interpreter_ran") + "\"\n");
    run_shell("chmod +x " + shell_quote(path("comspec")));
    run_shell("mkdir -p " + shell_quote(path("SUB")) + " " + shell_quote(path("odd dir; $HOME 'x'")));
    write_file("SUB/IN.TXT", "inside\r\n");
    write_file("odd dir; $HOME 'x'/INSIDE.TXT", "odd inside\r\n");
    write_file("RUN.BAT", "#!/bin/sh\necho ran > ran.txt\necho hello from the program\n");
    run_shell("chmod +x " + shell_quote(path("RUN.BAT")));
    write_file("ZZ_A_VERY_LONG_DOCUMENT_NAME.TXT", "the long one\r\n");
    start("", "COMSPEC=" + shell_quote(path("comspec")));
    ASSERT_TRUE(wait_for_text("Select a File")) << whole_screen();
    // ".", "..", RUN.BAT, SUB, ZZ_..., comspec, odd dir...
    EXPECT_NE(row(1).find("\u2551 .  "), std::string::npos) << whole_screen();
    EXPECT_NE(row(3).find("RUN.BAT"), std::string::npos) << whole_screen();

    // Into SUB and back up with "..".
    send_hex(std::string(key_down) + " " + key_down + " " + key_down + " " + key_enter);
    ASSERT_TRUE(wait_for([&] { return row(3).find("IN.TXT") != std::string::npos; })) << whole_screen();
    send_hex(std::string(key_down) + " " + key_enter);
    ASSERT_TRUE(wait_for([&] { return row(3).find("RUN.BAT") != std::string::npos; })) << whole_screen();

    // Into the odd directory by its exact name, and back.
    send_hex("6f " + std::string(key_enter));  // "o" selects it
    ASSERT_TRUE(wait_for([&] { return row(3).find("INSIDE.TXT") != std::string::npos; })) << whole_screen();
    send_hex(std::string(key_down) + " " + key_enter);
    ASSERT_TRUE(wait_for([&] { return row(3).find("RUN.BAT") != std::string::npos; })) << whole_screen();

    // The program runs on a cleared screen, its output stays under PAUSE's
    // prompt, and after a key the picker is back.
    send_hex(std::string(key_down) + " " + key_down + " " + key_enter);
    ASSERT_TRUE(wait_for_text("Press any key to continue . . .")) << whole_screen();
    EXPECT_NE(whole_screen().find("hello from the program"), std::string::npos) << whole_screen();
    EXPECT_TRUE(exists("ran.txt"));
    send_hex("20");
    ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
    EXPECT_NE(row(1).find("RUN.BAT"), std::string::npos) << whole_screen();

    // A long name, shown cut, opens by its whole name.
    send_hex("5a " + std::string(key_enter));  // "Z"
    ASSERT_TRUE(wait_for_row(0, " the long one")) << whole_screen();
    EXPECT_NE(row(24).find("File= ZZ_A_VERY_LON"), std::string::npos) << row(24);
    EXPECT_FALSE(exists("interpreter_ran")) << read_file("interpreter_ran");
    send_hex(key_escape);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    expect_terminal_given_back();
}

TEST_F(TomelyUtil, FindAndPrintThroughTheRealTerminal) {
    write_file("DOC.TXT", numbered_lines(130) + "a needle at the end\r\n");
    start("DOC.TXT", "LEXIVANT_PRINTER=" + shell_quote(path("printout")));
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    send_hex("66");
    ASSERT_TRUE(wait_for_row(24, "Find:")) << whole_screen();
    send_hex("6e 65 65 64 6c 65 0d");  // "needle", Enter
    ASSERT_TRUE(wait_for_row(0, " a needle at the end")) << whole_screen();
    send_hex(key_f4);
    // Three pages and the closing form feed, once the printout is whole.
    auto form_feeds = [&] {
        std::string printed = read_file("printout");
        return std::count(printed.begin(), printed.end(), '\f');
    };
    ASSERT_TRUE(wait_for([&] { return form_feeds() == 4; })) << whole_screen();
    std::string printed = read_file("printout");
    EXPECT_EQ(printed.size(), 3 * (60 * 80 + 1) + 1u);
    EXPECT_EQ(printed.substr(0, 80), "Line 0001" + std::string(69, ' ') + "\r\n");
    EXPECT_EQ(printed.substr(printed.size() - 2), "\f\f");
}

TEST_F(TomelyUtil, ListedProgramThatCannotRunSaysWhyAbovePause) {
    // Not executable, no interpreter line, an interpreter that is missing:
    // each gives the interpreter's message with the reason, on the row above
    // PAUSE's prompt; after a key the picker is back.
    write_file("NOEXEC.BAT", "#!/bin/sh\necho ran\n");
    write_file("NOINTERP.BAT", "#!/no/such/interpreter\necho ran\n");
    write_file("NOLINE.BAT", "echo ran\n");
    run_shell("chmod 644 " + shell_quote(path("NOEXEC.BAT")) + "; chmod 755 " + shell_quote(path("NOINTERP.BAT")) +
              " " + shell_quote(path("NOLINE.BAT")));
    start("");
    ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
    const char* reasons[] = {"Permission denied", "No such file or directory", "Exec format error"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(reasons[i]);
        // ".", "..", then the three in order: the picker stays on the last.
        send_hex(std::string(i == 0 ? "1b 5b 42 1b 5b 42" : key_down) + " " + key_enter);
        ASSERT_TRUE(wait_for_text("Press any key to continue . . .")) << whole_screen();
        int prompt = 0;
        while (prompt < 24 && row(prompt).find("Press any key") == std::string::npos)
            prompt++;
        ASSERT_GT(prompt, 0);
        EXPECT_NE(row(prompt - 1).find(std::string("Bad command or file name (") + reasons[i] + ")"), std::string::npos)
            << whole_screen();
        send_hex("20");
        ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
    }
    send_hex(key_escape);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
}

TEST_F(TomelyUtil, UnreadableDirectoryKeepsThePickerAndTheDocument) {
    // A directory that may be entered but not read (0311), as a normal
    // user: root reads every directory, so a run as root takes the user
    // nobody for the program.
    std::string as_user;
    if (geteuid() == 0) {
        if (run_shell("command -v setpriv").empty())
            GTEST_SKIP() << "running as root without setpriv: no user for whom 0311 is unreadable";
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    run_shell("chmod 755 " + shell_quote(directory) + "; mkdir " + shell_quote(path("LOCKED")));
    write_file("LOCKED/IN.TXT", "inside\r\n");
    write_file("DOC.TXT", numbered_lines(40));
    run_shell("chmod 0311 " + shell_quote(path("LOCKED")));
    open_pane("cd " + shell_quote(directory) + " && " + as_user + program_command("tomely-util", "DOC.TXT") +
                  "; echo EXIT=$?; sleep 60",
              80, 25);
    ASSERT_TRUE(wait_for_row(0, " Line 0001")) << whole_screen();
    send_hex(std::string(key_f3) + " " + key_up);
    ASSERT_TRUE(wait_for([&] { return row(1).find("LOCKED") != std::string::npos; })) << whole_screen();
    send_hex(key_enter);
    ASSERT_TRUE(wait_for_text("Unreadable dir")) << whole_screen();
    EXPECT_NE(row(1).find("LOCKED"), std::string::npos) << "the list stays" << whole_screen();
    send_hex(key_escape);
    ASSERT_TRUE(wait_for([&] { return row(0) == " Line 0001"; })) << "the page again, whole" << whole_screen();
    EXPECT_NE(row(24).find("File= DOC.TXT"), std::string::npos) << row(24);
    send_hex(key_escape);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
}

TEST_F(TomelyUtil, NamesOfTodayInTheRealTerminal) {
    // UTF-8 names in the PC character set, control bytes as the glyphs of
    // their codes (never sent raw: the escape in a name draws as an arrow),
    // and a typed e acute jumps to the name that starts with it.
    write_file("\xC3\xA9t\xC3\xA9.txt", "the summer one\r\n");
    write_file("caf\xC3\xA9.txt", "the cafe one\r\n");
    write_file("new\nA", "a\r\n");
    write_file("new\nB", "b\r\n");
    write_file("x\x1B[2J", "x\r\n");
    start("");
    ASSERT_TRUE(wait_for_text("Arw,Ltr,Entr,Esc")) << whole_screen();
    // été.txt (its first byte negative), ".", "..", café.txt, the two
    // new◙ names (in the order the exchanges leave them), stty_before,
    // x←[2J.
    EXPECT_NE(row(1).find("\u00E9t\u00E9.txt"), std::string::npos) << whole_screen();
    EXPECT_NE(row(4).find("caf\u00E9.txt"), std::string::npos) << whole_screen();
    EXPECT_NE((row(5) + row(6)).find("new\u25D9A"), std::string::npos) << whole_screen();
    EXPECT_NE((row(5) + row(6)).find("new\u25D9B"), std::string::npos) << whole_screen();
    EXPECT_NE(row(8).find("x\u2190[2J"), std::string::npos) << whole_screen();
    send_hex(std::string(key_down) + " c3 a9");
    ASSERT_TRUE(wait_for([&] { return row(2).find("\u2551 .  ") != std::string::npos; })) << whole_screen();
    EXPECT_NE(row(1).find("\u00E9t\u00E9.txt"), std::string::npos) << whole_screen();
    send_hex(key_enter);
    ASSERT_TRUE(wait_for_row(0, " the summer one")) << whole_screen();
    EXPECT_NE(row(24).find("File= \u00E9t\u00E9.txt"), std::string::npos) << row(24);
    send_hex(key_escape);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
}

}  // namespace
