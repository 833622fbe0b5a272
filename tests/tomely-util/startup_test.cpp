// tomely-util's start-up, command line, refusals, help box and closing
// screen, as whole runs on the scripted machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/tomely-util/tomely_util_reading.h"

namespace {

using namespace tomely_util;

// The closing box cell by cell, as the program leaves it on the screen.
void expect_closing_screen(const Screen& screen) {
    std::string top = "\xD6\xC4 TOMELY UTILITY 1.4";
    EXPECT_EQ(screen.text(6, 9, 9 + static_cast<int>(top.size())), top) << screen.picture();
    EXPECT_EQ(screen.ch(30, 6), 0) << "the cell after the title";
    EXPECT_EQ(screen.text(6, 31, 70), std::string(39, '\xC4'));
    EXPECT_EQ(screen.ch(70, 6), 0xB7);
    for (int row = 7; row <= 15; row++) {
        EXPECT_EQ(screen.ch(9, row), 0xBA) << "row " << row;
        EXPECT_EQ(screen.ch(70, row), 0xBA) << "row " << row;
        for (int c = 10; c < 70; c++)
            ASSERT_EQ(screen.attr(c, row), box_interior) << "row " << row << " column " << c;
        for (int c = 71; c <= 73; c++)
            EXPECT_EQ(screen.attr(c, row), shadow) << "right shadow, row " << row << " column " << c;
        EXPECT_EQ(screen.attr(74, row), 0x07);
    }
    EXPECT_EQ(screen.text(11, 21, 21 + 34), closing_text);
    EXPECT_EQ(screen.attr(21, 11), box_interior);
    std::string bottom = "\xD3" + std::string(41, '\xC4') + credit_line + std::string(2, '\xC4') + "\xBD";
    EXPECT_EQ(screen.text(16, 9, 71), bottom);
    EXPECT_EQ(screen.attr(51, 16), frame);
    for (int c = 11; c <= 73; c++)
        EXPECT_EQ(screen.attr(c, 17), shadow) << "bottom shadow, column " << c;
    EXPECT_EQ(screen.cursor_row, 23);
    EXPECT_EQ(screen.cursor_col, 23);
    EXPECT_EQ(screen.cursor_start, 12);
    EXPECT_EQ(screen.cursor_end, 13);
    EXPECT_FALSE(screen.pointer_shown);
}

TEST(TomelyRefusal, ProgramNamesAndFilesThatDoNotOpen) {
    struct {
        const char* name;
        Scene scene;
    } cases[] = {
        {"EXE", reading("plain text\r\n", "GAME.EXE")},
        {"com in small letters", reading("text\r\n", "tool.com")},
        {"bat in small letters", reading("text\r\n", "run.bat")},
        {"CMO in mixed case", reading("text\r\n", "a.cMo")},
        {"no dot: TELECOM", reading("text\r\n", "TELECOM")},
        {"a file that does not exist", Scene("tomely-util").arg("MISSING.TXT")},
        {"a directory", Scene("tomely-util").dir("SUB").arg("SUB")},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        expect_fatal_message(run(test.scene), "Can't Load: ");
    }
}

TEST(TomelyStartUp, TextsOfTheProgramArePlain) {
    // The program file holds them offset; start-up made them plain, once.
    SceneResult result = run(reading("one\r\n").snap("first").esc());
    EXPECT_EQ(result.at("first").text(24, 0, 34), status_text);
    EXPECT_EQ(result.at("first").attr(0, 24), frame);
    expect_closing_screen(result.final);
    EXPECT_EQ(std::string(status_text).size(), 34u);
    EXPECT_EQ(std::string(closing_text).size(), 34u);
}

TEST(TomelyStartUp, SecondArgumentIsTheShellProgram) {
    // Its first character becomes a blank; further arguments are ignored.
    SceneResult result =
        run(reading(numbered_lines(30)).arg("/EDIT NOTES").arg("ignored").key(ext(scan_f2)).snap("after").esc());
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], " EDIT NOTES");
    EXPECT_TRUE(result.builtins.empty());
    EXPECT_TRUE(result.executed.empty());
    // The page comes back unchanged.
    EXPECT_EQ(page_row(result.at("after"), 0), "Line 1");
    EXPECT_EQ(result.at("after").cursor_start & 0x20, 0x20) << "the cursor is hidden again";
}

TEST(TomelyStartUp, EmptySecondArgumentStaysEmpty) {
    SceneResult result = run(reading(numbered_lines(30)).arg("").key(ext(scan_f2)).esc());
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], "");
    EXPECT_EQ(result.end, "exit 0");
}

TEST(TomelyClosing, BoxStaysUnderThePrompt) {
    // No wait for the clock: the credit line written 200 times is the only
    // pause, so the end comes in the same tick.
    SceneResult result = run(reading(numbered_lines(30)).snap("page").esc());
    EXPECT_EQ(result.end, "exit 0");
    expect_closing_screen(result.final);
    EXPECT_EQ(result.final.shown(24), "");
    EXPECT_EQ(result.final.mode, 3) << "the video mode is not set back";
    EXPECT_LT(hundredths_of(result.final.clock) - hundredths_of(result.at("page").clock), 50);
}

TEST(TomelyHelp, BoxTextsWithAndWithoutAMouse) {
    struct {
        const char* name;
        bool mouse;
    } cases[] = {{"with a mouse", true}, {"without a mouse", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(123));
        if (!test.mouse)
            scene.with("mouse off");
        SceneResult result = run(scene.clock("13:04:10.00").key(ext(scan_f1)).snap("help").key(plain('x')).esc());
        const Screen& help = result.at("help");
        std::string top = "\xD6\xC4 TOMELY ASCII READER";
        EXPECT_EQ(help.text(4, 17, 17 + static_cast<int>(top.size())), top) << help.picture();
        EXPECT_EQ(help.ch(62, 4), 0xB7);
        EXPECT_EQ(help.text(6, 24, 56), "Reads Files up to 10,000 lines. ");
        EXPECT_EQ(help.text(7, 24, 56), "Use PageUp,Down,Up,Down Arrows, ");
        EXPECT_EQ(help.text(8, 25, 53), "Home,End Keys & Esc.        ");
        EXPECT_EQ(help.text(9, 24, 56), "Works Best with FastOpen, Cache.");
        EXPECT_EQ(help.text(10, 24, 52), "F2=Shell;F3=ExtDir,F4=Print ") << "the final comma is not shown";
        EXPECT_EQ(help.text(11, 25, 41), "F=Find;F6=Hue.  ");
        EXPECT_EQ(help.text(12, 24, 58), test.mouse ? "MouseMove@RHSide;MouseMenu@LwrLHS " : std::string(34, ' '));
        for (int row = 5; row <= 13; row++)
            for (int c = 18; c < 62; c++)
                ASSERT_EQ(help.attr(c, row), box_interior) << "row " << row << " column " << c;
        // The bottom edge: the line count, " Lines" and the clock.
        EXPECT_EQ(help.text(14, 17, 40), "\xD3\xC4\xC4\xC4\xC4 00123 Lines\xC4\xC4\xC4\xC4\xC4\xC4");
        EXPECT_EQ(help.attr(22, 14), frame);
        EXPECT_EQ(help.text(14, 54, 59), " 1:04");
        EXPECT_EQ(help.attr(54, 14), 0x1F);
        // The shadow: three columns right of the box, from row 5 to the
        // bottom edge, and the row under the box from column 19; the page
        // shows on around it.
        for (int row = 5; row <= 15; row++) {
            for (int c = 63; c <= 65; c++)
                EXPECT_EQ(help.attr(c, row), shadow) << "row " << row << " column " << c;
            EXPECT_EQ(help.attr(66, row), page_colour) << "row " << row;
        }
        EXPECT_EQ(help.attr(62, 4), frame);
        EXPECT_EQ(help.attr(63, 4), page_colour) << "no shadow beside the top edge";
        for (int c = 19; c <= 65; c++)
            EXPECT_EQ(help.attr(c, 15), shadow) << "bottom shadow, column " << c;
        EXPECT_EQ(help.attr(18, 15), page_colour);
        EXPECT_EQ(help.attr(40, 16), page_colour);
        EXPECT_EQ(help_line_count(help), 123);
    }
}

TEST(TomelyHelp, ClockKeptCurrentWhileOpen) {
    SceneResult result = run(reading(numbered_lines(30))
                                 .clock("23:59:57.00")
                                 .key(ext(scan_f1))
                                 .snap("before")
                                 .idle(80)
                                 .snap("after")
                                 .key(plain(key_blank))
                                 .esc());
    ASSERT_EQ(result.at("before").clock.substr(0, 5), "23:59");
    ASSERT_EQ(result.at("after").clock.substr(0, 5), "00:00");
    EXPECT_EQ(result.at("before").text(14, 54, 59), "11:59");
    EXPECT_EQ(result.at("after").text(14, 54, 59), "12:00");
}

TEST(TomelyHelp, KeyOrClickClosesItWithoutActing) {
    struct {
        const char* name;
        std::vector<Key> opening;
        bool click;
        Key closing;
    } cases[] = {
        {"PgDn closes it; the page does not move", {ext(scan_f1)}, false, ext(scan_page_down)},
        {"Esc closes it; the program goes on", {ext(scan_f1)}, false, plain(key_escape)},
        {"Ctrl-F9 is taken whole, no Find follows", {plain(';')}, false, ext(scan_ctrl_f9)},
        {"a click on the scroll bar", {ext(scan_f1)}, true, plain(0)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(100)).keys(test.opening).snap("help");
        if (test.click)
            scene.click(75, 24);
        else
            scene.key(test.closing);
        SceneResult result = run(scene.snap("closed").esc());
        EXPECT_EQ(result.at("help").text(4, 20, 40), "TOMELY ASCII READER ");
        const Screen& closed = result.at("closed");
        EXPECT_EQ(top_of(closed), 0);
        EXPECT_EQ(page_row(closed, 4), "Line 5") << closed.picture();
        EXPECT_EQ(page_row(closed, 10), "Line 11");
        EXPECT_EQ(closed.text(24, 0, 5), "TOMEL");
    }
}

TEST(TomelyHelp, MouseMenuDoesNotOpenOverTheHelpBox) {
    SceneResult result = run(reading(numbered_lines(100)).key(ext(scan_f1)).move(10, 23).snap("help").esc().esc());
    EXPECT_EQ(page_row(result.at("help"), 22), "Line 23");
    EXPECT_EQ(page_row(result.at("help"), 23), "Line 24");
}

}  // namespace
