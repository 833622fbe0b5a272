// End-to-end tests of the mouse in all three programs: the real program in
// a tmux pane of 120x40, larger than the picture, driven with SGR mouse
// reports as xterm sends them (a click's press and release in one read),
// and read back from the pane. The menus and strips after an item or a
// right click, motion outside the picture, and one click, one step on the
// zones that repeat while the button is held.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// An SGR mouse report: button code, 1-based column and row, and 'M' for a
// press or motion, 'm' for a release.
std::string sgr(int code, int column, int row, char final_byte) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) + final_byte;
}

// Motion with no button held (32 + 3).
std::string motion(int column, int row) {
    return sgr(35, column, row, 'M');
}

// A click's press and release, sent together as xterm does: 0 is the left
// button, 2 the right one.
std::string click(int column, int row, int button = 0) {
    return sgr(button, column, row, 'M') + sgr(button, column, row, 'm');
}

// What tells the programs apart here: the status line once the first page
// is up, and the title row of the open menu strip.
struct MouseProgram {
    const char* name;
    const char* status;  // row 24 of the first page starts with this
    const char* title;   // row 22 of the open strip starts with this
};

constexpr MouseProgram lexivant = {"lexivant", "LINES.TXT", "MOUSE MENU:"};
constexpr MouseProgram lexivant_util = {"lexivant-util", "LEXIVANT UTILITY 2.2", "MouseMenu:"};
constexpr MouseProgram tomely_util = {"tomely-util", "TOMELY 1.4", "MouseMenu:"};

class MouseCase : public TmuxCase {
protected:
    MouseCase() : TmuxCase("mouse-e2e") {}

    // Starts the program on 200 numbered lines in a 120x40 pane and waits
    // for its first page.
    void start(const MouseProgram& program, const std::string& more_arguments = "") {
        write_file("LINES.TXT", numbered_lines(200));
        std::string command = "cd " + shell_quote(directory) + " && " +
                              program_command(program.name, "LINES.TXT" + more_arguments) + "; echo EXIT=$?; sleep 60";
        open_pane(command, 120, 40);
        ASSERT_TRUE(wait_for_row(24, program.status)) << whole_screen();
    }

    // Whether the strip is drawn on rows 22-23.
    bool strip_shown(const MouseProgram& program) {
        return row(22).compare(0, std::string(program.title).size(), program.title) == 0;
    }

    // Lets the program take what was sent.
    static void settle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
};

// ---- menu items and right clicks --------------------------------------------

struct MenuCase {
    const char* name;
    const MouseProgram* program;
    const char* arguments;  // after the document's name
    int column;             // 1-based column of the item on the bar (row 24)
    int button;             // 0 left, 2 right
    const char* keys_hex;   // what ends the feature the item opened ("" for none)
};

class MenuItems : public MouseCase, public ::testing::WithParamInterface<MenuCase> {};

// The pointer is moved over the strip, which opens; the item is clicked
// (press and release in one read) and what it opened is ended. The program
// moved the pointer off the strip after the item, so the strip stays
// closed: the release, reported at the cell of the press, is no movement.
TEST_P(MenuItems, TheMenuStaysClosedAfterwards) {
    const MenuCase& test = GetParam();
    const MouseProgram& program = *test.program;
    start(program, test.arguments);
    send_bytes(motion(test.column, 24));
    ASSERT_TRUE(wait_for([&] { return strip_shown(program); })) << whole_screen();
    send_bytes(click(test.column, 24, test.button));
    settle();
    if (test.keys_hex[0])
        send_hex(test.keys_hex);
    ASSERT_TRUE(wait_for([&] { return row(24).find("LIN#") != std::string::npos; })) << whole_screen();
    settle();
    EXPECT_FALSE(strip_shown(program)) << whole_screen();
    EXPECT_EQ(row(22), " Line 0023");
    // The next feature opened by a key shows no strip under it either.
    send_hex("1b 4f 50");  // F1
    settle();
    EXPECT_FALSE(strip_shown(program)) << whole_screen();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, MenuItems,
                         ::testing::Values(MenuCase{"lexivant_f7_colours", &lexivant, "", 13, 0, "1b"},
                                           MenuCase{"lexivant_find", &lexivant, "", 18, 0, "1b"},
                                           MenuCase{"lexivant_highlight_menu", &lexivant, "", 25, 0, "1b"},
                                           MenuCase{"lexivant_right_click", &lexivant, "", 10, 2, ""},
                                           MenuCase{"lexivant_util_help", &lexivant_util, "", 3, 0, "1b"},
                                           MenuCase{"lexivant_util_find", &lexivant_util, "", 9, 0, "1b"},
                                           MenuCase{"lexivant_util_print", &lexivant_util, "", 15, 0, "1b"},
                                           MenuCase{"lexivant_util_empty_highlight_list", &lexivant_util, "", 27, 0,
                                                    ""},
                                           MenuCase{"lexivant_util_right_click", &lexivant_util, "", 10, 2, ""},
                                           MenuCase{"lexivant_util_shell_command", &lexivant_util, " /true", 20, 0, ""},
                                           MenuCase{"tomely_util_help", &tomely_util, "", 3, 0, "1b"},
                                           MenuCase{"tomely_util_find", &tomely_util, "", 9, 0, "1b"},
                                           MenuCase{"tomely_util_print", &tomely_util, "", 16, 0, ""},
                                           MenuCase{"tomely_util_shell_without_a_program", &tomely_util, "", 20, 0, ""},
                                           MenuCase{"tomely_util_shell_program", &tomely_util, " /true", 20, 0, ""},
                                           MenuCase{"tomely_util_directories", &tomely_util, "", 26, 0, "1b"}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// ---- motion outside the picture ---------------------------------------------

class OutsideThePicture : public MouseCase, public ::testing::WithParamInterface<const MouseProgram*> {};

// Motion right of the status line, below the strip's corner and right of
// the page is no movement: no smiling face on the scroll bar, no strip
// opened, no arrow at the right edge. A key after each motion shows that it
// was taken.
TEST_P(OutsideThePicture, MotionThereIsNoMovement) {
    const MouseProgram& program = *GetParam();
    start(program);
    send_bytes(motion(100, 25) + "\x1b[B");
    ASSERT_TRUE(wait_for_row(0, " Line 0002")) << whole_screen();
    settle();
    EXPECT_EQ(row(24).find("\u263B"), std::string::npos) << row(24);
    send_bytes(motion(10, 35) + "\x1b[B");
    ASSERT_TRUE(wait_for_row(0, " Line 0003")) << whole_screen();
    settle();
    EXPECT_FALSE(strip_shown(program)) << whole_screen();
    send_bytes(motion(115, 38) + motion(100, 10) + "\x1b[B");
    ASSERT_TRUE(wait_for_row(0, " Line 0004")) << whole_screen();
    settle();
    EXPECT_FALSE(strip_shown(program)) << whole_screen();
    EXPECT_EQ(row(9), " Line 0013") << "no zone character at the right edge";
    // Inside the picture the pointer moves again, and the corner opens
    // the strip.
    send_bytes(motion(10, 24));
    EXPECT_TRUE(wait_for([&] { return strip_shown(program); })) << whole_screen();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, OutsideThePicture, ::testing::Values(&lexivant, &lexivant_util, &tomely_util),
                         [](const ::testing::TestParamInfo<const MouseProgram*>& info) {
                             std::string name = info.param->name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// ---- one click, one step ----------------------------------------------------

struct StepCase {
    const char* name;
    const MouseProgram* program;
    const char* keys_hex;  // what comes before the clicks, or ""
    int column, row;       // 1-based cell of the zone
    int row_of_text;       // the pane row read after each click
    bool digits;           // read its digits (a frame's number), else its first ten characters
    const char* after[3];  // what it shows after the first, second and third click
};

class OneClickOneStep : public MouseCase, public ::testing::WithParamInterface<StepCase> {
protected:
    // What the case reads of its row.
    std::string reading() {
        const StepCase& test = GetParam();
        std::string text = row(test.row_of_text);
        if (!test.digits)
            return text.substr(0, 10);
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9')
                digits += c;
        return digits;
    }
};

// Three clicks, each press and release in one read and each waited for:
// every click moves exactly one step (a line, a page, a title), whether the
// zone repeats while the button is held or acts once per press.
TEST_P(OneClickOneStep, EachClickMovesOnce) {
    const StepCase& test = GetParam();
    start(*test.program);
    if (test.keys_hex[0]) {
        std::string before = row(0);
        send_hex(test.keys_hex);
        ASSERT_TRUE(wait_for([&] { return row(0) != before; })) << whole_screen();
        settle();
    }
    for (const char* expected : test.after) {
        std::string before = reading();
        send_bytes(click(test.column, test.row));
        ASSERT_TRUE(wait_for([&] { return reading() != before; })) << whole_screen();
        settle();
        EXPECT_EQ(reading(), expected) << whole_screen();
    }
}

constexpr const char* page_down_key = "1b 5b 36 7e";
constexpr const char* f10_key = "1b 5b 32 31 7e";

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, OneClickOneStep,
    ::testing::Values(
        // The full reader's line arrows, rows 13 and 14 counted from 1.
        StepCase{"lexivant_line_down", &lexivant, "", 80, 14, 0, false, {" Line 0002", " Line 0003", " Line 0004"}},
        StepCase{
            "lexivant_line_up", &lexivant, page_down_key, 80, 13, 0, false, {" Line 0023", " Line 0022", " Line 0021"}},
        StepCase{"lexivant_page_down", &lexivant, "", 80, 20, 0, false, {" Line 0024", " Line 0047", " Line 0070"}},
        // The highlight menu's frames step the highlighted title, whose
        // number the top frame shows.
        StepCase{"lexivant_highlight_menu_bottom_frame", &lexivant, f10_key, 40, 23, 0, true, {"1", "2", "3"}},
        StepCase{"lexivant_util_page_down",
                 &lexivant_util,
                 "",
                 80,
                 20,
                 0,
                 false,
                 {" Line 0024", " Line 0047", " Line 0070"}},
        StepCase{
            "tomely_util_page_down", &tomely_util, "", 80, 20, 0, false, {" Line 0024", " Line 0047", " Line 0070"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A press with no release yet is a button really held: the full reader's
// line arrow keeps moving the page line by line until the release comes,
// and not after it.
TEST_F(MouseCase, AHeldLineArrowRepeatsUntilTheRelease) {
    start(lexivant);
    send_bytes(sgr(0, 80, 14, 'M'));
    ASSERT_TRUE(wait_for_row(0, " Line 0006")) << whole_screen();
    send_bytes(sgr(0, 80, 14, 'm'));
    settle();
    std::string stopped = row(0);
    settle();
    EXPECT_EQ(row(0), stopped) << "the button is up";
}

}  // namespace
