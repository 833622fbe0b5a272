// The full reader's viewer as scenes: every key of its table on documents
// of several lengths, read back from the line counter, the scroll thumb and
// the Start and End marks cell by cell; page down's reuse of the last row;
// the colour rule of a repaint; keys that repaint only the status line; the
// right-edge and scroll-bar click zones with held-button repeat; running the
// named program; and the way out through the closing box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/viewer_reading.h"
#include "tests/lexivant/lexivant_reading.h"
#include "tests/lexivant/menu_reading.h"

namespace {

using namespace lexivant;

std::string label_for(int top) {
    char text[16];
    snprintf(text, sizeof text, "LIN#%05d", top);
    return text;
}

// The status line for 'top' in the full reader's frame colour.
void expect_status(const Screen& screen, int top, int thumb_column, const std::string& mark) {
    expect_status_line(screen, top, thumb_column, mark, default_frame);
}

// The keys, then 'times' more of one.
std::vector<Key> then(std::vector<Key> keys, Key key, int times) {
    keys.insert(keys.end(), times, key);
    return keys;
}

TEST(ViewerKeys, EveryKeyOfTheTable) {
    // The keys after 'before' bring the page to the starting line; 'keys' is
    // the key under test, with what closes the feature it opens. Thumb
    // columns are 63 + (top * 16) / lines for up to 50 lines and
    // 63 + ((top + 13) * 16) / lines above, at most 79; a mark covers it.
    struct {
        const char* name;
        int lines;
        std::vector<Key> before;
        std::vector<Key> keys;
        int top, thumb;
        const char* mark;
    } cases[] = {
        {"10 lines: End stops at line 1", 10, {}, {ext(scan_end)}, 1, 64, "End"},
        {"10 lines: Ctrl-End as End", 10, {}, {ext(scan_ctrl_end)}, 1, 64, "End"},
        {"10 lines: Home after End", 10, {ext(scan_end)}, {ext(scan_home)}, 0, 63, "Start"},
        {"10 lines: Ctrl-Home as Home", 10, {ext(scan_end)}, {ext(scan_ctrl_home)}, 0, 63, "Start"},
        {"10 lines: PgDn does not move", 10, {}, {ext(scan_page_down)}, 0, 63, "Start"},
        {"10 lines: PgUp stops at 0", 10, {ext(scan_end)}, {ext(scan_page_up)}, 0, 63, "Start"},
        {"10 lines: Up at the top stays", 10, {}, {ext(scan_up)}, 0, 63, "Start"},
        {"10 lines: Down stops at line 8", 10, then({}, ext(scan_down), 8), {ext(scan_down)}, 8, 75, "End"},
        {"30 lines: PgDn moves once to 23", 30, {}, {ext(scan_page_down)}, 23, 75, "End"},
        {"30 lines: a second PgDn does nothing", 30, {ext(scan_page_down)}, {ext(scan_page_down)}, 23, 75, "End"},
        {"30 lines: Down stops at 28", 30, then({}, ext(scan_down), 28), {ext(scan_down)}, 28, 77, "End"},
        {"30 lines: End", 30, {}, {ext(scan_end)}, 6, 66, "End"},
        {"30 lines: Up from the end leaves the End mark", 30, {ext(scan_end)}, {ext(scan_up)}, 5, 65, ""},
        {"30 lines: PgUp by 23", 30, then({}, ext(scan_down), 28), {ext(scan_page_up)}, 5, 65, ""},
        {"40 lines: Down to 38 puts the thumb at 78",
         40,
         then({}, ext(scan_down), 37),
         {ext(scan_down)},
         38,
         78,
         "End"},
        {"40 lines: PgDn", 40, {}, {ext(scan_page_down)}, 23, 72, "End"},
        {"40 lines: no PgDn from the end", 40, {ext(scan_end)}, {ext(scan_page_down)}, 16, 69, "End"},
        {"60 lines: the thumb stops at 79", 60, then({}, ext(scan_down), 57), {ext(scan_down)}, 58, 79, "End"},
        {"1000 lines: End", 1000, {}, {ext(scan_end)}, 976, 78, "End"},
        {"1000 lines: Ctrl-End", 1000, {ext(scan_page_down)}, {ext(scan_ctrl_end)}, 976, 78, "End"},
        {"1000 lines: two PgDn", 1000, {ext(scan_page_down)}, {ext(scan_page_down)}, 46, 63, ""},
        {"1000 lines: PgUp from the end", 1000, {ext(scan_end)}, {ext(scan_page_up)}, 953, 78, ""},
        {"1000 lines: Down to the last stop",
         1000,
         then({ext(scan_end)}, ext(scan_down), 21),
         {ext(scan_down)},
         998,
         79,
         "End"},
        {"1000 lines: Home", 1000, {ext(scan_end)}, {ext(scan_home)}, 0, 63, "Start"},
        {"1000 lines: Up", 1000, {ext(scan_page_down), ext(scan_page_down)}, {ext(scan_up)}, 45, 63, ""},
        {"1000 lines: F10 then Esc",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_f10), plain(key_escape)},
         46,
         63,
         ""},
        {"1000 lines: Alt-H", 1000, {ext(scan_page_down), ext(scan_page_down)}, {ext(scan_alt_h)}, 46, 63, ""},
        {"1000 lines: F7 then Esc",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_f7), plain(key_escape)},
         46,
         63,
         ""},
        {"1000 lines: F1 then two keys",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_f1), plain(key_blank), plain(key_blank)},
         46,
         63,
         ""},
        {"1000 lines: F9 then a key",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_f9), plain(key_blank)},
         46,
         63,
         ""},
        {"1000 lines: Alt-A then a key",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_alt_a), plain(key_blank)},
         46,
         63,
         ""},
        {"1000 lines: F6 without a program",
         1000,
         {ext(scan_page_down), ext(scan_page_down)},
         {ext(scan_f6)},
         46,
         63,
         ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(numbered_lines(test.lines)).keys(test.before).keys(test.keys).snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& after = result.at("after");
        EXPECT_EQ(line_counter(after), label_for(test.top));
        expect_status(after, test.top, test.thumb, test.mark);
        expect_numbered_page(after, test.lines, test.top);
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(ViewerKeys, EndInATenLineDocumentHidesTheFirstLine) {
    auto result = run(reading(numbered_lines(10)).key(ext(scan_end)).snap("end").key(ext(scan_home)).snap("home"));
    const Screen& end = result.at("end");
    EXPECT_EQ(end.shown(0), " Line 2") << end.picture();
    EXPECT_EQ(end.shown(8), " Line 10");
    EXPECT_EQ(end.shown(9), "");
    EXPECT_EQ(end.attr(40, 9), default_body) << "rows past the end are blank in the body colour";
    EXPECT_EQ(result.at("home").shown(0), " Line 1");
    expect_status(result.at("home"), 0, 63, "Start");
}

TEST(ViewerKeys, PageDownWritesTheOldLastRowAsTheNewFirst) {
    // Line 24 is on row 23 of the first page. Page down writes it to row 0
    // as it is, where a control character ends the row's text; a repaint of
    // the same line shows the control character as its glyph.
    std::string document = numbered_lines(23) + "Cut\x01here\r\n" + numbered_lines(40, "More ");
    auto result = run(reading(document)
                          .snap("first")
                          .key(ext(scan_page_down))
                          .snap("paged")
                          .key(ext(scan_up))
                          .key(ext(scan_down))
                          .snap("repainted"));
    ASSERT_EQ(result.end, "waiting");
    const Screen& paged = result.at("paged");
    EXPECT_EQ(line_counter(paged), "LIN#00023");
    EXPECT_EQ(paged.text(0, 0, 4), " Cut");
    for (int c = 4; c < 80; c++)
        EXPECT_EQ(paged.cells[c], default_highlight << 8) << "column " << c << ": 00h after the cut";
    EXPECT_EQ(paged.attr(0, 0), default_highlight);
    EXPECT_EQ(paged.shown(1), " More 1");
    EXPECT_EQ(paged.shown(23), " More 23");
    const Screen& repainted = result.at("repainted");
    EXPECT_EQ(repainted.shown(0), " Cut\x01here");
    EXPECT_EQ(repainted.attr(40, 0), default_highlight);
}

TEST(ViewerKeys, PageDownFirstRowColour) {
    // The new row 0 is judged from the formatted line: a blank or a line end
    // in front gives the body colour, a byte E1h the highlight colour.
    struct {
        const char* name;
        std::string line;
        std::vector<std::string> args;
        std::string text;
        uint8_t attribute;
    } cases[] = {
        {"title", "Title\r\n", {}, " Title", default_highlight},
        {"indented", "  body\r\n", {}, "   body", default_body},
        {"empty", "\r\n", {}, "", default_body},
        {"byte E1h", "\xE1 sharp s\r\n", {}, " \xE1 sharp s", default_highlight},
        {"tab", "\tafter a tab\r\n", {}, "  after a tab", default_body},
        {"colouring off", "Title\r\n", {"$"}, " Title", default_body},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(23) + test.line + numbered_lines(40, "More "));
        for (const auto& a : test.args)
            scene.arg(a);
        auto result = run(scene.key(ext(scan_page_down)).snap("paged"));
        const Screen& paged = result.at("paged");
        EXPECT_EQ(line_counter(paged), "LIN#00023");
        EXPECT_EQ(paged.shown(0), test.text);
        EXPECT_EQ(paged.attr(0, 0), test.attribute);
        EXPECT_EQ(paged.attr(1, 0), test.attribute);
    }
}

TEST(ViewerRepaint, UnlistedKeysRepaintOnlyTheStatusLine) {
    // The loader paints a line starting with E1h in the body colour and a
    // repaint in the highlight colour: the row shows whether the page was
    // repainted. Start-up leaves the program title in columns 52-61, which
    // the status line repaint replaces with the line counter.
    std::string document = "\xE1 first line\r\n" + numbered_lines(40);
    struct {
        const char* name;
        Key key;
        bool page_repainted;
    } cases[] = {
        {"Enter", plain(key_enter), false},
        {"a letter", plain('x'), false},
        {"F2", ext(scan_f2), false},
        {"F11", ext(scan_f11), false},
        {"Insert", ext(scan_insert), false},
        {"Up at the top changes nothing but repaints", ext(scan_up), true},
        {"PgUp at the top", ext(scan_page_up), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(document).snap("first").key(test.key).snap("after"));
        ASSERT_EQ(result.end, "waiting");
        const Screen& first = result.at("first");
        const Screen& after = result.at("after");
        EXPECT_EQ(first.attr(5, 0), default_body);
        EXPECT_EQ(after.attr(5, 0), test.page_repainted ? default_highlight : default_body);
        if (!test.page_repainted) {
            EXPECT_TRUE(first.same_rows(after, 0, 23)) << after.picture();
        }
        EXPECT_EQ(first.text(24, 52, 62), "LEXIVANT  ");
        EXPECT_EQ(after.shown(24, 0, 53), "DOC.TXT");
        expect_status(after, 0, 63, "Start");
    }
}

TEST(ViewerRepaint, AltHRepaintsAtOnceAndKeepsTheMenu) {
    std::string document =
        "First title\r\n  body one\r\nSecond title\r\n  body two\r\n" + numbered_lines(30, "  more ");
    struct {
        const char* name;
        std::vector<std::string> args;
        uint8_t before, toggled;  // row 0 before and after Alt-H
        bool menu_lists_titles;
    } cases[] = {
        {"colouring on", {}, default_highlight, default_body, true},
        {"started with $", {"$"}, default_body, default_highlight, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(document);
        for (const auto& a : test.args)
            scene.arg(a);
        scene.key(ext(scan_up)).snap("before").key(ext(scan_alt_h)).snap("toggled").key(ext(scan_f10)).snap("menu");
        // Without titles the menu returns at once; with them Esc leaves it.
        if (test.menu_lists_titles)
            scene.esc();
        scene.key(ext(scan_alt_h)).snap("back");
        auto result = run(scene);
        ASSERT_EQ(result.end, "waiting");
        const Screen& before = result.at("before");
        const Screen& toggled = result.at("toggled");
        for (int row : {0, 2}) {
            EXPECT_EQ(before.attr(1, row), test.before) << "row " << row;
            EXPECT_EQ(toggled.attr(0, row), test.toggled) << "row " << row;
            EXPECT_EQ(toggled.attr(79, row), test.toggled) << "row " << row;
            EXPECT_EQ(result.at("back").attr(1, row), test.before) << "row " << row;
        }
        EXPECT_EQ(toggled.attr(5, 1), default_body) << "body lines stay in the body colour";
        EXPECT_EQ(toggled.text(0), before.text(0));
        expect_status(toggled, 0, 63, "Start");
        // The menu lists what loading listed, whatever the colouring now.
        const Screen& menu = result.at("menu");
        if (test.menu_lists_titles) {
            EXPECT_TRUE(menu_open(menu)) << menu.picture();
            EXPECT_EQ(menu.shown(1, 3, 76), "First title");
            EXPECT_EQ(menu.shown(2, 3, 76), "Second title");
        } else {
            EXPECT_TRUE(menu.same_rows(toggled, 0, 23)) << menu.picture();
        }
    }
}

// Clicks on the right edge and the scroll bar, each from line 46 of a
// 1000-line document (two page downs). An idle before each press lets a
// clock tick pass, as between a user's moves.
TEST(ViewerClicks, ZonesInTheirOrder) {
    struct {
        const char* name;
        int col, row;
        int top;
    } cases[] = {
        {"right edge row 1 pages up", 78, 1, 23},
        {"right edge row 11 pages up", 79, 11, 23},
        {"right edge row 14 pages down", 78, 14, 69},
        {"right edge row 22 pages down", 79, 22, 69},
        {"line arrow up on row 12", 78, 12, 45},
        {"line arrow down on row 13", 79, 13, 47},
        {"top corner goes home", 78, 0, 0},
        {"bottom corner goes to the end", 79, 23, 976},
        {"scroll bar column 70", 70, 24, 434},
        {"scroll bar column 64", 64, 24, 62},
        {"scroll bar column 63", 63, 24, 0},
        {"scroll bar column 62 is below 0", 62, 24, 0},
        {"scroll bar column 79", 79, 24, 992},
        {"column 77 of the right edge does nothing", 77, 10, 46},
        {"the page does nothing", 40, 10, 46},
        {"row 23 without the mouse menu does nothing", 50, 23, 46},
        {"status line left of the scroll bar does nothing", 61, 24, 46},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(numbered_lines(1000))
                              .key(ext(scan_page_down))
                              .key(ext(scan_page_down))
                              .move(test.col, test.row)
                              .idle(2)
                              .press()
                              .release()
                              .idle(2)
                              .snap("clicked"));
        ASSERT_EQ(result.end, "waiting");
        const Screen& clicked = result.at("clicked");
        EXPECT_EQ(line_counter(clicked), label_for(test.top));
        expect_numbered_page(clicked, 1000, test.top);
    }
}

TEST(ViewerClicks, ScrollBarClampsInShortDocuments) {
    struct {
        int lines;
        int col;
        int top;
    } cases[] = {
        {1, 79, 0},  {1, 70, 0},   {10, 79, 0}, {15, 79, 0},    {17, 79, 15},
        {17, 70, 7}, {30, 79, 16}, {40, 66, 6}, {993, 79, 991}, {993, 78, 930},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.lines) + " lines, column " + std::to_string(test.col));
        auto result = run(reading(numbered_lines(test.lines))
                              .key(ext(scan_down))
                              .move(test.col, 24)
                              .idle(2)
                              .press()
                              .release()
                              .idle(2)
                              .snap("clicked"));
        EXPECT_EQ(line_counter(result.at("clicked")), label_for(test.top));
        expect_numbered_page(result.at("clicked"), test.lines, test.top);
    }
}

TEST(ViewerClicks, PageZonesActOncePerPress) {
    // A press held on the page-down zone pages once; only the line arrows
    // repeat.
    auto result = run(reading(numbered_lines(1000))
                          .move(78, 16)
                          .idle(2)
                          .press()
                          .idle(60)
                          .snap("held")
                          .release()
                          .idle(2)
                          .snap("released")
                          .move(78, 5)
                          .idle(2)
                          .press()
                          .idle(60)
                          .snap("held up")
                          .release());
    EXPECT_EQ(line_counter(result.at("held")), "LIN#00023");
    EXPECT_EQ(line_counter(result.at("released")), "LIN#00023");
    EXPECT_EQ(line_counter(result.at("held up")), "LIN#00000");
}

TEST(ViewerClicks, HeldLineArrowRepeatsOneLinePerTick) {
    struct {
        const char* name;
        int row;
        int start_top;  // after the keys before the press
        int direction;
    } cases[] = {
        {"down arrow", 13, 0, 1},
        {"up arrow", 12, 500, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Up first, so that the status line shows the line counter.
        Scene scene = reading(numbered_lines(1000)).key(ext(scan_up));
        if (test.start_top) {
            // The scroll bar: 62 * 8 = 496, then four lines down.
            scene.move(71, 24).idle(2).press().release().idle(2);
            for (int k = 0; k < 4; k++)
                scene.key(ext(scan_down));
        }
        // The tick after the press lets the program see it before "pressed".
        scene.move(78, test.row)
            .idle(2)
            .snap("pressing")
            .press()
            .idle(1)
            .snap("pressed")
            .idle(40)
            .snap("held")
            .release()
            .idle(2)
            .snap("released")
            .idle(40)
            .snap("later");
        auto result = run(scene);
        ASSERT_EQ(result.end, "waiting");
        EXPECT_EQ(top_of(result.at("pressing")), test.start_top);
        // Lines moved and clock ticks passed from "pressing" to a snapshot.
        auto moved = [&](const char* snap) { return (top_of(result.at(snap)) - test.start_top) * test.direction; };
        auto ticks = [&](const char* snap) {
            int hundredths = hundredths_of(result.at(snap).clock) - hundredths_of(result.at("pressing").clock);
            return (hundredths * 10000 + 54945 / 2) / 54945;
        };
        // Until "pressed" time passes only as the program reads the clock, so
        // it polls many times per tick and only the repeat throttle holds it
        // to one line per tick.
        EXPECT_GE(moved("pressed"), 1);
        EXPECT_LE(moved("pressed"), ticks("pressed") + 1) << "at most one line per tick of the clock";
        EXPECT_GE(moved("held"), 10) << "the held arrow repeats";
        EXPECT_LE(moved("held"), ticks("held") + 1) << "at most one line per tick of the clock";
        int released = top_of(result.at("released"));
        EXPECT_LE((released - top_of(result.at("held"))) * test.direction, 1);
        EXPECT_EQ(top_of(result.at("later")), released) << "nothing moves after the release";
    }
}

// Clicks whose press and release come back to back, as a terminal sends
// them in one read: the press is seen by one poll and the release by the
// next. Each click moves one line, also when it comes in the clock tick in
// which the wait began (right after a key, with no time passing).
TEST(ViewerClicks, EachQuickClickOnALineArrowIsOneLine) {
    struct {
        const char* name;
        int row;
        int clicks;
        bool idle_between;
        int top;  // from line 500
    } cases[] = {
        {"one click down right after a key", 13, 1, false, 501},
        {"three clicks down right after a key", 13, 3, false, 503},
        {"three clicks down a tick apart", 13, 3, true, 503},
        {"one click up right after a key", 12, 1, false, 499},
        {"three clicks up a tick apart", 12, 3, true, 497},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The scroll bar's column 71 goes to line 496, four lines down to 500.
        Scene scene = reading(numbered_lines(1000)).move(71, 24).idle(2).press().release().idle(2).move(78, test.row);
        scene.idle(2);
        for (int k = 0; k < 4; k++)
            scene.key(ext(scan_down));
        for (int k = 0; k < test.clicks; k++) {
            if (test.idle_between)
                scene.idle(2);
            scene.press().release();
        }
        auto result = run(scene.idle(4).snap("clicked"));
        ASSERT_EQ(result.end, "waiting");
        EXPECT_EQ(top_of(result.at("clicked")), test.top);
    }
}

TEST(ViewerClicks, HeldArrowsStopAtTheEnds) {
    auto down_result = run(reading(numbered_lines(40)).move(78, 13).idle(2).press().idle(200).snap("held").release());
    const Screen& held = down_result.at("held");
    EXPECT_EQ(line_counter(held), "LIN#00038");
    expect_status(held, 38, 78, "End");
    expect_numbered_page(held, 40, 38);

    auto up_result = run(
        reading(numbered_lines(40)).key(ext(scan_end)).move(78, 12).idle(2).press().idle(200).snap("held").release());
    EXPECT_EQ(line_counter(up_result.at("held")), "LIN#00000");
    expect_status(up_result.at("held"), 0, 63, "Start");
}

TEST(ViewerProgram, F6RunsTheNamedProgramAndThePageComesBack) {
    struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> commands;
    } cases[] = {
        {"without a program", {}, {}},
        {"with an ignored option", {"-x"}, {}},
        {"with a program", {"TOOL.BAT"}, {"TOOL.BAT"}},
        {"with a program and colouring off", {"RUN ME.BAT", "$"}, {"RUN ME.BAT"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(1000));
        for (const auto& a : test.args)
            scene.arg(a);
        auto result =
            run(scene.key(ext(scan_page_down)).key(ext(scan_page_down)).snap("before").key(ext(scan_f6)).snap("after"));
        ASSERT_EQ(result.end, "waiting");
        EXPECT_EQ(result.commands, test.commands);
        const Screen& before = result.at("before");
        const Screen& after = result.at("after");
        EXPECT_TRUE(before.same_rows(after, 0, 24)) << after.picture();
        EXPECT_EQ(after.mode, 3);
        EXPECT_EQ(after.cursor_start & 0x20, 0x20) << "the cursor is hidden again";
        EXPECT_EQ(after.pointer_shown, true);
    }
}

// The program named for F6 is the user's command, for the interpreter as
// written, even when it starts like one of the interpreter's own: a CD in it
// leaves the reader's own directory alone (the preferences land where the
// reader started, not in a directory named like the rest of the command),
// ECHO prints nothing of it, PAUSE takes no key. Only the word COMMAND is
// the interpreter itself, the user's interactive shell.
TEST(ViewerProgram, F6CommandsGoToTheInterpreterAsWritten) {
    struct {
        const char* program;
        const char* directory;  // a directory named like what a CD would take, or ""
        std::vector<std::string> commands;
        std::vector<std::string> builtins;
    } cases[] = {
        {"cd sub && touch made", "sub && touch made", {"cd sub && touch made"}, {}},
        {"CD sub", "sub", {"CD sub"}, {}},
        {"echo x; touch y", "", {"echo x; touch y"}, {}},
        {"pause", "", {"pause"}, {}},
        {"COMMAND", "", {}, {"COMMAND"}},
        {"command", "", {}, {"COMMAND"}},
        {"COMMAND /C x", "", {"COMMAND /C x"}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.program);
        Scene scene = reading(numbered_lines(30)).arg(test.program);
        if (test.directory[0])
            scene.dir(test.directory);
        auto result = run(scene.key(ext(scan_f6)).snap("after").esc());
        EXPECT_EQ(result.end, "exit 0");
        EXPECT_EQ(result.commands, test.commands);
        EXPECT_EQ(result.builtins, test.builtins);
        EXPECT_EQ(result.stdout_text, "");
        EXPECT_EQ(trimmed(result.at("after"), 0), "Line 1");
        EXPECT_EQ(result.files.count("LEXIVANT.PRF"), 1u);
        EXPECT_EQ(result.files.size(), 2u) << "the document and the preferences, nothing in a subdirectory";
    }
}

TEST(ViewerExit, EscapeEndsThroughTheClosingBox) {
    // Esc from inside the document; the key after it is never read. The
    // picture before the mode is set back is the closing box, whose wait
    // text is erased by then.
    auto result = run(reading(numbered_lines(100)).key(ext(scan_page_down)).snap("before").esc().key(ext(scan_down)));
    EXPECT_EQ(result.end, "exit 0");
    const Screen& box = result.at("before mode 3");
    EXPECT_EQ(box.text(6, 10, 18), "LEXIVANT") << box.picture();
    EXPECT_EQ(box.attr(31, 14), 0x70);
    EXPECT_EQ(result.final.mode, 3);
    // The box stays for two changes of the clock's seconds.
    int waited = hundredths_of(result.final.clock) - hundredths_of(result.at("before").clock);
    EXPECT_GE(waited, 100);
    EXPECT_LE(waited, 220);
}

}  // namespace
