// Mouse and keyboard input of the full reader as scenes: clicks from button
// changes, the pointer's character over the hot zones, the reader without a
// mouse driver, the twelve-hour clock text and the screen saver that idle
// minutes start.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

constexpr int ticks_per_minute = 1092;

Scene reader(int lines) {
    return reading(numbered_lines(lines));
}

TEST(MouseClicks, OnePressOneClick) {
    // Columns 78-79, rows 14-22 page down by 23 lines in a 1000-line
    // document, so the line counter counts the clicks. An idle before each
    // press lets a clock tick pass, as between a user's moves.
    struct {
        const char* name;
        std::vector<std::string> events;  // "left", "right", "both": press; "-left" ...: release
        const char* label;
    } cases[] = {
        {"press and release back to back", {"left", "-left"}, "LIN#00023"},
        {"a press held for seconds", {"left", "wait", "wait", "wait", "-left"}, "LIN#00023"},
        {"released and pressed again", {"left", "-left", "left", "-left"}, "LIN#00046"},
        {"a right press acts as a left one", {"right", "-right"}, "LIN#00023"},
        {"right, then left", {"right", "-right", "left", "-left"}, "LIN#00046"},
        {"both buttons together", {"both", "wait", "-all"}, "LIN#00000"},
        {"right pressed while left is held", {"left", "right", "wait", "-all"}, "LIN#00023"},
        {"left pressed while right is held", {"right", "left", "wait", "-all"}, "LIN#00023"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Up first, so that the status line shows the line counter.
        Scene scene = reader(1000).key(ext(scan_up)).move(78, 16);
        for (const std::string& event : test.events) {
            if (event == "wait")
                scene.idle(40);
            else if (event[0] == '-')
                scene.release(event.substr(1));
            else
                scene.idle(2).press(event);
        }
        auto result = run(scene.idle(2).snap("after"));
        ASSERT_EQ(result.end, "waiting");
        EXPECT_EQ(line_counter(result.at("after")), test.label);
    }
}

TEST(MousePointer, ZoneCharacters) {
    // One walk over the zones. Entering a zone from another row of the right
    // edge takes two polls (the first only forgets the old character): the
    // idle after each move gives the program those polls, as a user's moves
    // always do.
    struct {
        int col, row;
        uint16_t screen_mask, pointer_mask;
    } steps[] = {
        {40, 12, 0x77FF, 0x7700},                            // the driver's own pointer, never changed yet
        {70, 24, 0x0000, 0x0F02},                            // the scroll bar
        {79, 10, 0x0000, 0x0F18},                            // page up
        {40, 10, 0x7FFF, 0x7700},                            // back to the default inverting pointer
        {78, 2, 0x0000, 0x0F18},  {78, 12, 0x0000, 0x0F1E},  // line up
        {78, 13, 0x0000, 0x0F1F},                            // line down
        {78, 14, 0x0000, 0x0F19},                            // page down
        {79, 22, 0x0000, 0x0F19}, {79, 23, 0x0000, 0x0F2A},  // end
        {79, 0, 0x0000, 0x0F2A},                             // home
        {78, 1, 0x0000, 0x0F2A},  {77, 1, 0x7FFF, 0x7700},  {63, 24, 0x0000, 0x0F02}, {62, 24, 0x7FFF, 0x7700},
        {79, 24, 0x0000, 0x0F02}, {79, 11, 0x0000, 0x0F18}, {30, 5, 0x7FFF, 0x7700},
    };
    Scene scene = reader(100);
    for (size_t k = 0; k < std::size(steps); k++)
        scene.move(steps[k].col, steps[k].row).idle(1).snap(std::to_string(k));
    auto result = run(scene);
    ASSERT_EQ(result.end, "waiting");
    for (size_t k = 0; k < std::size(steps); k++) {
        const Screen& screen = result.at(std::to_string(k));
        SCOPED_TRACE("column " + std::to_string(steps[k].col) + ", row " + std::to_string(steps[k].row));
        EXPECT_TRUE(screen.pointer_shown);
        EXPECT_EQ(screen.pointer_col, steps[k].col);
        EXPECT_EQ(screen.pointer_row, steps[k].row);
        EXPECT_EQ(screen.screen_mask, steps[k].screen_mask);
        EXPECT_EQ(screen.pointer_mask, steps[k].pointer_mask);
    }
    EXPECT_EQ(result.final.text(24, 52, 62), "LEXIVANT  ") << "moving the pointer ended no viewer step";
}

TEST(MouseAbsent, KeysAloneDriveTheReader) {
    auto result =
        run(reader(100).with("mouse off").click(78, 16).idle(2).snap("clicked").key(ext(scan_down)).snap("down"));
    ASSERT_EQ(result.end, "waiting");
    EXPECT_FALSE(result.at("clicked").pointer_shown);
    EXPECT_EQ(result.at("clicked").text(24, 52, 62), "LEXIVANT  ") << "the click did not end a viewer step";
    EXPECT_EQ(line_counter(result.at("down")), "LIN#00001");
    EXPECT_FALSE(result.at("down").pointer_shown);
}

TEST(Clock, TwelveHourTextOnTheAboutScreen) {
    struct {
        const char* time;
        const char* text;
    } cases[] = {
        {"13:05:00.00", " 1:05"}, {"00:30:00.00", "12:30"}, {"10:00:00.00", "10:00"}, {"12:45:10.00", "12:45"},
        {"23:59:00.00", "11:59"}, {"09:07:30.00", " 9:07"}, {"00:00:00.00", "12:00"}, {"01:00:00.00", " 1:00"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.time);
        auto result = run(
            reader(30).with(std::string("clock ") + test.time).key(ext(scan_f9)).snap("about").key(plain(key_blank)));
        const Screen& about = result.at("about");
        ASSERT_EQ(about.clock.substr(0, 5), std::string(test.time).substr(0, 5));
        EXPECT_EQ(about.text(23, 69, 74), test.text) << about.picture();
    }
}

// ---- the screen saver ------------------------------------------------------------

const std::string saver_text = "Please Press A Key";

// One copy of the saver text as the screen shows it: the cells of one
// attribute on one row, and the column where a copy holding them starts
// (-1000 when no single copy holds them).
struct SaverCopy {
    int attribute;
    int row;
    int column;
};

// The copies on a saver screen: the non-blank cells grouped by attribute and
// row. A copy partly covered by a later one keeps the column of its start.
std::vector<SaverCopy> saver_copies(const Screen& screen) {
    std::map<std::pair<int, int>, std::vector<int>> groups;
    for (int row = 0; row < 25; row++)
        for (int col = 0; col < 80; col++)
            if (screen.ch(col, row) != ' ')
                groups[{screen.attr(col, row), row}].push_back(col);
    std::vector<SaverCopy> copies;
    for (const auto& [key, columns] : groups) {
        int found = -1000;
        for (int start = -17; start < 80 && found == -1000; start++) {
            bool fits = true;
            for (int col : columns) {
                int k = col - start;
                if (k < 0 || k >= 18 || static_cast<uint8_t>(saver_text[k]) != screen.ch(col, key.second))
                    fits = false;
            }
            if (fits)
                found = start;
        }
        copies.push_back({key.first, key.second, found});
    }
    return copies;
}

// Checks that a screen is the saver's: three copies in the adapter's
// attributes, wholly inside the screen, on black. Returns the newest copy.
SaverCopy expect_saver(const Screen& screen, bool monochrome = false) {
    std::vector<SaverCopy> copies = saver_copies(screen);
    std::multiset<int> attributes;
    for (const SaverCopy& copy : copies) {
        attributes.insert(copy.attribute);
        EXPECT_GE(copy.column, 0) << "row " << copy.row << "\n" << screen.picture();
        EXPECT_LE(copy.column, 62) << "row " << copy.row << "\n" << screen.picture();
    }
    std::multiset<int> expected =
        monochrome ? std::multiset<int>{0x07, 0x07, 0x03} : std::multiset<int>{0x0F, 0x07, 0x08};
    EXPECT_EQ(attributes, expected) << screen.picture();
    for (int cell = 0; cell < 2000; cell++) {
        int attribute = screen.cells[cell] >> 8;
        if ((screen.cells[cell] & 0xFF) == ' ') {
            EXPECT_TRUE(attribute == 0x00 || attribute == 0x07 || expected.count(attribute)) << "cell " << cell;
        }
    }
    for (const SaverCopy& copy : copies)
        if (copy.attribute == (monochrome ? 0x07 : 0x0F))
            return copy;
    return {0, -1, -1};
}

// Whether the screen shows the saver (its text on a black screen).
bool saver_shown(const Screen& screen) {
    return screen.picture().find(saver_text) != std::string::npos;
}

TEST(ScreenSaver, StartsAfterSixMinuteChangesAndItsKeyDoesNothingElse) {
    // From 10:00:00 the minute changes at 10:01, ... 10:06; the saver starts
    // on the sixth. The key that ends it is read whole and dropped.
    struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Down", ext(scan_down)},
        {"Esc", plain(key_escape)},
        {"f", plain('f')},
        {"F7", ext(scan_f7)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reader(100)
                          .key(ext(scan_down))
                          .snap("page")
                          .idle(5 * ticks_per_minute + 546)
                          .snap("five minutes")
                          .idle(600)
                          .snap("six minutes")
                          .key(test.key);
        auto result = run(scene.snap("back"));
        ASSERT_EQ(result.end, "waiting") << "the key was passed on: " << result.final.picture();
        const Screen& page = result.at("page");
        EXPECT_TRUE(result.at("five minutes").same_rows(page)) << result.at("five minutes").picture();
        ASSERT_EQ(result.at("six minutes").clock.substr(0, 5), "10:06");
        const Screen& saver = result.at("six minutes");
        expect_saver(saver);
        EXPECT_FALSE(saver.pointer_shown);
        const Screen& back = result.at("back");
        EXPECT_TRUE(back.same_rows(page)) << back.picture();
        EXPECT_EQ(line_counter(back), "LIN#00001");
        EXPECT_TRUE(back.pointer_shown);
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(ScreenSaver, AnEventStartsTheCountAgain) {
    struct {
        const char* name;
        bool event;  // a key or a click, not a move
        void (*between)(Scene&);
    } cases[] = {
        {"a key", true, [](Scene& scene) { scene.enter(); }},
        {"a click on the page", true, [](Scene& scene) { scene.click(40, 10).idle(2); }},
        {"a pointer move is no event", false, [](Scene& scene) { scene.move(50, 5).idle(2).move(40, 10); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reader(100).key(ext(scan_down)).idle(4 * ticks_per_minute);
        test.between(scene);
        scene.idle(4 * ticks_per_minute + 100)
            .snap("eight minutes")
            .idle(2 * ticks_per_minute + 100)
            .snap("ten minutes");
        auto result = run(scene.esc());
        const Screen& eight = result.at("eight minutes");
        ASSERT_EQ(eight.clock.substr(0, 5), "10:08");
        EXPECT_EQ(saver_shown(eight), !test.event) << eight.picture();
        EXPECT_TRUE(saver_shown(result.at("ten minutes")));
        EXPECT_EQ(result.end, "waiting");
    }
}

TEST(ScreenSaver, NotWhileTheColourDialogIsOpen) {
    auto result = run(reader(100)
                          .key(ext(scan_f7))
                          .snap("dialog")
                          .idle(8 * ticks_per_minute)
                          .snap("later")
                          .esc()
                          .idle(7 * ticks_per_minute)
                          .snap("viewer"));
    EXPECT_TRUE(result.at("later").same_rows(result.at("dialog"))) << result.at("later").picture();
    EXPECT_TRUE(saver_shown(result.at("viewer")));
}

TEST(ScreenSaver, AttributesOnEitherAdapter) {
    for (bool monochrome : {false, true}) {
        SCOPED_TRACE(monochrome ? "monochrome" : "colour");
        Scene scene = reader(100);
        if (monochrome)
            scene.with("display mono");
        auto result = run(scene.idle(6 * ticks_per_minute + 10).snap("saver").idle(50).snap("moved").esc());
        expect_saver(result.at("saver"), monochrome);
        expect_saver(result.at("moved"), monochrome);
        EXPECT_EQ(result.end, "waiting");
    }
}

TEST(ScreenSaver, TextStaysInsideTheScreen) {
    // A snapshot after every move of the copies (three clock ticks) for
    // long enough to bounce off every edge more than once.
    Scene scene = reader(100).idle(6 * ticks_per_minute + 10);
    constexpr int snapshots = 240;
    for (int k = 0; k < snapshots; k++)
        scene.idle(3).snap(std::to_string(k));
    auto result = run(scene.esc());
    ASSERT_EQ(result.end, "waiting");
    int min_col = 99, max_col = -99, min_row = 99, max_row = -99;
    for (int k = 0; k < snapshots; k++) {
        SCOPED_TRACE("snapshot " + std::to_string(k));
        SaverCopy newest = expect_saver(result.at(std::to_string(k)));
        EXPECT_GE(newest.row, 0);
        EXPECT_LE(newest.row, 24);
        min_col = std::min(min_col, newest.column);
        max_col = std::max(max_col, newest.column);
        min_row = std::min(min_row, newest.row);
        max_row = std::max(max_row, newest.row);
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(min_col, 0);
    EXPECT_EQ(max_col, 62);
    EXPECT_EQ(min_row, 0);
    EXPECT_EQ(max_row, 24);
}

}  // namespace
