// The 2.2 edition's help and about screens, its "MouseMenu:" strip with its
// items, and its highlight list over colon titles or spaced titles, as
// scenes read back cell by cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// Entry k is expected on screen row k + 2, from column 5, so these twenty entries fill rows 2-21.
// The first character also sets the expected colour of the whole row: a heading such as "F4 =
// PRINT:" must begin with a non-blank, and the leading blanks of the other entries are both
// compared as text and read as the sign of plain colour.
const std::vector<std::string> help_rows = {
    "NAVIGATE:",
    "   Use page up, down, home, end arrows, or select the highlight",
    " list and go directly to a topic title.",
    "   If using mouse, use scroll arrows at RHS or use file bar.",
    "   Mouse Menu at Lower LH corner gives functions:",
    "F2 = SHELL:",
    "   If a shell has been loaded, F2 will run it; else DOS shell.",
    "F10 = HIGHLIGHT LIST:",
    "   If highlighted lines have been marked in the text, this list",
    " shows these and lets you go to a chosen line.",
    "F4 = PRINT:",
    "   Turn your printer on and ensure it is loaded with paper, then",
    " hit F4. Option selections appear before printing starts.",
    "F6 = HUE:",
    "   Three background hue combinations are selectable.",
    "F= FIND:",
    "   Type the word, ENTER starts the Find scan of the file, alt F",
    "  starts from current line. ENTER or LH mouse button resumes",
    "  search, or ESC or RH button to quit, \"B\"=back to last match.",
    "AltA=About; <ESC> or QUIT box on mouse menu QUITS the program",
};

// Ten entries, so rows 2-11 of the screen; the rows below them are tested apart, in the test that
// opens the screen. The two empty strings stand for blank rows and keep the entries after them on
// the right row.
const std::vector<std::string> about_rows = {
    "ABOUT THIS SOFTWARE:",
    "",
    " LEXIVANT is a text reader designed to be included with",
    " long documents for distribution. It is mouseable, and its",
    " use of highlighted titles for indexing gives it a built-",
    " in menu of topic titles. It also includes a fast FIND",
    " and can handle files up to 10,000 lines long.",
    "",
    " Future versions may include colour text mode graphics or",
    " hypertext shells, depending on user demand.",
};

// 35 characters, columns 0-34, which is the width strip_shown reads. The click zones do not follow
// the words exactly: the comma after SHELL is at column 23, where a click already opens HILIT, and
// the blank before QUIT at column 30 still belongs to HILIT.
const std::string strip_bar = " HELP, FIND,PRINT,SHELL,HILIT, QUIT";

// The rows of a help or about screen, their colours and its frame.
void expect_text_screen(const Screen& screen, const std::string& title, const std::vector<std::string>& rows,
                        int lines) {
    // ch and attr take the column first and then the row, while text and shown take the row first
    // and then a range of columns whose end is left out. The four corners put the box at columns
    // 3-74 and rows 0-23; in code page 437 they join double vertical to single horizontal lines.
    EXPECT_EQ(screen.ch(3, 0), 0xD6) << screen.picture();
    EXPECT_EQ(screen.text(0, 4, 4 + static_cast<int>(title.size())), title);
    EXPECT_EQ(screen.ch(74, 0), 0xB7);
    EXPECT_EQ(screen.ch(3, 23), 0xD3);
    EXPECT_EQ(screen.ch(74, 23), 0xBD);
    for (size_t k = 0; k < rows.size(); k++) {
        int row = static_cast<int>(k) + 2;
        EXPECT_EQ(screen.shown(row, 5, 74), rows[k]) << "row " << row;
        // The test for an empty row is needed beside the one for a blank: the [0] of an empty
        // string is a zero character, not a blank, and an empty row would then be expected in the
        // heading colour.
        bool blank_first = rows[k].empty() || rows[k][0] == ' ';
        EXPECT_EQ(screen.attr(5, row), blank_first ? 0x70 : 0x71) << "row " << row;
        // Column 60 lies past the end of short headings ("NAVIGATE:" ends at column 13), so this
        // proves that the colour runs across the row and not just under the letters.
        EXPECT_EQ(screen.attr(60, row), blank_first ? 0x70 : 0x71) << "row " << row;
    }
    char count[8];
    // A blank, five digits and the closing zero take 7 of the 8 bytes. For 42 lines the text is "
    // 00042", and with " Lines" it fills the 12 cells of columns 5-16.
    snprintf(count, sizeof count, " %05d", lines);
    EXPECT_EQ(screen.text(23, 5, 17), std::string(count) + " Lines");
    for (int c = 5; c < 17; c++)
        EXPECT_EQ(screen.attr(c, 23), frame) << "column " << c;
    EXPECT_EQ(screen.text(23, 69, 74), "10:00");
    for (int c = 69; c < 74; c++)
        EXPECT_EQ(screen.attr(c, 23), 0x1F) << "column " << c;
    // Row 10 is entry 8 of the table, which begins with a blank in both the help and the about
    // text, hence the plain colour. If a heading moved to that entry, this cell would be 71h.
    EXPECT_EQ(screen.attr(40, 10), 0x70) << "the interior";
    EXPECT_EQ(screen.attr(76, 10), 0x07) << "the shadow";
}

TEST(UtilHelp, HelpAndAboutScreensOnePerCall) {
    struct {
        const char* name;
        Key open;
        std::string title;
        const std::vector<std::string>* rows;
    } cases[] = {
        {"F1: help", ext(scan_f1), "LEXIVANT HELP:", &help_rows},
        {"F9: about", ext(scan_f9), "ABOUT LEXIVANT:", &about_rows},
        {"Alt-A: about", ext(scan_alt_a), "ABOUT LEXIVANT:", &about_rows},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(numbered_lines(42)).key(ext(scan_down)).snap("page").key(test.open).snap("screen"));
        expect_text_screen(result.at("screen"), test.title, *test.rows, 42);
        // The table's address tells which screen is open. The about text ends on row 11, so rows
        // 12-21 are checked for colour alone.
        if (test.rows == &about_rows) {
            for (int row = 12; row < 22; row++)
                EXPECT_EQ(result.at("screen").attr(5, row), 0x70) << "the program's own rows " << row;
        }
    }
    // Only two things are read on this display: a cell inside the clock (columns 69-73) and the
    // six cells of the line count in front of " Lines".
    auto mono = run(reading(numbered_lines(7)).with("display mono").key(ext(scan_f1)).snap("screen"));
    EXPECT_EQ(mono.at("screen").attr(70, 23), 0x1F) << "the clock is 1Fh on the monochrome adapter too";
    EXPECT_EQ(mono.at("screen").text(23, 5, 11), " 00007");
}

TEST(UtilHelp, AnyKeyOrClickReturnsToThePage) {
    struct {
        const char* name;
        // Lambdas that capture nothing convert to this plain pointer. They add their steps to the
        // scene passed by reference, so the caller uses the same scene afterwards.
        void (*close)(Scene&);
    } cases[] = {
        {"PgDn", [](Scene& scene) { scene.key(ext(scan_page_down)); }},
        {"F1 again", [](Scene& scene) { scene.key(ext(scan_f1)); }},
        {"Esc", [](Scene& scene) { scene.esc(); }},
        {"a left click", [](Scene& scene) { scene.click(40, 10).idle(2); }},
        {"a right click", [](Scene& scene) { scene.click(40, 10, "right").idle(2); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The page is moved off the top before help opens, so that coming back to the wrong place
        // would show. In the PgDn case the closing key must also be used up by the help screen: if
        // it paged as well, "back" would differ from "page".
        Scene scene = reading(numbered_lines(100)).key(ext(scan_page_down)).snap("page").key(ext(scan_f1));
        test.close(scene);
        auto result = run(scene.move(30, 5).idle(2).snap("back"));
        // "waiting" means the program still runs and reads input; the Esc case would end in an
        // exit if the key reached the page too.
        ASSERT_EQ(result.end, "waiting");
        EXPECT_TRUE(result.at("back").same_rows(result.at("page"))) << result.at("back").picture();
    }
}

TEST(UtilHelp, TheClockGoesOnAcrossAMinute) {
    auto result =
        run(reading("text\r\n").with("clock 10:59:50.00").key(ext(scan_f1)).snap("before").idle(300).snap("after"));
    // The clock starts 10 seconds before the hour, about 182 ticks at 1092 ticks a minute. The 300
    // idle ticks are some 16 seconds, enough to cross into 11:00 and far too few to reach 11:01.
    EXPECT_EQ(result.at("before").text(23, 69, 74), "10:59");
    EXPECT_EQ(result.at("after").text(23, 69, 74), "11:00");
}

// ---- the mouse menu strip --------------------------------------------------------

bool strip_shown(const Screen& screen) {
    return screen.text(22, 0, 10) == "MouseMenu:" && screen.text(23, 0, 35) == strip_bar;
}

// The cases sit on the edges of the corner that opens the strip: rows 23 and 24, columns 0-39.
// Column 40 and row 22 are the first cells outside it.
TEST(UtilMouseStrip, OpensInTheBottomLeftCorner) {
    struct {
        const char* name;
        int col, row;
        bool opens;
    } cases[] = {
        {"row 24 column 10", 10, 24, true},  {"row 23 column 39", 39, 23, true},  {"row 24 column 0", 0, 24, true},
        {"row 23 column 40", 40, 23, false}, {"row 22 column 10", 10, 22, false}, {"row 24 column 45", 45, 24, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(numbered_lines(60)).idle(1).move(test.col, test.row).idle(2).snap("after"));
        const Screen& after = result.at("after");
        EXPECT_EQ(strip_shown(after), test.opens) << after.picture();
        if (!test.opens)
            continue;
        for (int c = 0; c < 40; c++) {
            EXPECT_EQ(after.attr(c, 22), frame) << "row 22 column " << c;
            EXPECT_EQ(after.attr(c, 23), frame) << "row 23 column " << c;
        }
        // "MouseMenu:" takes columns 0-9 of row 22 and the bar takes columns 0-34 of row 23, so
        // columns 10 and 35 are the first cells behind each text.
        EXPECT_EQ(after.ch(10, 22), 0) << "the cells behind the texts hold 00h";
        EXPECT_EQ(after.ch(39, 22), 0);
        EXPECT_EQ(after.ch(35, 23), 0);
        EXPECT_EQ(after.attr(40, 23), page_colour) << "the strip ends at column 39";
        // This holds for the cases that moved to row 24 as well: the pointer is pulled up to row
        // 23.
        EXPECT_EQ(after.pointer_row, 23) << "the pointer is held on the bar";
    }
}

TEST(UtilMouseStrip, HoldsThePointerUntilARightClick) {
    auto result = run(reading(numbered_lines(60))
                          .idle(1)
                          .move(10, 24)
                          .idle(2)
                          .move(60, 5)
                          .idle(2)
                          .snap("held")
                          .press("right")
                          .idle(2)
                          .release("right")
                          .idle(2)
                          .snap("given up")
                          .move(60, 5)
                          .idle(2)
                          .snap("free"));
    const Screen& held = result.at("held");
    EXPECT_TRUE(strip_shown(held));
    EXPECT_EQ(held.pointer_row, 23);
    // The move asked for column 60, row 5; the pointer stops at the strip's right end instead,
    // column 39 of the bar.
    EXPECT_EQ(held.pointer_col, 39);
    const Screen& given_up = result.at("given up");
    EXPECT_FALSE(strip_shown(given_up)) << "the repaint after the right click replaces rows 22-23";
    EXPECT_EQ(row_text(given_up, 22), "Line 23");
    EXPECT_EQ(top_of(given_up), 0) << "the click lands where no zone lies";
    EXPECT_EQ(given_up.pointer_col, 11);
    EXPECT_EQ(given_up.pointer_row, 11);
    EXPECT_EQ(result.at("free").pointer_row, 5);
}

// The Down key repaints the page one line on, which covers the strip, but the pointer is still
// held in the corner, so the next polls open it again. The snapshot therefore shows both the new
// top line and the strip.
TEST(UtilMouseStrip, AKeyRepaintsAndTheStripOpensAgain) {
    auto result =
        run(reading(numbered_lines(60)).idle(1).move(10, 24).idle(2).key(ext(scan_down)).idle(2).snap("after"));
    const Screen& after = result.at("after");
    EXPECT_EQ(top_of(after), 1);
    EXPECT_EQ(row_text(after, 0), "Line 2");
    EXPECT_TRUE(strip_shown(after)) << after.picture();
}

// The cases click the first and last columns of the HELP, FIND, PRINT and HILIT zones: 0-6, 7-11,
// 12-16 and 23-30. The document needs its colon titles, because an empty highlight list closes at
// once and HILIT would leave nothing to read.
TEST(UtilMouseStrip, ItemsByColumn) {
    struct {
        const char* name;
        int col;
        int row;  // of the text that shows what the item opened
        int text_col;
        const char* text;
    } cases[] = {
        {"HELP at column 0", 0, 0, 4, "LEXIVANT HELP:"},
        {"HELP at column 6", 6, 0, 4, "LEXIVANT HELP:"},
        {"FIND at column 7", 7, 24, 0, "Find:"},
        {"FIND at column 11", 11, 24, 0, "Find:"},
        {"PRINT at column 12", 12, 24, 0, "Ready to print?"},
        {"PRINT at column 16", 16, 24, 0, "Ready to print?"},
        {"HILIT at column 23", 23, 0, 2, "Highlight Lines"},
        {"HILIT at column 30", 30, 0, 2, "Highlight Lines"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(":Title one\r\n" + numbered_lines(60) + ":Title two\r\n")
                              .idle(1)
                              .move(10, 24)
                              .idle(2)
                              .click(test.col, 23)
                              .idle(2)
                              .snap("item"));
        const Screen& item = result.at("item");
        int length = static_cast<int>(strlen(test.text));
        EXPECT_EQ(item.text(test.row, test.text_col, test.text_col + length), test.text) << item.picture();
    }
}

TEST(UtilMouseStrip, ShellAndQuitAndWhatFollowsAnItem) {
    auto shell = run(reading(numbered_lines(60)).idle(1).move(10, 24).idle(2).click(20, 23).idle(2).snap("after"));
    EXPECT_EQ(shell.builtins.size(), 2u) << "SHELL runs the DOS shell";
    const Screen& after = shell.at("after");
    EXPECT_FALSE(strip_shown(after));
    EXPECT_EQ(after.pointer_col, 39) << "the pointer is centred and free again";
    EXPECT_EQ(after.pointer_row, 11);
    // Columns 31 and 39 are the two ends of the QUIT zone. The word itself ends at column 34, so
    // the second click lands on the empty part of the strip.
    auto quit = run(reading(numbered_lines(60)).idle(1).move(10, 24).idle(2).click(31, 23).idle(2));
    EXPECT_EQ(quit.end, "exit 0");
    EXPECT_EQ(quit.final.text(6, 10, 35), program_title);
    auto quit_far = run(reading(numbered_lines(60)).idle(1).move(10, 24).idle(2).click(39, 23).idle(2));
    EXPECT_EQ(quit_far.end, "exit 0");
}

// ---- the highlight list ----------------------------------------------------------

// The titles the list shows on rows 1-21, from column 3.
std::vector<std::string> listed(const Screen& screen) {
    // Blank rows are skipped, so the result gives the titles in order but not their rows, and a
    // list longer than the window yields just the 21 titles in view.
    std::vector<std::string> titles;
    for (int row = 1; row <= 21; row++) {
        std::string text = screen.shown(row, 3, 76);
        if (!text.empty())
            titles.push_back(text);
    }
    return titles;
}

TEST(UtilHighlightList, ColonTitlesWithoutTheirColons) {
    std::string document = ":Introduction\r\nbody\r\n::Second\r\n :not a title\r\n" + numbered_lines(30) + ":Last\r\n";
    auto result = run(reading(document).key(ext(scan_f10)).snap("list"));
    const Screen& list = result.at("list");
    EXPECT_EQ(list.text(0, 2, 17), "Highlight Lines");
    EXPECT_EQ(list.ch(1, 0), 0xD6);
    EXPECT_EQ(list.ch(77, 0), 0xB7);
    EXPECT_EQ(list.shown(0, 68, 77), std::string(1, '\xC4') + std::string(8, '\xC4')) << "no number on the frame";
    EXPECT_EQ(list.text(22, 6, 75), "Arrows,Home,End,Mouse scroll list;ENTER/LButton=GoTo;ESC/RButton=Quit");
    EXPECT_EQ(list.attr(6, 22), frame);
    // The first colon is shown as a blank and any later one stays, so "::Second" becomes "
    // :Second". A colon after a blank makes no title. ":Last" is the document's last line and is
    // still listed, unlike a spaced title so near the end.
    EXPECT_EQ(listed(list), (std::vector<std::string>{" Introduction", " :Second", " Last"}));
    EXPECT_EQ(list.attr(4, 1), 0x0F) << "the selected title";
    EXPECT_EQ(list.attr(4, 2), 0x70);
    EXPECT_EQ(list.attr(40, 10), 0x70) << "an empty window row";
    EXPECT_EQ(list.attr(79, 10), 0x07) << "the shadow";
}

// A line is a colon title when the page shows a colon first: in a UTF-8
// document also after a byte-order mark or a mark with no letter to join,
// which take no cell. The rows painted as titles are the titles listed,
// when loaded and when painted again; a document shown as PC text shows
// those bytes, and its titles are the lines that start with the colon byte.
TEST(UtilHighlightList, PaintedTitlesAreTheListedOnes) {
    // A hex escape takes in all the hex digits that follow it. Here a colon or an "x" comes next
    // and ends it; a text starting with a letter from A to F would need the literal split. The
    // third line is no title because its first cell is the "x", with the colon after it.
    const std::string lines =
        "\xEF\xBB\xBF:Byte-order mark\r\n"
        "\xCD\xA9:Mark with nothing to join\r\n"
        "\xCC\x81x: a mark on a letter\r\n"
        ":Plain\r\n";
    struct {
        const char* name;
        std::string document;
        std::vector<bool> painted;  // rows 0-3 in the title colour
        std::vector<std::string> titles;
    } cases[] = {
        {"UTF-8",
         lines + "caf\xC3\xA9\r\n",
         {true, true, false, true},
         {" Byte-order mark", " Mark with nothing to join", " Plain"}},
        {"PC text", lines + "caf\xE9\r\n", {false, false, false, true}, {" Plain"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result =
            run(reading(test.document).snap("loaded").key(ext(scan_f10)).snap("list").esc().snap("repainted"));
        EXPECT_EQ(listed(result.at("list")), test.titles);
        for (const char* snap : {"loaded", "repainted"}) {
            const Screen& page = result.at(snap);
            for (int row = 0; row < 4; row++) {
                SCOPED_TRACE(std::string(snap) + ", row " + std::to_string(row));
                EXPECT_EQ(page.attr(1, row), test.painted[static_cast<size_t>(row)] ? title_colour : page_colour)
                    << page.picture();
            }
        }
    }
}

TEST(UtilHighlightList, SpacedTitlesWithoutColonTitles) {
    // A line of at least 5 bytes after one of under 4 and before one of
    // under 3; the last five lines are never looked at.
    std::string document =
        "First line\r\n\r\nSpaced Title\r\n\r\nbody one\r\nbody two\r\n"
        "x\r\nAfter a short line\r\n\r\n"
        "\r\nNot followed by an empty line\r\nbody\r\n"
        "\r\nabc\r\n\r\n" +
        numbered_lines(10) + "\r\nToo near the end\r\n\r\nend\r\n\r\n";
    auto result = run(reading(document).snap("page").key(ext(scan_f10)).snap("list"));
    // The lengths count the line ends: "abc" is 5 bytes and just long enough, and the "x" line is
    // 3, short enough to stand before a title. "Too near the end" meets all three lengths and is
    // kept out only by being among the last five lines.
    EXPECT_EQ(listed(result.at("list")), (std::vector<std::string>{"Spaced Title", "After a short line", "abc"}));
    EXPECT_EQ(result.at("page").attr(5, 2), page_colour) << "a spaced title is painted as text";
}

TEST(UtilHighlightList, ChoosingAndTheSectionOfLaterOpenings) {
    std::string document;
    for (int i = 0; i < 5; i++)
        document += ":Part " + std::to_string(i) + "\r\n" + numbered_lines(20);
    auto result = run(reading(document)
                          .key(ext(scan_end))
                          .key(ext(scan_f10))
                          .snap("first opening")
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .enter()
                          .snap("chosen")
                          .key(ext(scan_page_down))
                          .key(ext(scan_f10))
                          .snap("second opening")
                          .esc()
                          .snap("left"));
    EXPECT_EQ(result.at("first opening").attr(4, 1), 0x0F) << "the first opening selects the first title";
    EXPECT_EQ(top_of(result.at("chosen")), 42);
    EXPECT_EQ(row_text(result.at("chosen"), 0), " Part 2");
    EXPECT_EQ(top_of(result.at("left")), 65);
    const Screen& second = result.at("second opening");
    EXPECT_EQ(second.attr(4, 4), 0x0F) << "the section of line 65 is Part 3\n" << second.picture();
}

// Numbered lines hold neither a colon title nor the short lines a spaced title needs. No key is
// sent to close the list, so the page must be back by itself, at the place PgDn had reached.
TEST(UtilHighlightList, EmptyListClosesAtOnce) {
    auto result =
        run(reading(numbered_lines(30)).key(ext(scan_page_down)).snap("page").key(ext(scan_f10)).snap("after"));
    EXPECT_TRUE(result.at("after").same_rows(result.at("page"))) << result.at("after").picture();
}

TEST(UtilHighlightList, FromTheStripTheRepaintPutsThePageBack) {
    auto result = run(reading(":One\r\n" + numbered_lines(40) + ":Two\r\n")
                          .key(ext(scan_page_down))
                          .snap("page")
                          .idle(1)
                          .move(10, 24)
                          .idle(2)
                          .click(25, 23)
                          .idle(2)
                          .snap("list")
                          .esc()
                          .move(40, 5)
                          .idle(2)
                          .snap("after"));
    EXPECT_EQ(listed(result.at("list")), (std::vector<std::string>{" One", " Two"}));
    // "page" was taken before the strip opened, so a match shows that both the list and the strip
    // under it are gone. The bounds leave the status line on row 24 out of the comparison.
    EXPECT_TRUE(result.at("after").same_rows(result.at("page"), 0, 23));
}

}  // namespace
