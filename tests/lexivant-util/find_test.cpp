// The 2.2 edition's Find as scenes: the search over the open file (the first
// and the last display line searched like any other, a match complete at
// its last byte, "ab" in "aab", 00h and FFh matching nothing without ending
// the search, a match across a cut line), the text taken from the cells
// before the cursor, ENTER and Alt-F, the answers after a match ("B" back,
// ESC, any other key, a click repeating the last), and help over the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// The columns of row 0 in the mark's attribute, as "first-last" ("" when
// none is marked).
std::string marked(const Screen& screen) {
    // The -1 means no marked column yet, so a mark that begins in column 0 is still told apart
    // from none. Just the outermost marked columns are kept, so an unmarked cell between them
    // would not show in the result.
    int first = -1, last = -1;
    for (int c = 0; c < 80; c++) {
        if (screen.attr(c, 0) == mark) {
            if (first < 0)
                first = c;
            last = c;
        }
    }
    return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
}

// A scene of the document with Find opened, the text typed and ENTER.
Scene searching(const std::string& document, const std::string& text) {
    // This ENTER starts the search, so a key that a caller adds answers the first match, or goes
    // to the reader itself when nothing was found. The chained calls yield a reference, and
    // returning a Scene by value copies it.
    return reading(document).key(plain('f')).type(text).enter();
}

// A document of 'count' lines, the word at the lines given, "Line n" elsewhere.
std::string with_word_at(const std::vector<int>& lines, const std::string& word, int count = 40) {
    std::string document;
    // Lines count from 0 here, as the tops expected by the tests do, while numbered_lines starts
    // its text at 1. An index of 'count' or more places no word.
    for (int i = 0; i < count; i++) {
        bool here = false;
        for (int line : lines)
            here = here || line == i;
        // The word starts at byte 4 of its line and the page shows text from column 1, so "needle"
        // is expected in columns 5-10 and "seek" in 5-8.
        document += (here ? "the " + word + " here" : "Line " + std::to_string(i)) + "\r\n";
    }
    return document;
}

TEST(UtilFindSearch, WhereTheMatchIsFound) {
    // The documents are std::string so that they can hold a 00h. The literal with FFh before "b"
    // is split in two because a hex escape takes every hex digit that follows, and "b" is one.
    struct {
        const char* name;
        std::string document;
        std::string text;
        // Counted in display lines, not document lines: 78 x's and "needle" are one line of the
        // file, yet the match is expected at top 1, where the cut line goes on.
        int top;             // the top line of the match shown; -1 for none found
        std::string marked;  // columns of row 0 in 07h
    } cases[] = {
        {"only in display line 0", with_word_at({0}, "needle"), "needle", 0, "5-10"},
        {"only in the last display line", with_word_at({39}, "needle"), "needle", 39, "5-10"},
        {"at the very end of the file, no line end", numbered_lines(30) + "last needle", "needle", 30, "6-11"},
        {"letters in either case", with_word_at({7}, "NeEdLe"), "nEEDle", 7, "5-10"},
        {"ab in aab", numbered_lines(5) + "xaab\r\n", "ab", 5, "3-4"},
        {"ab in xab", numbered_lines(5) + "xab\r\n", "ab", 5, "2-3"},
        {"a repeat in the text: abab in aababab", "zzz\r\naababab\r\n", "abab", 1, "2-5"},
        {"a 00h between the letters is no match", std::string("a\0b\r\nab\r\n", 8), "ab", 1, "1-2"},
        {"an FFh between the letters is no match",
         "a\xFF"
         "b\r\nzz ab\r\n",
         "ab", 1, "4-5"},
        {"a 00h does not end the search", std::string("x\0y\r\n", 5) + numbered_lines(20) + "goal\r\n", "goal", 21,
         "1-4"},
        {"an FFh does not end the search", "x\xFFy\r\n" + numbered_lines(20) + "goal\r\n", "goal", 21, "1-4"},
        {"across a cut line: shown where it ends, the mark from column 0", std::string(78, 'x') + "needle\r\nnext\r\n",
         "needle", 1, "0-3"},
        {"blanks inside the text count", with_word_at({3}, "two  words"), "two  words", 3, "5-14"},
        {"not found", with_word_at({}, "needle"), "needle", -1, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // No ESC is sent in this case: Find is already over, so the key would reach the reader and
        // close the program before the snapshot.
        if (test.top < 0) {
            auto result = run(searching(test.document, test.text).snap("after"));
            EXPECT_EQ(top_of(result.at("after")), 0);
            EXPECT_EQ(marked(result.at("after")), "");
            EXPECT_EQ(result.at("after").text(24, 0, 25), program_title) << "Find has ended";
            continue;
        }
        // One run covers both states: "match" while Find waits for an answer, and "after" once ESC
        // has ended it.
        auto result = run(searching(test.document, test.text).snap("match").esc().snap("after"));
        // "waiting" shows that the ESC ended Find alone and the program still runs.
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& match = result.at("match");
        EXPECT_EQ(top_of(match), test.top) << match.picture();
        EXPECT_EQ(marked(match), test.marked);
        // The typed text stands in row 24 from column 6, where the status line's title is shown
        // again after Find.
        EXPECT_EQ(match.shown(24, 6, 52), test.text);
        EXPECT_EQ(match.attr(6, 24), 0x87) << "the text blinks while the search runs";
        const Screen& after = result.at("after");
        EXPECT_EQ(top_of(after), test.top) << "ESC leaves the page at the match";
        EXPECT_EQ(marked(after), "") << "no mark once Find has ended";
        EXPECT_EQ(after.text(24, 0, 25), program_title);
    }
}

TEST(UtilFindSearch, AcrossACutLineTheRowShowsItsEnd) {
    auto result = run(searching(std::string(78, 'x') + "needle\r\nnext\r\n", "needle").snap("match"));
    const Screen& match = result.at("match");
    // The first display line takes 81 bytes, the 78 x's and "nee", so three letters are left for
    // this row. They fill columns 1-3 after the blank column 0, which makes column 4 the first one
    // past the mark.
    EXPECT_EQ(row_text(match, 0), "dle");
    EXPECT_EQ(match.attr(4, 0), page_colour);
}

TEST(UtilFindAnswers, OnBackAndEnd) {
    // The word is in lines 3, 10 and 17.
    std::string document = with_word_at({3, 10, 17}, "seek");
    struct {
        const char* name;
        std::vector<Key> answers;
        std::vector<int> tops;  // the top line after each answer
        std::vector<std::string> marks;
    } cases[] = {
        {"any key goes on; at the end the page stays",
         {plain('x'), plain(key_enter), plain(key_blank)},
         {10, 17, 17},
         {"5-8", "5-8", ""}},
        {"B after the second match shows the first, B again keeps it, then on to the second",
         {plain(key_enter), plain('B'), plain('b'), plain(key_enter)},
         {10, 3, 3, 10},
         {"5-8", "5-8", "5-8", "5-8"}},
        {"B right after the first match shows line 0 without a mark, then the first again",
         {plain('B'), plain(key_enter)},
         {0, 3},
         {"", "5-8"}},
        {"an extended key counts by its scan code: Down's 50h goes on", {ext(scan_down)}, {10}, {"5-8"}},
        {"ESC ends", {plain(key_escape)}, {3}, {""}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = searching(document, "seek");
        // A snapshot follows each answer, so a wrong step is reported where it happens and not
        // just in the final page. The name is built the same way when it is read back below.
        for (size_t i = 0; i < test.answers.size(); i++)
            scene.key(test.answers[i]).snap("answer " + std::to_string(i));
        auto result = run(scene);
        for (size_t i = 0; i < test.answers.size(); i++) {
            const Screen& screen = result.at("answer " + std::to_string(i));
            EXPECT_EQ(top_of(screen), test.tops[i]) << "answer " << i;
            EXPECT_EQ(marked(screen), test.marks[i]) << "answer " << i;
        }
    }
}

TEST(UtilFindAnswers, AClickRepeatsTheLastKey) {
    std::string document = with_word_at({3, 10, 17, 24}, "seek");
    struct {
        const char* name;
        std::vector<Key> before;
        int top;
    } cases[] = {
        {"before any key: on", {}, 10},
        {"after ENTER: on", {plain(key_enter)}, 17},
        {"after B: back", {plain(key_enter), plain('B')}, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(searching(document, "seek").keys(test.before).click(40, 10).idle(2).snap("clicked"));
        EXPECT_EQ(top_of(result.at("clicked")), test.top);
    }
}

TEST(UtilFindText, TakenFromTheCellsBeforeTheCursor) {
    std::string document = numbered_lines(5) + "hel only\r\n" + numbered_lines(5) + "hello world\r\n";
    struct {
        const char* name;
        std::vector<Key> keys;  // after "f"
        int top;                // -1: no search
    } cases[] = {
        {"the whole word", {plain('h'), plain('e'), plain('l'), plain('l'), plain('o')}, 11},
        {"the cursor moved left into it: its first part",
         {plain('h'), plain('e'), plain('l'), plain('l'), plain('o'), ext(scan_left), ext(scan_left)},
         5},
        {"Home then ENTER searches nothing", {plain('h'), plain('e'), plain('l'), ext(scan_home)}, -1},
        {"End after Home takes the text again",
         {plain('h'), plain('e'), plain('l'), plain('l'), ext(scan_home), ext(scan_end)},
         11},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The snapshot comes before the ESC, so it does not matter that this key ends Find after a
        // match but the program when no search ran.
        auto result = run(reading(document).key(plain('f')).keys(test.keys).enter().snap("after").esc());
        const Screen& after = result.at("after");
        if (test.top < 0) {
            EXPECT_EQ(top_of(after), 0);
            EXPECT_EQ(after.text(24, 0, 25), program_title) << "Find has ended";
        } else {
            EXPECT_EQ(top_of(after), test.top);
        }
    }
}

TEST(UtilFindText, AltFSearchesFromTheTopLineItself) {
    std::string document = with_word_at({2, 30, 35}, "seek");
    auto result = run(reading(document)
                          .key(ext(scan_page_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .snap("top 30")
                          .key(plain('f'))
                          .type("seek")
                          .key(ext(scan_alt_f))
                          .snap("from the top line")
                          .esc()
                          .key(plain('f'))
                          .enter()
                          .snap("again from line 0"));
    // Page Down moves 23 lines and the seven Downs make it 30. The rest proves nothing from
    // another top line, so a miss stops the test here.
    ASSERT_EQ(top_of(result.at("top 30")), 30);
    EXPECT_EQ(top_of(result.at("from the top line")), 30);
    EXPECT_EQ(marked(result.at("from the top line")), "5-8");
    EXPECT_EQ(result.at("again from line 0").shown(24, 6, 52), "seek") << "the previous text is offered";
    EXPECT_EQ(top_of(result.at("again from line 0")), 2);
}

TEST(UtilFindText, F1ShowsHelpOverThePrompt) {
    auto result = run(reading(with_word_at({12}, "seek"))
                          .key(plain('f'))
                          .type("se")
                          .snap("prompt")
                          .key(ext(scan_f1))
                          .snap("help")
                          .type("e")
                          .snap("back")
                          .type("k")
                          .enter()
                          .snap("match"));
    const Screen& help = result.at("help");
    EXPECT_EQ(help.text(0, 3, 18), "\xD6LEXIVANT HELP:") << help.picture();
    EXPECT_EQ(help.text(2, 5, 14), "NAVIGATE:");
    EXPECT_TRUE(help.pointer_shown) << "a click can close it";
    const Screen& back = result.at("back");
    // Row 24 is left out because the field there has changed from "se" to "see".
    EXPECT_TRUE(back.same_rows(result.at("prompt"), 0, 23)) << "the screen is put back";
    EXPECT_EQ(back.shown(24, 6, 52), "see") << "the key that closed help was typed into the field";
    EXPECT_EQ(top_of(result.at("match")), 12);
}

}  // namespace
