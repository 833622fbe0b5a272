// tomely-util's features as scenes: the page colour key, Find (its prompt
// on row 24, the search passes from the top, the mark, the stream search
// over the file), printing of the whole document compared byte for byte
// and the notice of a printout that failed,
// and every item of the mouse menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/tomely-util/tomely_util_reading.h"

namespace {

using namespace tomely_util;

// ---- page colour --------------------------------------------------------------------

TEST(TomelyHue, ThreeStepsAndBack) {
    Scene scene = reading(numbered_lines(30));
    scene.key(ext(scan_f6)).snap("1").key(plain('@')).snap("2").key(ext(scan_f6)).snap("3");
    scene.key(ext(scan_f6)).key(ext(scan_f1)).snap("help").esc().key(ext(scan_f3)).snap("picker").esc().esc();
    SceneResult result = run(scene);
    EXPECT_EQ(result.at("1").attr(5, 3), 0x0A);
    EXPECT_EQ(result.at("1").attr(0, 3), 0x0A) << "column 0 too";
    EXPECT_EQ(result.at("1").attr(5, 20), 0x0A) << "rows past the document too";
    EXPECT_EQ(result.at("2").attr(5, 3), 0x0F);
    EXPECT_EQ(result.at("3").attr(5, 3), 0x70);
    EXPECT_EQ(result.at("3").attr(5, 24), frame) << "the status line keeps its colour";
    // The boxes keep their 70h interiors over a page of another colour.
    const Screen& help = result.at("help");
    EXPECT_EQ(help.attr(30, 8), box_interior);
    EXPECT_EQ(help.attr(5, 8), 0x0A);
    EXPECT_EQ(help.attr(63, 8), shadow);
    EXPECT_EQ(result.at("picker").attr(40, 2), box_interior);
}

// ---- Find ---------------------------------------------------------------------------

// A document of 'lines' numbered lines with some lines replaced.
std::string document_with(int lines, const std::vector<std::pair<int, std::string>>& replaced) {
    std::vector<std::string> text;
    for (int i = 0; i < lines; i++)
        text.push_back(" line " + std::to_string(i));
    for (const auto& [line, content] : replaced)
        text[line] = content;
    std::string document;
    for (const std::string& line : text)
        document += line + "\r\n";
    return document;
}

// The attributes of row 0 columns first..end-1 are all 07h, and the cells
// on either side are not.
void expect_mark(const Screen& screen, int first, int end) {
    for (int c = first; c < end; c++)
        EXPECT_EQ(screen.attr(c, 0), shadow) << "column " << c << "\n" << screen.picture();
    if (first > 1) {
        EXPECT_EQ(screen.attr(first - 1, 0), page_colour) << "column " << first - 1;
    }
    if (end < 80) {
        EXPECT_EQ(screen.attr(end, 0), page_colour) << "column " << end;
    }
}

TEST(TomelyFind, PromptOnRow24) {
    SceneResult result = run(
        reading(numbered_lines(30)).key(plain('f')).snap("prompt").type("ab").snap("typed").esc().snap("closed").esc());
    const Screen& prompt = result.at("prompt");
    EXPECT_EQ(prompt.text(24, 0, 18), "Find:             ");
    EXPECT_EQ(prompt.ch(18, 24), 0);
    EXPECT_EQ(prompt.text(24, 19, 32), std::string(13, '\xB0'));
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(prompt.attr(c, 24), 0x0F) << "column " << c;
    EXPECT_EQ(prompt.cursor_row, 24);
    EXPECT_EQ(prompt.cursor_col, 6);
    EXPECT_EQ(prompt.cursor_start & 0x20, 0) << "the cursor shows";
    // Typed characters go to standard output, which shows them at the
    // cursor in the field's colour.
    EXPECT_EQ(result.at("typed").text(24, 6, 8), "ab");
    EXPECT_EQ(result.at("typed").attr(6, 24), 0x0F);
    EXPECT_EQ(result.at("typed").cursor_col, 8);
    EXPECT_EQ(result.stdout_text, "ab");
    // Esc: no search, the status text back, the cursor hidden.
    const Screen& closed = result.at("closed");
    EXPECT_EQ(closed.text(24, 0, 34), status_text);
    EXPECT_EQ(closed.cursor_start & 0x20, 0x20);
    EXPECT_EQ(top_of(closed), 0);
}

TEST(TomelyFind, EditingKeys) {
    // Characters overwrite; Backspace erases left of the cursor; Left,
    // Right, Home and End move it (End to the previous text's length); the
    // text is what the field shows left of the cursor.
    struct {
        const char* name;
        std::vector<Key> keys;
        std::string field;  // columns 6-17 after the keys
        int cursor;         // the cursor's column
    } cases[] = {
        {"typing", {plain('a'), plain('b'), plain('c')}, "abc", 9},
        {"Backspace", {plain('a'), plain('b'), plain(key_backspace), plain('c')}, "ac", 8},
        {"Backspace at the start does nothing", {plain(key_backspace), plain('x')}, "x", 7},
        {"Left then overwrite", {plain('a'), plain('b'), ext(scan_left), plain('X')}, "aX", 8},
        {"Home then overwrite", {plain('a'), plain('b'), ext(scan_home), plain('X')}, "Xb", 7},
        {"Right over a blank", {plain('a'), ext(scan_right), plain('b')}, "a b", 9},
        {"at most 12 characters", std::vector<Key>(14, plain('z')), std::string(12, 'z'), 18},
        {"Right stops at 12", std::vector<Key>(14, ext(scan_right)), "", 18},
        {"a blank cannot be typed", {plain('a'), plain(key_blank), plain('b')}, "ab", 8},
        {"End before any search goes to 0", {plain('a'), plain('b'), ext(scan_end)}, "ab", 6},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(reading(numbered_lines(30)).key(plain('F')).keys(test.keys).snap("s").esc().esc());
        const Screen& screen = result.at("s");
        EXPECT_EQ(screen.shown(24, 6, 18), test.field);
        EXPECT_EQ(screen.cursor_col, test.cursor);
    }
}

TEST(TomelyFind, MatchesShownOneAfterAnother) {
    // "needle" in display lines 5 and 40: each shown on row 0 with the
    // text marked; the third key finds no more, the page stays.
    std::string document = document_with(60, {{5, " a NEEDLE here"}, {40, " and a needle there"}});
    SceneResult result = run(reading(document)
                                 .key(plain('f'))
                                 .type("needle")
                                 .enter()
                                 .snap("first")
                                 .key(plain(key_blank))
                                 .snap("second")
                                 .key(plain(key_blank))
                                 .snap("ended")
                                 .key(ext(scan_down))
                                 .snap("down")
                                 .esc());
    const Screen& first = result.at("first");
    EXPECT_EQ(top_of(first), 5);
    EXPECT_EQ(page_row(first, 0), " a NEEDLE here");
    expect_mark(first, 4, 10);
    // While the matches are shown, the text blinks in the field.
    EXPECT_EQ(first.text(24, 6, 12), "needle");
    for (int c = 6; c < 12; c++)
        EXPECT_EQ(first.attr(c, 24), 0x87);
    const Screen& second = result.at("second");
    EXPECT_EQ(top_of(second), 40);
    expect_mark(second, 8, 14);
    // No further match: the status text comes back, the page and its mark
    // stay until the next key repaints them.
    const Screen& ended = result.at("ended");
    EXPECT_EQ(top_of(ended), 40);
    EXPECT_EQ(ended.text(24, 0, 34), status_text);
    expect_mark(ended, 8, 14);
    EXPECT_EQ(top_of(result.at("down")), 41);
    EXPECT_EQ(result.at("down").attr(9, 0), page_colour);
}

TEST(TomelyFind, EscEndsTheSearchAndTheMarkStays) {
    std::string document = document_with(60, {{5, " needle"}, {40, " needle"}});
    SceneResult result = run(reading(document)
                                 .key(plain('f'))
                                 .type("needle")
                                 .enter()
                                 .key(plain(key_escape))
                                 .snap("ended")
                                 .key(ext(scan_up))
                                 .snap("up")
                                 .esc());
    EXPECT_EQ(top_of(result.at("ended")), 5);
    expect_mark(result.at("ended"), 2, 8);
    EXPECT_EQ(result.at("ended").text(24, 0, 34), status_text);
    EXPECT_EQ(top_of(result.at("up")), 4);
    EXPECT_EQ(result.at("up").attr(3, 1), page_colour) << "the next repaint drops the mark";
    EXPECT_EQ(result.end, "exit 0") << "Esc ended the search, not the program";
}

TEST(TomelyFind, WhatTheSearchFinds) {
    struct {
        const char* name;
        std::string document;
        std::vector<Key> text;  // the keys typed into the field
        int top;                // the line shown after Enter; -1 when nothing is found
        int mark_first, mark_end;
    } cases[] = {
        {"small letters find capitals",
         document_with(30, {{12, " THE END"}}),
         {plain('e'), plain('n'), plain('d')},
         12,
         6,
         9},
        {"capitals find small letters",
         document_with(30, {{12, " the end"}}),
         {plain('E'), plain('N'), plain('D')},
         12,
         6,
         9},
        {"ab in aab", document_with(30, {{7, " aab"}}), {plain('a'), plain('b')}, 7, 3, 5},
        {"aab in aaab", document_with(30, {{7, " aaab"}}), {plain('a'), plain('a'), plain('b')}, 7, 3, 6},
        {"past a 00h byte", document_with(30, {{3, std::string(" x\0y ab", 7)}}), {plain('a'), plain('b')}, 3, 6, 8},
        {"00h never matches", document_with(30, {{3, std::string(" a\0b", 4)}}), {plain('a'), plain('b')}, -1, 0, 0},
        {"past an FFh byte",
         document_with(30, {{3,
                             " \xFF"
                             "ab"}}),
         {plain('a'), plain('b')},
         3,
         3,
         5},
        {"a match in the first line", document_with(30, {{0, " first"}}), {plain('f'), plain('i')}, 0, 2, 4},
        {"nothing found", document_with(30, {}), {plain('z'), plain('z')}, -1, 0, 0},
        {"a blank moved over with Right",
         document_with(30, {{9, " one two"}}),
         {plain('e'), ext(scan_right), plain('t')},
         9,
         4,
         7},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(
            reading(test.document).key(ext(scan_down)).key(plain('f')).keys(test.text).enter().snap("s").esc().esc());
        const Screen& screen = result.at("s");
        if (test.top < 0) {
            EXPECT_EQ(top_of(screen), 1) << "the page stays";
            EXPECT_EQ(screen.text(24, 0, 34), status_text);
        } else {
            EXPECT_EQ(top_of(screen), test.top);
            expect_mark(screen, test.mark_first, test.mark_end);
        }
    }
}

TEST(TomelyFind, MatchRunsOnIntoTheNextDisplayLine) {
    // A line wrapped after "oooo ": the text "oooo pppp" ends on the next
    // display line, which is shown, marked from column 1.
    std::string words;
    for (char c = 'a'; c <= 'o'; c++)
        words += std::string(4, c) + " ";
    std::string document = " start\r\n" + words + "pppp qqqq\r\n" + numbered_lines(30);
    std::vector<Key> text = {plain('o'), plain('o'), plain('o'), plain('o'), ext(scan_right),
                             plain('p'), plain('p'), plain('p'), plain('p')};
    SceneResult result = run(reading(document).key(plain('f')).keys(text).enter().snap("s").esc().esc());
    const Screen& screen = result.at("s");
    EXPECT_EQ(top_of(screen), 2);
    EXPECT_EQ(page_row(screen, 0), "pppp qqqq");
    expect_mark(screen, 1, 5);
}

TEST(TomelyFind, LastDisplayLineEndsTheSearchAtOnce) {
    struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"a last line with its line end", numbered_lines(40) + " the needle\r\n"},
        {"a tail without a line end", numbered_lines(40) + " the needle"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The key after Enter is the viewer's: the search did not wait.
        SceneResult result =
            run(reading(test.document).key(plain('f')).type("needle").enter().key(ext(scan_up)).snap("s").esc());
        EXPECT_EQ(top_of(result.at("s")), 39);
        EXPECT_EQ(page_row(result.at("s"), 1), " the needle");
    }
}

TEST(TomelyFind, EveryFindStartsAtTheTopAndOffersThePreviousText) {
    std::string document = document_with(100, {{10, " needle"}, {60, " needle"}});
    SceneResult result = run(reading(document)
                                 .key(ext(scan_end))
                                 .key(plain('f'))
                                 .type("needle")
                                 .enter()
                                 .snap("from the end")
                                 .esc()
                                 .key(plain('f'))
                                 .snap("offered")
                                 .enter()
                                 .snap("again")
                                 .esc()
                                 .key(plain('f'))
                                 .type("x")
                                 .snap("replaced")
                                 .esc()
                                 .esc());
    EXPECT_EQ(top_of(result.at("from the end")), 10);
    const Screen& offered = result.at("offered");
    EXPECT_EQ(offered.text(24, 6, 12), "needle");
    EXPECT_EQ(offered.cursor_col, 12);
    EXPECT_EQ(top_of(result.at("again")), 10);
    EXPECT_EQ(result.at("replaced").shown(24, 6, 18), "x") << "typing replaces the offered text";
}

TEST(TomelyFind, ClickIsEnterAndShowsTheNextMatch) {
    // The prompt looks at the mouse once after each key: a button down then
    // is Enter. While matches are shown, a click asks for the next.
    std::string document = document_with(60, {{5, " needle"}, {40, " needle"}});
    SceneResult result = run(reading(document)
                                 .snap("page")
                                 .move(40, 10)
                                 .key(plain('f'))
                                 .type("needle")
                                 .press()
                                 .snap("first")
                                 .release()
                                 .idle(2)
                                 .click(40, 10)
                                 .snap("second")
                                 .esc()
                                 .esc());
    EXPECT_EQ(top_of(result.at("first")), 5);
    EXPECT_EQ(top_of(result.at("second")), 40);
}

// ---- printing --------------------------------------------------------------------------

// What the printer receives for a document of these display lines: pages of
// 60 lines, each line padded with blanks to 78 characters and ended with
// CR LF, a form feed after each page and one more at the end.
std::string printout(const std::vector<std::string>& lines) {
    std::string bytes;
    size_t printed = 0;
    do {
        for (int i = 0; i < 60; i++, printed++) {
            std::string line = printed < lines.size() ? lines[printed] : "";
            if (line.size() < 78)
                line += std::string(78 - line.size(), ' ');
            bytes += line + "\r\n";
        }
        bytes += "\f";
    } while (printed < lines.size());
    return bytes + "\f";
}

TEST(TomelyPrint, WholeDocumentInPagesOf60Lines) {
    struct {
        int lines;
        const char* next_page;
    } cases[] = {{130, " 00004"}, {60, " 00002"}, {61, " 00003"}, {1, " 00002"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.lines) + " lines");
        std::vector<std::string> lines;
        for (int i = 1; i <= test.lines; i++)
            lines.push_back("Line " + std::to_string(i));
        // From the last page: printing always starts at the first line.
        SceneResult result = run(reading(numbered_lines(test.lines))
                                     .key(ext(scan_end))
                                     .key(ext(scan_f4))
                                     .snap("printed")
                                     .key(ext(scan_down))
                                     .snap("after")
                                     .esc());
        EXPECT_EQ(result.printed, printout(lines));
        const Screen& printed = result.at("printed");
        EXPECT_EQ(printed.text(24, 0, 12), "Printing    ");
        EXPECT_EQ(printed.text(24, 12, 21), std::string("Pg:") + test.next_page);
        EXPECT_EQ(printed.shown(24, 21), "");
        for (int c = 0; c < 80; c++)
            EXPECT_EQ(printed.attr(c, 24), 0x07) << "column " << c;
        // The key that came while printing was dropped; the next is the
        // viewer's.
        EXPECT_EQ(top_of(result.at("after")), test.lines <= 25 ? 1 : test.lines - 24);
        EXPECT_EQ(result.at("after").text(24, 0, 34), status_text);
    }
}

TEST(TomelyPrint, LinesAsTheIndexCutsThem) {
    // A full display line prints its 79 bytes; control bytes print as
    // blanks; the text after the last line feed is printed too.
    std::string document = std::string(100, 'x') + "\r\na\tb\r\nlast words";
    SceneResult result = run(reading(document).key(ext(scan_f4)).esc());
    EXPECT_EQ(result.printed, printout({std::string(79, 'x'), std::string(21, 'x'), "a b", "last words"}));
}

TEST(TomelyPrint, KeyStopsAfterThePageAndIsDropped) {
    SceneResult result = run(reading(numbered_lines(200))
                                 .key(ext(scan_f4))
                                 .key(ext(scan_f4))
                                 .snap("after")
                                 .key(ext(scan_down))
                                 .snap("down")
                                 .esc());
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; i++)
        lines.push_back("Line " + std::to_string(i));
    std::string first_page = printout(lines);
    EXPECT_EQ(result.printed, first_page) << "one page and the closing form feed, no second printout";
    EXPECT_EQ(top_of(result.at("down")), 1);
}

TEST(TomelyPrint, FailingPrinterStopsAfterThePage) {
    // The key that came during the page is dropped; the next is the viewer's.
    SceneResult result = run(reading(numbered_lines(200))
                                 .with("printer off")
                                 .key(ext(scan_f4))
                                 .key(ext(scan_down))
                                 .key(ext(scan_down))
                                 .snap("after")
                                 .esc());
    EXPECT_EQ(result.end, "exit 0");
    EXPECT_EQ(result.printed, "");
    EXPECT_EQ(top_of(result.at("after")), 1);
    EXPECT_TRUE(result.at("after").pointer_shown);
}

// A printout that did not reach the printer says so on row 24 for about a
// second; a key ends the notice sooner and is the viewer's.
TEST(TomelyPrint, AFailedPrintoutSaysSo) {
    struct {
        const char* name;
        void (*after)(Scene&);
        int top;
    } cases[] = {
        {"a key ends the notice and moves the page", [](Scene& scene) { scene.key(ext(scan_down)); }, 1},
        {"the notice goes by itself", [](Scene& scene) { scene.idle(25); }, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(200)).with("printer off").key(ext(scan_f4)).idle(2).snap("notice");
        test.after(scene);
        SceneResult result = run(scene.snap("after").esc());
        EXPECT_EQ(result.end, "exit 0");
        const Screen& notice = result.at("notice");
        EXPECT_EQ(notice.shown(24), "Printer not ready");
        for (int c = 0; c < 80; c++)
            EXPECT_EQ(notice.attr(c, 24), 0x07) << "column " << c;
        EXPECT_EQ(result.at("after").text(24, 0, 34), status_text);
        EXPECT_EQ(top_of(result.at("after")), test.top);
    }
}

// ---- mouse menu ----------------------------------------------------------------------------

// A scene with the mouse menu open, then a click on its bar at the column.
Scene menu_click(Scene scene, int column) {
    return scene.snap("page").move(10, 23).snap("menu").click(column, 23);
}

TEST(TomelyMenu, EveryItemByColumn) {
    struct {
        const char* name;
        int column;
        bool shell_given;
        const char* shows;  // what the screen shows after the click
    } cases[] = {
        {"HELP at column 0", 0, false, "help"},
        {"HELP at column 6", 6, false, "help"},
        {"FIND at column 7", 7, false, "find"},
        {"the P of PRINT is FIND", 12, false, "find"},
        {"PRINT at column 13", 13, false, "page"},
        {"SHELL at column 20 without a shell program only closes", 20, false, "page"},
        {"SHELL at column 20 runs the shell program", 20, true, "page"},
        {"the second L of SHELL is DIREC", 22, false, "picker"},
        {"DIREC at column 30", 30, false, "picker"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(100));
        if (test.shell_given)
            scene.arg("/prog");
        SceneResult result = run(menu_click(scene, test.column).snap("after").esc().esc().esc());
        ASSERT_EQ(result.at("menu").shown(22), "MouseMenu:");
        const Screen& after = result.at("after");
        std::string shows = "page";
        if (after.text(4, 20, 39) == "TOMELY ASCII READER")
            shows = "help";
        else if (after.text(24, 0, 5) == "Find:")
            shows = "find";
        else if (after.ch(31, 0) == 0xD6 && after.shown(1, 33, 47) == ".")
            shows = "picker";
        EXPECT_EQ(shows, test.shows) << after.picture();
        EXPECT_EQ(result.commands.size(), test.shell_given ? 1u : 0u);
        EXPECT_EQ(result.printed.empty(), test.column != 13) << "only PRINT prints";
    }
}

TEST(TomelyMenu, QuitAndThePointerFreedAfterAClick) {
    SceneResult quit = run(menu_click(reading(numbered_lines(100)), 35).snap("after"));
    EXPECT_EQ(quit.end, "exit 0");
    EXPECT_EQ(quit.snaps.count("after"), 0u);
    EXPECT_EQ(quit.final.text(6, 10, 30), "\xC4 TOMELY UTILITY 1.4");

    // SHELL without a shell program: the menu closes, its rows are the
    // page again and the pointer is free, at column 39, row 11.
    SceneResult closed =
        run(menu_click(reading(numbered_lines(100)), 19).snap("after").move(70, 5).snap("moved").esc());
    const Screen& after = closed.at("after");
    EXPECT_EQ(page_row(after, 22), "Line 23");
    EXPECT_EQ(page_row(after, 23), "Line 24");
    EXPECT_EQ(after.pointer_col, 39);
    EXPECT_EQ(after.pointer_row, 11);
    EXPECT_EQ(closed.at("moved").pointer_row, 5);
    EXPECT_EQ(closed.at("moved").pointer_col, 70);
}

}  // namespace
