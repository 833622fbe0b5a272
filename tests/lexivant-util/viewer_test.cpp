// The 2.2 edition's viewer as scenes: its one key table with the plain
// characters that share a code, the status line with its Home and End
// marks, the click zones of the right edge and the scroll bar, the pointer's
// characters over them, and the way out through the closing box that stays
// on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/viewer_reading.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// The status line for 'top' in the frame colour.
void expect_status(const Screen& screen, int top, int thumb_column, const std::string& mark) {
    expect_status_line(screen, top, thumb_column, mark, frame);
}

// The keys, then 'times' more of one.
std::vector<Key> then(std::vector<Key> keys, Key key, int times) {
    // The list comes in by value, so the caller's own stays as it was. 'times' must not be
    // negative: the cast to size_t would turn it into a huge count.
    keys.insert(keys.end(), static_cast<size_t>(times), key);
    return keys;
}

// The 'before' keys of a case bring the page to its starting line, then one key is tried. PgDn
// adds 23 and PgUp takes 23 off, within 0 and the line count. End goes to the line count less 24,
// so 30 lines give 6 and 1000 give 976, but 10 lines give 1 and not a negative line. Down and PgDn
// may go past that point: from 976 Down reaches 977.
TEST(UtilViewerKeys, MovesOfTheKeyTable) {
    // Thumb columns are 63 + top * 16 / lines up to 50 lines and
    // 63 + (top + 13) * 16 / lines above, at most 79; a mark covers it.
    struct {
        const char* name;
        int lines;
        std::vector<Key> before;
        // A plain character acts as the key whose scan code equals its character code: Q is 51h,
        // as PgDn is, and u is 75h, as Ctrl-End is. Upper and lower case therefore differ.
        Key key;
        // The divisions drop the remainder: top 22 of 30 lines gives 22 * 16 / 30 = 11, so column
        // 74, and top 24 of 60 lines gives 37 * 16 / 60 = 9, so column 72.
        int top, thumb;
        // In these cases top 0 has the Home mark, and a top whose 24 rows reach the line count has
        // the End mark: of 30 lines, top 6 has it (6 + 24 = 30) and top 5 does not. An empty
        // string means neither.
        const char* mark;
    } cases[] = {
        {"30 lines: PgDn moves 23", 30, {}, ext(scan_page_down), 23, 75, "End"},
        {"30 lines: a second PgDn stops at the line count",
         30,
         {ext(scan_page_down)},
         ext(scan_page_down),
         30,
         79,
         "End"},
        {"30 lines: Q is PgDn", 30, {}, plain('Q'), 23, 75, "End"},
        {"30 lines: Down stops at the line count", 30, then({}, ext(scan_down), 30), ext(scan_down), 30, 79, "End"},
        {"30 lines: P is Down", 30, {}, plain('P'), 1, 63, ""},
        {"30 lines: Up", 30, {ext(scan_page_down)}, ext(scan_up), 22, 74, "End"},
        {"30 lines: H is Up", 30, {ext(scan_page_down)}, plain('H'), 22, 74, "End"},
        {"30 lines: Up from line 6 leaves the End mark", 30, {ext(scan_end)}, ext(scan_up), 5, 65, ""},
        {"30 lines: Up stops at 0", 30, {}, ext(scan_up), 0, 63, "Home"},
        {"30 lines: PgUp", 30, {ext(scan_page_down), ext(scan_down)}, ext(scan_page_up), 1, 63, ""},
        {"30 lines: I is PgUp", 30, {ext(scan_page_down), ext(scan_down)}, plain('I'), 1, 63, ""},
        {"30 lines: PgUp stops at 0", 30, {ext(scan_down)}, ext(scan_page_up), 0, 63, "Home"},
        {"30 lines: End", 30, {}, ext(scan_end), 6, 66, "End"},
        {"30 lines: O is End", 30, {}, plain('O'), 6, 66, "End"},
        {"30 lines: Ctrl-End", 30, {}, ext(scan_ctrl_end), 6, 66, "End"},
        {"30 lines: u is Ctrl-End", 30, {}, plain('u'), 6, 66, "End"},
        {"30 lines: Home", 30, {ext(scan_end)}, ext(scan_home), 0, 63, "Home"},
        {"30 lines: G is Home", 30, {ext(scan_end)}, plain('G'), 0, 63, "Home"},
        {"30 lines: Ctrl-Home", 30, {ext(scan_end)}, ext(scan_ctrl_home), 0, 63, "Home"},
        {"30 lines: w is Ctrl-Home", 30, {ext(scan_end)}, plain('w'), 0, 63, "Home"},
        {"10 lines: End stops at line 1", 10, {}, ext(scan_end), 1, 64, "End"},
        {"10 lines: PgDn to the line count", 10, {}, ext(scan_page_down), 10, 79, "End"},
        {"60 lines: the thumb by the long rule", 60, {ext(scan_page_down)}, ext(scan_down), 24, 72, ""},
        {"1000 lines: End", 1000, {}, ext(scan_end), 976, 78, "End"},
        {"1000 lines: Down past the end of the last page", 1000, {ext(scan_end)}, ext(scan_down), 977, 78, "End"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(numbered_lines(test.lines)).keys(test.before).key(test.key).snap("after"));
        // No Esc is sent, so the viewer must still be waiting for input when the keys run out.
        // With another end the page checks below would say little.
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& after = result.at("after");
        expect_numbered_page(after, test.lines, test.top);
        expect_status(after, test.top, test.thumb, test.mark);
    }
}

// The pairs here are ; and F1 (3Bh), > and F4 (3Eh), C and F9 (43h), D and F10 (44h), f and
// Ctrl-F9 (66h). F is 46h, a different code, yet it must open Find as well.
TEST(UtilViewerKeys, FeaturesOfTheKeyTableAndTheirCharacters) {
    // Each key opens its feature; the snapshot shows what it put up.
    struct {
        const char* name;
        Key key;
        int col, row;
        // The ABOUT texts are split after the D6h because a hex escape takes in every hex digit
        // that follows, and A and B are such digits. L and H are not, so the other literals can
        // stay whole.
        const char* text;  // from that cell on
    } cases[] = {
        {"F1: help", ext(scan_f1), 3, 0, "\xD6LEXIVANT HELP:"},
        {"; is F1", plain(';'), 3, 0, "\xD6LEXIVANT HELP:"},
        {"F9: about", ext(scan_f9), 3, 0,
         "\xD6"
         "ABOUT LEXIVANT:"},
        {"C is F9", plain('C'), 3, 0,
         "\xD6"
         "ABOUT LEXIVANT:"},
        {"Alt-A: about", ext(scan_alt_a), 3, 0,
         "\xD6"
         "ABOUT LEXIVANT:"},
        {"control code 1Eh is Alt-A", plain(0x1E), 3, 0,
         "\xD6"
         "ABOUT LEXIVANT:"},
        {"F10: the highlight list", ext(scan_f10), 1, 0, "\xD6Highlight Lines"},
        {"D is F10", plain('D'), 1, 0, "\xD6Highlight Lines"},
        {"f: Find", plain('f'), 0, 24, "Find:"},
        {"F: Find", plain('F'), 0, 24, "Find:"},
        {"Ctrl-F9 is f", ext(scan_ctrl_f9), 0, 24, "Find:"},
        {"F4: print", ext(scan_f4), 0, 24, "Ready to print? ENTER=print all,H=here on,O=one page"},
        {"> is F4", plain('>'), 0, 24, "Ready to print? ENTER=print all,H=here on,O=one page"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(":Title\r\n" + numbered_lines(40)).key(test.key).snap("open"));
        const Screen& open = result.at("open");
        int length = static_cast<int>(strlen(test.text));
        EXPECT_EQ(open.text(test.row, test.col, test.col + length), test.text) << open.picture();
    }
}

TEST(UtilViewerKeys, UnlistedKeysRepaintOnlyTheStatusLine) {
    // The loader leaves column 0 of a title row as it was cleared (70h): a
    // repaint of the page writes it in 30h, a status-only repaint does not.
    struct {
        const char* name;
        Key key;
        bool repaints_the_page;
    } cases[] = {
        {"ENTER", plain(key_enter), false},
        {"a letter of no key", plain('z'), false},
        {"F7, a key of the full reader only", ext(scan_f7), false},
        {"Tab", plain(key_tab), false},
        {"Right", ext(scan_right), false},
        {"Up at the top still repaints the page", ext(scan_up), true},
        {"Home", ext(scan_home), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(":Title\r\nbody\r\n").key(test.key).snap("after"));
        const Screen& after = result.at("after");
        EXPECT_EQ(after.attr(0, 0), test.repaints_the_page ? title_colour : page_colour);
        EXPECT_EQ(after.text(24, 53, 62), "LIN#00000") << "the status line is repainted";
    }
}

TEST(UtilViewerClicks, ZonesActOncePerPress) {
    struct {
        const char* name;
        int lines;
        std::vector<Key> before;
        int col, row;
        const char* button;
        int top;
    } cases[] = {
        {"right edge row 1 pages up", 100, {ext(scan_end)}, 79, 1, "left", 53},
        {"right edge row 12 pages up", 100, {ext(scan_end)}, 78, 12, "left", 53},
        {"right edge row 13 pages down", 100, {}, 79, 13, "left", 23},
        {"right edge row 22 pages down", 100, {}, 78, 22, "left", 23},
        {"the right button alike", 100, {}, 79, 13, "right", 23},
        {"right edge row 0 goes home", 100, {ext(scan_end)}, 79, 0, "left", 0},
        {"right edge row 23 goes to the end", 100, {}, 78, 23, "right", 76},
        {"column 77 is no zone", 100, {}, 77, 13, "left", 0},
        {"scroll bar column 62 goes to 0", 1000, {ext(scan_end)}, 62, 24, "left", 0},
        {"scroll bar column 63 goes to 0", 1000, {ext(scan_end)}, 63, 24, "left", 0},
        {"scroll bar column 70", 1000, {}, 70, 24, "left", 434},
        {"scroll bar column 79 of 1000 lines", 1000, {}, 79, 24, "left", 992},
        {"scroll bar column 79 of 100 lines", 100, {}, 79, 24, "left", 96},
        {"scroll bar of 15 lines", 15, {ext(scan_end)}, 79, 24, "left", 0},
        {"scroll bar column 79 of 40 lines stops at the line count", 40, {}, 79, 24, "left", 32},
        {"the status line left of the bar is no zone", 100, {ext(scan_page_down)}, 61, 24, "left", 23},
        {"the page is no zone", 100, {ext(scan_page_down)}, 40, 10, "right", 23},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(test.lines)).keys(test.before);
        // The button is held for a while: a held button never repeats.
        scene.move(test.col, test.row).idle(2).press(test.button).idle(40).release(test.button).idle(2);
        auto result = run(scene.snap("after"));
        // A repeat would show here: row 13 held down would go on from 23 to 46, and row 1 from 53
        // to 30.
        EXPECT_EQ(top_of(result.at("after")), test.top);
    }
}

// The characters do not follow the click zones exactly. Row 1 of the right edge pages up but shows
// the asterisk of rows 0 and 23, and column 62 of the bar takes clicks but keeps the default
// pointer.
TEST(UtilViewerClicks, PointerCharactersOverTheZones) {
    struct {
        int col, row;
        int character;  // 0: the default pointer
    } cases[] = {
        {70, 24, 0x02}, {63, 24, 0x02}, {79, 2, 0x18},  {78, 12, 0x18}, {79, 13, 0x19}, {78, 22, 0x19},
        {79, 0, 0x2A},  {79, 1, 0x2A},  {79, 23, 0x2A}, {40, 10, 0},    {62, 24, 0},    {77, 12, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.col) + "," + std::to_string(test.row));
        auto result = run(reading(numbered_lines(100)).move(test.col, test.row).idle(2).snap("over"));
        const Screen& over = result.at("over");
        if (test.character) {
            // The mouse driver's text pointer ANDs the cell with the screen mask, then XORs it
            // with the pointer mask. A screen mask of 0 wipes the cell, so the pointer mask alone
            // is seen: 0F18h is a bright white up arrow on black.
            EXPECT_EQ(over.screen_mask, 0x0000);
            EXPECT_EQ(over.pointer_mask, 0x0F00 | test.character);
        } else {
            EXPECT_NE(over.screen_mask, 0x0000) << "the default pointer inverts the cell";
            // The low byte of 7700h is 0, so this mask flips colours and leaves the character code
            // alone.
            EXPECT_EQ(over.pointer_mask, 0x7700);
        }
    }
}

TEST(UtilClosing, TheBoxStaysOnTheScreen) {
    auto result = run(reading(numbered_lines(50)).key(ext(scan_down)).esc());
    ASSERT_EQ(result.end, "exit 0");
    const Screen& box = result.final;
    EXPECT_EQ(box.mode, 3) << "no video mode is set back";
    EXPECT_EQ(box.ch(9, 6), 0xD6) << box.picture();
    EXPECT_EQ(box.text(6, 10, 35), program_title);
    // The title's closing 0 byte is on the screen too: its 25 characters fill columns 10 to 34,
    // the 0 lands at 35 and the frame line goes on from 36. Column 55 of row 11 has the same after
    // 34 characters of text.
    EXPECT_EQ(box.ch(35, 6), 0);
    EXPECT_EQ(box.ch(36, 6), 0xC4);
    EXPECT_EQ(box.ch(70, 6), 0xB7);
    EXPECT_EQ(box.ch(9, 16), 0xD3);
    EXPECT_EQ(box.ch(70, 16), 0xBD);
    EXPECT_EQ(box.attr(10, 6), frame);
    EXPECT_EQ(box.text(11, 21, 55), "A free reader for long text files.");
    for (int c = 21; c < 60; c++)
        EXPECT_EQ(box.attr(c, 11), 0x70) << "column " << c;
    EXPECT_EQ(box.ch(55, 11), 0);
    EXPECT_EQ(box.text(14, 10, 70), std::string(60, ' ')) << "the wait text is erased";
    EXPECT_EQ(box.attr(40, 10), 0x70) << "interior";
    EXPECT_EQ(box.attr(72, 10), 0x07) << "right shadow";
    EXPECT_EQ(box.attr(40, 17), 0x07) << "bottom shadow";
    // The page was in 70h, so 07h below the box shows that the clearing took place. The shadow has
    // the same 07h and does not stand out from the cleared screen.
    EXPECT_EQ(box.attr(40, 20), 0x07) << "the screen was cleared in 07h";
    // Rows 5 and 18 lie just outside the box and its bottom shadow, which take rows 6 to 17; rows
    // 0 and 24 are where the page began and the status line stood.
    for (int row : {0, 5, 18, 24})
        EXPECT_EQ(box.shown(row), "") << "row " << row;
    EXPECT_EQ(box.cursor_row, 23);
    EXPECT_EQ(box.cursor_col, 23);
    // Bit 5 of the cursor's start line is what hides a text cursor.
    EXPECT_EQ(box.cursor_start & 0x20, 0) << "the cursor is shown";
    EXPECT_FALSE(box.pointer_shown);
}

TEST(UtilClosing, WaitsTwoChangesOfTheSeconds) {
    // From 10:00:00.50 the seconds change at 10:00:01 and 10:00:02.
    auto result = run(reading("text\r\n").with("clock 10:00:00.50").esc());
    ASSERT_EQ(result.end, "exit 0");
    // Counting changes and not elapsed time makes the wait last between one and two seconds, about
    // 1.5 here. The hundredths are cut off before the comparison.
    EXPECT_EQ(result.final.clock.substr(0, 8), "10:00:02");
}

}  // namespace
