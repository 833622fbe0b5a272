// The help and about screens: which keys open them, how many presses lead
// back, their fixed texts and colours, the line count and the running clock
// on the bottom frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// Which picture the screen shows: "help", "about", "find" or "page".
std::string showing(const Screen& screen) {
    if (screen.text(0, 4, 18) == "LEXIVANT HELP:")
        return "help";
    if (screen.text(0, 4, 19) == "ABOUT LEXIVANT:")
        return "about";
    if (screen.text(24, 0, 5) == "Find:")
        return "find";
    if (screen.text(0, 1, 7) == "Line 1")
        return "page";
    return "other:\n" + screen.picture();
}

// What dismisses a screen: a key, or a click of the named button on the
// scroll bar.
struct Dismissal {
    Dismissal(Key pressed) : key(pressed), button(nullptr) {}
    Dismissal(const char* clicked) : key(plain(0)), button(clicked) {}
    Key key;
    const char* button;  // "left" or "right" for a click, nullptr for the key
};

// Each case opens the screens with one key, then dismisses them; the
// pictures after the opening key and after each dismissal.
TEST(Help, KeysAndPressesLeadBack) {
    struct Case {
        const char* name;
        Key opening;
        std::vector<Dismissal> dismissals;
        std::vector<std::string> pictures;
    };
    std::vector<Case> cases = {
        {"f1_help_then_about", ext(scan_f1), {plain(key_blank), plain(key_blank)}, {"help", "about", "page"}},
        {"f9_about_alone", ext(scan_f9), {plain(key_blank)}, {"about", "page"}},
        {"alt_a_about_alone", ext(scan_alt_a), {plain(key_blank)}, {"about", "page"}},
        // The key that ends a screen is taken: ESC does not end the program.
        {"escape_is_not_passed_on", ext(scan_f1), {plain(key_escape), plain(key_escape)}, {"help", "about", "page"}},
        // An extended key is taken whole: the scan code of Ctrl-F9 (66h)
        // is not left behind as an "f" that opens Find.
        {"extended_key_taken_whole", ext(scan_f9), {ext(scan_ctrl_f9)}, {"about", "page"}},
        {"page_down_is_not_passed_on", ext(scan_f9), {ext(scan_page_down)}, {"about", "page"}},
        // A click moves on and is not taken as a click on the page (here
        // the scroll bar, which would jump to line 42).
        {"click_is_not_passed_on", ext(scan_f1), {"left", "right"}, {"help", "about", "page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reading(numbered_lines(100)).key(c.opening).snap("s0");
        for (size_t i = 0; i < c.dismissals.size(); i++) {
            if (c.dismissals[i].button)
                scene.click(70, 24, c.dismissals[i].button);
            else
                scene.key(c.dismissals[i].key);
            scene.snap("s" + std::to_string(i + 1));
        }
        scene.esc();
        SceneResult result = run(scene);
        for (size_t i = 0; i < c.pictures.size(); i++)
            EXPECT_EQ(showing(result.at("s" + std::to_string(i))), c.pictures[i]) << "snap s" << i;
        EXPECT_EQ(top_of(result.at("s" + std::to_string(c.pictures.size() - 1))), 0);
        EXPECT_EQ(result.end, "exit 0");
    }
}

// The box, the row colours by their first character, the cells behind each
// text, and the line count behind the frame.
TEST(Help, ScreenLayout) {
    SceneResult result = run(reading(numbered_lines(1234))
                                 .key(ext(scan_f1))
                                 .snap("help")
                                 .key(plain(key_blank))
                                 .snap("about")
                                 .key(plain(key_blank))
                                 .esc());
    const Screen& help = result.at("help");
    EXPECT_EQ(help.ch(3, 0), 0xD6);
    EXPECT_EQ(help.ch(74, 0), 0xB7);
    EXPECT_EQ(help.ch(3, 23), 0xD3);
    EXPECT_EQ(help.ch(74, 23), 0xBD);
    EXPECT_EQ(help.attr(4, 0), default_frame);
    EXPECT_EQ(help.text(2, 5, 17), "NAVIGATION: ");
    EXPECT_EQ(help.ch(16, 2), 0x00);
    EXPECT_EQ(help.attr(5, 2), default_highlight);
    EXPECT_EQ(help.text(3, 5, 70), " KEYS    - use  Up, Down, PgUp, PgDn, Home, End keys to navigate ");
    EXPECT_EQ(help.attr(5, 3), default_body);
    EXPECT_EQ(help.text(7, 5, 19), "FUNCTION KEYS:");
    EXPECT_EQ(help.attr(5, 7), default_highlight);
    EXPECT_EQ(help.text(15, 5, 42), "SEARCHING FOR A WORD IN THE DOCUMENT:");
    EXPECT_EQ(help.text(16, 5, 40), "  F   &    Enter the desired text, ");
    EXPECT_EQ(help.attr(5, 16), default_body);
    EXPECT_EQ(help.text(20, 5, 49), "           or ESCAPE to abandon the search. ");
    EXPECT_EQ(help.text(23, 5, 18), " 01234 Lignes");
    for (int col = 5; col < 18; col++)
        EXPECT_EQ(help.attr(col, 23), default_frame) << "column " << col;

    const Screen& about = result.at("about");
    EXPECT_EQ(about.text(2, 5, 70), " LEXIVANT is a text file viewer for distribution with long text  ");
    EXPECT_EQ(about.text(7, 5, 61), " which permits faster handling on floppy disc machines. ");
    // Every about row starts with a blank and shows in the body colour.
    for (int row = 2; row < 22; row++) {
        EXPECT_EQ(about.ch(5, row), ' ') << "row " << row;
        EXPECT_EQ(about.attr(5, row), default_body) << "row " << row;
    }
    EXPECT_EQ(about.text(23, 5, 18), " 01234 Lignes");
    EXPECT_EQ(result.end, "exit 0");
}

TEST(Help, ShortDocumentCount) {
    SceneResult result = run(reading(numbered_lines(7)).key(ext(scan_f9)).snap("about").key(plain(key_blank)).esc());
    EXPECT_EQ(result.at("about").text(23, 5, 18), " 00007 Lignes");
    EXPECT_EQ(result.end, "exit 0");
}

// The clock on the bottom frame follows a change of minute while the screen
// stays open.
TEST(Help, ClockKeptCurrent) {
    SceneResult result = run(reading(numbered_lines(30))
                                 .clock("13:04:57.00")
                                 .key(ext(scan_f9))
                                 .snap("before")
                                 .idle(80)
                                 .snap("after")
                                 .key(plain(key_blank))
                                 .esc());
    const Screen& before = result.at("before");
    const Screen& after = result.at("after");
    ASSERT_EQ(before.clock.substr(0, 5), "13:04");
    ASSERT_EQ(after.clock.substr(0, 5), "13:05");
    EXPECT_EQ(before.text(23, 69, 74), " 1:04");
    EXPECT_EQ(after.text(23, 69, 74), " 1:05");
    EXPECT_EQ(after.attr(69, 23), default_frame);
    EXPECT_EQ(showing(after), "about");
    EXPECT_EQ(result.end, "exit 0");
}

}  // namespace
