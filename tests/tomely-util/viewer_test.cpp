// The 1.4 edition's viewer as scenes: the 14 entries of its key table with
// the plain characters that share their codes, read back from the line
// counter, the thumb and the Home and End marks; the status line cell by
// cell; the right-edge and scroll-bar zones (left button only, once per
// press) and the pointer over them; and where the mouse menu opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/viewer_reading.h"
#include "tests/tomely-util/tomely_util_reading.h"

namespace {

using namespace tomely_util;

// The keys, then 'times' more of one.
std::vector<Key> then(std::vector<Key> keys, Key key, int times) {
    keys.insert(keys.end(), times, key);
    return keys;
}

// The status line for 'top' in the frame colour.
void expect_status(const Screen& screen, int top, int thumb, const std::string& mark) {
    expect_status_line(screen, top, thumb, mark, frame);
}

TEST(TomelyKeys, EveryEntryOfTheKeyTable) {
    // Thumb columns: 63 + (top * 16) / lines up to 100 lines, 63 +
    // ((top + 13) * 16) / lines above; a mark covers the thumb under it.
    struct {
        const char* name;
        int lines;
        std::vector<Key> before;
        std::vector<Key> keys;
        int top, thumb;
        const char* mark;
    } cases[] = {
        {"10 lines: End stops at line 1", 10, {}, {ext(scan_end)}, 1, 64, "End"},
        {"10 lines: Home after End", 10, {ext(scan_end)}, {ext(scan_home)}, 0, 63, "Home"},
        {"10 lines: PgDn goes on to the empty page", 10, {}, {ext(scan_page_down)}, 10, 79, "End"},
        {"10 lines: PgUp stops at 0", 10, {ext(scan_end)}, {ext(scan_page_up)}, 0, 63, "Home"},
        {"10 lines: Up at the top stays", 10, {}, {ext(scan_up)}, 0, 63, "Home"},
        {"30 lines: PgDn by 23", 30, {}, {ext(scan_page_down)}, 23, 75, "End"},
        {"30 lines: a second PgDn to line_count", 30, {ext(scan_page_down)}, {ext(scan_page_down)}, 30, 79, "End"},
        {"30 lines: Down stops at line_count", 30, then({}, ext(scan_down), 30), {ext(scan_down)}, 30, 79, "End"},
        {"30 lines: End", 30, {}, {ext(scan_end)}, 6, 66, "End"},
        {"30 lines: Up from the end", 30, {ext(scan_end)}, {ext(scan_up)}, 5, 65, ""},
        {"80 lines at 40: the first formula",
         80,
         then({ext(scan_page_down)}, ext(scan_down), 16),
         {ext(scan_down)},
         40,
         71,
         ""},
        {"100 lines at 1: the first formula", 100, {}, {ext(scan_down)}, 1, 63, ""},
        {"101 lines at 1: the second formula", 101, {}, {ext(scan_down)}, 1, 65, ""},
        {"150 lines at 137: the thumb at 79",
         150,
         then({ext(scan_end)}, ext(scan_down), 10),
         {ext(scan_down)},
         137,
         79,
         "End"},
        {"1000 lines: End", 1000, {}, {ext(scan_end)}, 976, 78, "End"},
        {"1000 lines: PgUp from the end", 1000, {ext(scan_end)}, {ext(scan_page_up)}, 953, 78, ""},
        {"1000 lines: two PgDn", 1000, {ext(scan_page_down)}, {ext(scan_page_down)}, 46, 63, ""},
        // The plain characters whose codes are the table's scan codes.
        {"I is PgUp", 1000, {ext(scan_page_down), ext(scan_page_down)}, {plain('I')}, 23, 63, ""},
        {"Q is PgDn", 1000, {}, {plain('Q')}, 23, 63, ""},
        {"H is Up", 1000, {ext(scan_page_down)}, {plain('H')}, 22, 63, ""},
        {"P is Down", 1000, {}, {plain('P')}, 1, 63, ""},
        {"G is Home", 1000, {ext(scan_page_down)}, {plain('G')}, 0, 63, "Home"},
        {"O is End", 1000, {}, {plain('O')}, 976, 78, "End"},
        {"small letters are no keys", 1000, {}, {plain('q'), plain('p'), plain('o')}, 0, 63, "Home"},
        {"an unlisted key", 1000, {ext(scan_page_down)}, {ext(scan_f5), plain(key_enter), plain('x')}, 23, 63, ""},
        {"Ctrl-End is no key here", 1000, {}, {ext(scan_ctrl_end), ext(scan_ctrl_home)}, 0, 63, "Home"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(reading(numbered_lines(test.lines)).keys(test.before).keys(test.keys).snap("s").esc());
        const Screen& screen = result.at("s");
        EXPECT_EQ(top_of(screen), test.top);
        expect_status(screen, test.top, test.thumb, test.mark);
        expect_numbered_page(screen, test.lines, test.top);
        EXPECT_EQ(result.end, "exit 0");
    }
}

TEST(TomelyKeys, EscAndTheExtendedCodeOfEscQuit) {
    for (Key quit : {plain(key_escape), ext(key_escape)}) {
        SceneResult result = run(reading(numbered_lines(5)).key(quit).snap("after"));
        EXPECT_EQ(result.end, "exit 0");
        EXPECT_EQ(result.snaps.count("after"), 0u) << "nothing waits after Esc";
        EXPECT_EQ(result.final.text(6, 10, 30), "\xC4 TOMELY UTILITY 1.4");
    }
}

TEST(TomelyKeys, PageDownWritesTheOldLastRowAsTheNewFirst) {
    // The last row is not read again: after PgDn, row 0 is the line the
    // old row 23 showed (an unbroken line's 79 bytes), and rows 1-23 are
    // read again from the file.
    std::string document = numbered_lines(23) + std::string(100, 'x') + "\r\n" + numbered_lines(40, "Next ");
    SceneResult result = run(reading(document).key(ext(scan_page_down)).snap("paged").esc());
    const Screen& paged = result.at("paged");
    EXPECT_EQ(top_of(paged), 23);
    EXPECT_EQ(page_row(paged, 0), std::string(79, 'x'));
    EXPECT_EQ(page_row(paged, 1), std::string(21, 'x'));
    EXPECT_EQ(page_row(paged, 2), "Next 1");
    EXPECT_EQ(paged.attr(0, 0), page_colour);
}

TEST(TomelyKeys, UnlistedKeyRepaintsOnlyTheStatusLine) {
    // The first page stays as the loader painted it (a line shown whole,
    // its 79 bytes); the status line is repainted with the line counter.
    std::string document = std::string(100, 'x') + "\r\nsecond\r\n";
    SceneResult result = run(reading(document).key(plain('x')).snap("unlisted").key(ext(scan_up)).snap("up").esc());
    EXPECT_EQ(page_row(result.at("unlisted"), 0), std::string(79, 'x'));
    EXPECT_EQ(result.at("unlisted").shown(24, 53, 62), "LIN#00000");
    EXPECT_EQ(page_row(result.at("up"), 0), std::string(79, 'x'));
}

TEST(TomelyStatus, StatusLineCellByCell) {
    // Before the first event: the program's text, "File=", the name and the
    // start-up scroll bar with "Home" in it; after a step, the line counter
    // and the viewer's own scroll bar.
    SceneResult result =
        run(reading(numbered_lines(50), "NOTES.TXT").snap("first").key(ext(scan_down)).snap("down").esc());
    for (const char* snap : {"first", "down"}) {
        SCOPED_TRACE(snap);
        const Screen& screen = result.at(snap);
        EXPECT_EQ(screen.text(24, 0, 34), status_text);
        EXPECT_EQ(screen.text(24, 34, 40), "File= ");
        EXPECT_EQ(screen.ch(39, 24), 0);
        EXPECT_EQ(screen.shown(24, 40, 53), "NOTES.TXT");
        for (int c = 0; c < 53; c++)
            EXPECT_EQ(screen.attr(c, 24), frame) << "column " << c;
    }
    const Screen& first = result.at("first");
    EXPECT_EQ(first.text(24, 62, 79), " \xDBHome\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB");
    EXPECT_EQ(first.ch(79, 24), 0);
    expect_status(result.at("down"), 1, 63, "");
}

TEST(TomelyStatus, MonochromeFrameColour) {
    SceneResult result = run(reading(numbered_lines(5)).with("display mono").snap("first").esc());
    EXPECT_EQ(result.at("first").attr(0, 24), 0x0A);
    EXPECT_EQ(result.at("first").attr(5, 0), page_colour);
}

TEST(TomelyMouse, ZonesActOncePerPress) {
    struct {
        const char* name;
        int lines;
        std::vector<Key> before;
        int column, row;
        int top;
    } cases[] = {
        {"right edge row 12 pages up", 1000, {ext(scan_page_down), ext(scan_page_down)}, 79, 12, 23},
        {"right edge row 1 pages up", 1000, {ext(scan_page_down), ext(scan_page_down)}, 78, 1, 23},
        {"right edge row 13 pages down", 1000, {ext(scan_page_down)}, 79, 13, 46},
        {"right edge row 22 pages down", 1000, {}, 78, 22, 23},
        {"right edge row 0 is Home", 1000, {ext(scan_page_down)}, 79, 0, 0},
        {"right edge row 23 is End", 1000, {}, 79, 23, 976},
        {"right edge row 23 in a short document", 10, {}, 79, 23, 1},
        {"page down by click goes on to line_count", 30, {ext(scan_page_down)}, 79, 20, 30},
        {"scroll bar column 70 of 1000 lines", 1000, {}, 70, 24, 62 * 7},
        {"scroll bar column 62 is line 0", 1000, {ext(scan_end)}, 62, 24, 0},
        {"scroll bar column 63 is line 0", 1000, {ext(scan_end)}, 63, 24, 0},
        {"scroll bar column 79", 1000, {}, 79, 24, 62 * 16},
        {"scroll bar of fewer than 16 lines", 10, {ext(scan_end)}, 79, 24, 0},
        {"scroll bar of 20 lines", 20, {}, 79, 24, 16},
        {"a click on the page does nothing", 1000, {ext(scan_page_down)}, 40, 10, 23},
        {"a click on column 77 does nothing", 1000, {ext(scan_page_down)}, 77, 20, 23},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result =
            run(reading(numbered_lines(test.lines)).keys(test.before).click(test.column, test.row).snap("s").esc());
        EXPECT_EQ(top_of(result.at("s")), test.top);
        expect_numbered_page(result.at("s"), test.lines, test.top);
    }
}

TEST(TomelyMouse, RightButtonAndHeldButton) {
    // The right button does nothing; a left press held for a second pages
    // once; both buttons together are no click.
    SceneResult right = run(reading(numbered_lines(1000)).key(ext(scan_down)).click(79, 20, "right").snap("s").esc());
    EXPECT_EQ(top_of(right.at("s")), 1);
    SceneResult held =
        run(reading(numbered_lines(1000)).move(79, 20).press().idle(40).release().idle(5).snap("s").esc());
    EXPECT_EQ(top_of(held.at("s")), 23);
    SceneResult both = run(
        reading(numbered_lines(1000)).key(ext(scan_down)).move(79, 20).press("both").release("all").snap("s").esc());
    EXPECT_EQ(top_of(both.at("s")), 1);
}

TEST(TomelyMouse, PointerOverTheZones) {
    struct {
        int column, row;
        uint16_t pointer_mask;
    } cases[] = {
        {70, 24, 0x0F02}, {63, 24, 0x0F02}, {79, 24, 0x0F02}, {79, 2, 0x0F18}, {78, 12, 0x0F18},
        {79, 13, 0x0F19}, {79, 22, 0x0F19}, {79, 1, 0x0F2A},  {79, 0, 0x0F2A}, {79, 23, 0x0F2A},
        {77, 10, 0x7700}, {40, 10, 0x7700}, {62, 24, 0x7700},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE("column " + std::to_string(test.column) + " row " + std::to_string(test.row));
        SceneResult result = run(reading(numbered_lines(100)).move(test.column, test.row).snap("s").esc());
        EXPECT_EQ(result.at("s").pointer_mask, test.pointer_mask);
    }
    // Along the right edge the pointer takes the new row's character.
    SceneResult along = run(reading(numbered_lines(100)).move(79, 12).snap("up").move(79, 13).snap("down").esc());
    EXPECT_EQ(along.at("up").pointer_mask, 0x0F18);
    EXPECT_EQ(along.at("down").pointer_mask, 0x0F19);
}

TEST(TomelyMouse, MouseMenuOpensInTheBottomLeftCorner) {
    std::string long_lines;
    for (int i = 0; i < 100; i++)
        long_lines += std::string(70, 'y') + "\r\n";
    struct {
        int column, row;
        bool opens;
    } cases[] = {{10, 23, true}, {0, 24, true}, {39, 24, true}, {40, 23, false}, {10, 22, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE("column " + std::to_string(test.column) + " row " + std::to_string(test.row));
        SceneResult result = run(reading(long_lines).snap("first").move(test.column, test.row).snap("s").esc());
        const Screen& screen = result.at("s");
        if (test.opens) {
            EXPECT_EQ(screen.text(22, 0, 40), "MouseMenu:" + std::string(30, ' '));
            EXPECT_EQ(screen.text(23, 0, 40), " HELP, FIND,PRINT,SHELL,DIREC, QUIT     ");
            for (int c = 0; c < 40; c++) {
                EXPECT_EQ(screen.attr(c, 22), frame);
                EXPECT_EQ(screen.attr(c, 23), frame);
            }
            EXPECT_EQ(screen.ch(35, 23), 0);
            EXPECT_EQ(screen.text(22, 40, 71), std::string(31, 'y')) << "the page right of column 39 stays";
            EXPECT_EQ(screen.pointer_row, 23);
            EXPECT_EQ(screen.pointer_col, 0);
        } else {
            EXPECT_EQ(page_row(screen, 22), std::string(70, 'y'));
            EXPECT_EQ(page_row(screen, 23), std::string(70, 'y'));
        }
    }
}

TEST(TomelyMouse, MouseMenuHoldsThePointerOnItsBar) {
    // The pointer cannot leave row 23, columns 0-39, until a click on the
    // menu frees it; a key repaints the page, and the menu opens again.
    SceneResult result = run(reading(numbered_lines(100))
                                 .snap("first")
                                 .move(10, 23)
                                 .snap("open")
                                 .move(70, 5)
                                 .snap("held")
                                 .key(ext(scan_down))
                                 .snap("key")
                                 .esc());
    EXPECT_EQ(result.at("held").pointer_row, 23);
    EXPECT_EQ(result.at("held").pointer_col, 39);
    EXPECT_EQ(top_of(result.at("key")), 1);
    EXPECT_EQ(result.at("key").shown(22), "MouseMenu:");
}

}  // namespace
