// End-to-end tests of lexivant-util: the real program in a tmux pane, driven
// with the bytes a terminal sends and read back from the pane: its first
// page and status line, paging, the closing box left on the screen, the DOS
// shell and a shell command, a refusal, and printing to a file and to a
// command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;
using namespace e2e::xterm;

class LexivantUtil : public TmuxCase {
protected:
    LexivantUtil() : TmuxCase("lexivant-util-e2e") {}

    // Starts lexivant-util with the arguments; the shell records the
    // terminal modes before and after and prints the exit status.
    void start(const std::string& arguments, const std::string& environment = "") {
        std::string command = "cd " + shell_quote(directory) + " && stty -a > stty_before; " +
                              program_command("lexivant-util", arguments, environment) +
                              "; echo EXIT=$?; stty -a > stty_after; sleep 60";
        open_pane(command, 80, 25);
    }

    // Prints the whole document, continuously (F4, ENTER, C), and waits for
    // the viewer's repaint afterwards: a key that came while printing ran
    // would stop it and be dropped. The first repaint of a run is the first
    // to show the line counter.
    void print_all() {
        send_hex(std::string(f4) + " 0d 43");
        ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
    }

    // Starts on a document and waits for its status line.
    void start_on(const std::string& document, const std::string& more = "", const std::string& environment = "") {
        write_file("DOC.TXT", document);
        start("DOC.TXT" + more, environment);
        ASSERT_TRUE(wait_for_row(24, "LEXIVANT UTILITY 2.2-9/95 File= DOC.TXT")) << whole_screen();
    }
};

std::string titled_document() {
    return ":Introduction\r\nThe first body line.\r\n" + numbered_lines(60) + std::string(100, 'w') + "\r\n";
}

TEST_F(LexivantUtil, FirstPageAndStatusLine) {
    start_on(titled_document());
    EXPECT_EQ(row(0), "  Introduction") << "the colon shows as a blank";
    EXPECT_EQ(row(1), " The first body line.");
    EXPECT_EQ(row(2), " Line 0001");
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}"), "1 1 1 0");
    CellLook title = look_at(5, 0);
    EXPECT_EQ(title.foreground, 30) << "30h: black on cyan";
    EXPECT_EQ(title.background, 46);
    CellLook body = look_at(5, 1);
    EXPECT_EQ(body.foreground, 30) << "70h: black on light grey";
    EXPECT_EQ(body.background, 47);
    CellLook program = look_at(3, 24);
    EXPECT_EQ(program.foreground, 37) << "17h: light grey on blue";
    EXPECT_EQ(program.background, 44);
    CellLook name = look_at(30, 24);
    EXPECT_EQ(name.foreground, 97) << "1Fh: bright white on blue";
    EXPECT_EQ(name.background, 44);
}

TEST_F(LexivantUtil, PagingAndTheSharedCharacters) {
    start_on(titled_document());
    send_hex(page_down);
    ASSERT_TRUE(wait_for_row(0, " Line 0022")) << whole_screen();
    EXPECT_NE(row(24).find("LIN#00023"), std::string::npos) << row(24);
    send_hex("49");  // "I" pages up
    ASSERT_TRUE(wait_for_row(0, "  Introduction")) << whole_screen();
    send_hex("4f");  // "O" is End: 64 display lines, the last page from line 40
    ASSERT_TRUE(wait_for_row(0, " Line 0039")) << whole_screen();
    EXPECT_EQ(row(22), " " + std::string(79, 'w'));
    EXPECT_EQ(row(23), " " + std::string(19, 'w')) << "a long line goes on in the next display line";
}

// Every line of a page is read again from the file, and the page still goes
// to the terminal as one frame after each key, never row by row as the
// lines are read (which sent every row of a line down anew).
TEST_F(LexivantUtil, EachKeyRepaintsInOneFrame) {
    start_on(numbered_lines(300), "", "LEXIVANT_TRACE=trace.log");
    struct {
        const char* hex;
        const char* top;  // row 0 afterwards
    } keys[] = {
        {down, " Line 0002"}, {page_down, " Line 0025"}, {"1b 5b 41", " Line 0024"}, {"1b 5b 46", " Line 0277"}};
    for (const auto& key : keys) {
        send_hex(key.hex);
        ASSERT_TRUE(wait_for_row(0, key.top)) << whole_screen();
    }
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    std::vector<std::string> lines = lines_of(read_file("trace.log"));
    std::vector<int> frames_after_key;
    for (const std::string& line : lines) {
        if (line.compare(0, 4, "key ") == 0)
            frames_after_key.push_back(0);
        else if (line.compare(0, 6, "frame ") == 0 && !frames_after_key.empty())
            frames_after_key.back()++;
    }
    ASSERT_EQ(frames_after_key.size(), 5u) << read_file("trace.log");
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(frames_after_key[i], 1) << "key " << i << "\n" << read_file("trace.log");
}

TEST_F(LexivantUtil, EscapeLeavesTheClosingBoxOnTheScreen) {
    start_on(titled_document());
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_NE(row(6).find("LEXIVANT UTILITY 2.2-9/95"), std::string::npos) << whole_screen();
    EXPECT_NE(row(11).find("A free reader for long text files."), std::string::npos);
    EXPECT_EQ(row(14).find("Please Wait"), std::string::npos) << "the wait text is gone";
    EXPECT_EQ(row(23).substr(0, 29), std::string(23, ' ') + "EXIT=0") << "the prompt comes at row 23, column 23";
    expect_terminal_given_back();
}

TEST_F(LexivantUtil, F2OpensTheShellAndThePageComesBack) {
    write_file("shell.sh",
               "#!/bin/sh\n"
               "echo \"shell $#\" >> calls\n"
               "stty -a > during\n"
               "read line\n"
               "echo \"read $line\" >> calls\n");
    run_shell("chmod +x " + shell_quote(path("shell.sh")));
    start_on(titled_document(), "", "SHELL=" + shell_quote(path("shell.sh")));
    send_hex(page_down);
    ASSERT_TRUE(wait_for_row(0, " Line 0022")) << whole_screen();
    send_hex(f2);
    ASSERT_TRUE(wait_for([&] { return read_file("calls") == "shell 0\n"; })) << whole_screen();
    EXPECT_TRUE(wait_for_row(0, "DOS SHELL - Type EXIT to return to LEXIVANT")) << whole_screen();
    EXPECT_EQ(read_file("during"), read_file("stty_before")) << "the shell runs with the terminal in its normal mode";
    send_hex("65 78 69 74 0d");  // "exit" and Enter, which the shell reads
    ASSERT_TRUE(wait_for([&] { return read_file("calls") == "shell 0\nread exit\n"; })) << whole_screen();
    ASSERT_TRUE(wait_for_row(0, " Line 0022")) << whole_screen();
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "1 1 0");
    send_hex(down);  // the reader goes on
    EXPECT_TRUE(wait_for_row(0, " Line 0023")) << whole_screen();
}

TEST_F(LexivantUtil, AShellCommandRunsThroughTheInterpreter) {
    write_file("interpreter.sh",
               "#!/bin/sh\n"
               "printf '%s|' \"$@\" > called\n");
    run_shell("chmod +x " + shell_quote(path("interpreter.sh")));
    start_on(titled_document(), " '/tool --flag'", "COMSPEC=" + shell_quote(path("interpreter.sh")));
    send_hex(f2);
    ASSERT_TRUE(wait_for([&] { return read_file("called") == "-c| tool --flag|"; })) << read_file("called");
    ASSERT_TRUE(wait_for_row(0, "  Introduction")) << whole_screen();
    send_hex(down);
    EXPECT_TRUE(wait_for_row(0, " The first body line.")) << whole_screen();
}

// The message stays on the screen; the reason goes to standard error once
// the terminal is given back: below the picture on a terminal (the shell
// here prints the status without a line end, so nothing scrolls), and
// with the prompt at row 23, column 23 as always when it goes elsewhere.
TEST_F(LexivantUtil, RefusedBatchFileLeavesTheMessage) {
    write_file("run.bat", "echo text\r\n");
    open_pane("cd " + shell_quote(directory) + " && stty -a > stty_before; " +
                  program_command("lexivant-util", "run.bat") + "; printf EXIT=$?; stty -a > stty_after; sleep 60",
              80, 25);
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(row(0), "Can't Load:");
    EXPECT_EQ(row(23), "lexivant-util: run.bat: a program file, not a document") << whole_screen();
    EXPECT_EQ(row(24), "EXIT=0") << whole_screen();
    expect_terminal_given_back();
    next_server();

    start("run.bat 2> errors.txt");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(row(0), "Can't Load:");
    EXPECT_EQ(row(23).substr(0, 29), std::string(23, ' ') + "EXIT=0") << whole_screen();
    EXPECT_EQ(read_file("errors.txt"), "lexivant-util: run.bat: a program file, not a document\n");
}

// ---- printing ------------------------------------------------------------------

// What the printer gets for one page of a document of short lines: each
// line padded to 78 characters with CR LF, 60 in all, and two form feeds.
std::string one_page(const std::vector<std::string>& lines) {
    std::string bytes;
    for (int i = 0; i < 60; i++) {
        std::string line = i < static_cast<int>(lines.size()) ? lines[i] : "";
        line.resize(78, ' ');
        bytes += line + "\r\n";
    }
    return bytes + "\f\f";
}

// The printer's bytes in a UTF-8 locale: the shade B0h as its glyph in UTF-8.
std::string with_utf8_shades(const std::string& bytes) {
    std::string converted;
    for (char c : bytes)
        converted += c == '\xB0' ? std::string("\xE2\x96\x91") : std::string(1, c);
    return converted;
}

const std::string print_document = "\xB0 shaded\r\nsecond line\r\n";

TEST_F(LexivantUtil, PrintsToAFileAppendedTo) {
    start_on(print_document, "", "LEXIVANT_PRINTER=" + shell_quote(path("out.prn")));
    // The program pads the display line by its bytes; the device then sends
    // the shade as three.
    std::string expected = with_utf8_shades(one_page({"\xB0 shaded", "second line"}));
    print_all();
    ASSERT_TRUE(wait_for([&] { return read_file("out.prn") == expected; })) << read_file("out.prn").size();
    send_hex(std::string(f4) + " 0d 43");
    EXPECT_TRUE(wait_for([&] { return read_file("out.prn") == expected + expected; })) << "appended";
    ASSERT_TRUE(wait_for_row(24, "LEXIVANT UTILITY 2.2-9/95 File= DOC.TXT")) << whole_screen();
}

TEST_F(LexivantUtil, PrintsBytesAsTheyAreOutsideUtf8) {
    start_on(print_document, "", "LC_ALL=C LEXIVANT_PRINTER=" + shell_quote(path("out.prn")));
    print_all();
    std::string expected = one_page({"\xB0 shaded", "second line"});
    EXPECT_TRUE(wait_for([&] { return read_file("out.prn") == expected; })) << read_file("out.prn").size();
}

TEST_F(LexivantUtil, PrintsToACommandWhoseOutputNeverShows) {
    start_on(print_document, "",
             "LEXIVANT_PRINTER=" + shell_quote("|echo NOISE; echo NOISE >&2; cat > " + shell_quote(path("job.prn"))));
    print_all();
    std::string expected = with_utf8_shades(one_page({"\xB0 shaded", "second line"}));
    ASSERT_TRUE(wait_for([&] { return read_file("job.prn") == expected; })) << read_file("job.prn").size();
    ASSERT_TRUE(wait_for_row(24, "LEXIVANT UTILITY 2.2-9/95 File= DOC.TXT")) << whole_screen();
    EXPECT_EQ(whole_screen().find("NOISE"), std::string::npos) << whole_screen();
}

TEST_F(LexivantUtil, AFailingPrintCommandLeavesTheReaderRunning) {
    struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"a command that cannot be found", "|no-such-print-command-here"},
        {"a command that stops reading at once", "|exit 3"},
        {"a command that reads a little", "|head -c 100 > " + shell_quote(path("part"))},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        start_on(numbered_lines(400), "", "LEXIVANT_PRINTER=" + shell_quote(test.command));
        print_all();
        send_hex(page_down);
        ASSERT_TRUE(wait_for_row(0, " Line 0024")) << whole_screen();
        EXPECT_TRUE(wait_for_row(24, "LEXIVANT UTILITY 2.2-9/95 File= DOC.TXT")) << whole_screen();
        EXPECT_EQ(whole_screen().find("not found"), std::string::npos) << whole_screen();
        send_hex("1b");
        EXPECT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        next_server();
    }
    EXPECT_EQ(read_file("part").size(), 100u);
}

}  // namespace
