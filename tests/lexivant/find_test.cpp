// Find: the prompt's edit field on row 24, the search passes with their
// continuation keys, and the rules of the line search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "features/features.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"
#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// Lines joined with CR LF after each.
std::string lines(const std::vector<std::string>& texts) {
    std::string document;
    for (const std::string& text : texts)
        document += text + "\r\n";
    return document;
}

// The screen columns of row 0 in the shadow colour, as "first-last", or ""
// when none is.
std::string mark_of(const Screen& screen) {
    int first = -1, last = -1;
    for (int col = 0; col < 80; col++) {
        if (screen.attr(col, 0) == default_shadow) {
            if (first < 0)
                first = col;
            last = col;
        }
    }
    return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
}

// ---- the search passes -------------------------------------------------------

// One search: the text typed after "f", the key that starts it, then the
// continuation keys. 'shown' is the top line and the marked columns after
// the start and after each continuation key, "" for a mark when the search
// has ended by then.
struct PassCase {
    const char* name;
    std::string document;
    std::string text;
    Key start_key;            // ENTER or Alt-F
    std::vector<Key> scroll;  // keys before "f" (PgDn ...)
    std::vector<Key> continuations;
    std::vector<std::pair<int, std::string>> shown;
};

const std::vector<std::string> fox_lines = {
    "Chapter one", " the quick fox", " nothing here", " a QUICK dog", " more text", " QuIcK end",
};

std::vector<PassCase> pass_cases() {
    std::vector<std::string> long_lines;
    for (int i = 0; i < 60; i++)
        long_lines.push_back(i == 0 || i == 2 || i == 30 ? " target line " + std::to_string(i)
                                                         : " filler " + std::to_string(i));
    return {
        {"forward_ignores_ascii_case",
         lines(fox_lines),
         "quick",
         plain(key_enter),
         {},
         {plain(key_enter), plain(key_blank), plain(key_enter)},
         {{1, "6-10"}, {3, "4-8"}, {5, "2-6"}, {5, ""}}},
        {"backward_steps_then_none_above",
         lines(fox_lines),
         "quick",
         plain(key_enter),
         {},
         {plain(key_enter), plain(key_enter), plain('B'), plain('b'), plain('B')},
         {{1, "6-10"}, {3, "4-8"}, {5, "2-6"}, {3, "4-8"}, {1, "6-10"}, {1, ""}}},
        {"other_key_ends_the_search",
         lines(fox_lines),
         "quick",
         plain(key_enter),
         {},
         {plain('x')},
         {{1, "6-10"}, {1, ""}}},
        {"extended_key_ends_the_search",
         lines(fox_lines),
         "quick",
         plain(key_enter),
         {},
         {ext(scan_down)},
         {{1, "6-10"}, {1, ""}}},
        // A match in line 0 is shown like any other, forward and backward;
        // backward from line 0 there is nothing.
        {"match_in_line_0",
         lines({"needle first", " plain", " plain"}),
         "needle",
         plain(key_enter),
         {},
         {plain(key_enter)},
         {{0, "1-6"}, {0, ""}}},
        {"backward_from_line_0_ends",
         lines({"needle first", " plain", " a needle"}),
         "needle",
         plain(key_enter),
         {},
         {plain('B')},
         {{0, "1-6"}, {0, ""}}},
        {"backward_to_line_0",
         lines({"needle first", " plain", " a needle", " plain"}),
         "needle",
         plain(key_enter),
         {},
         {plain(key_enter), plain('B'), plain('B')},
         {{0, "1-6"}, {2, "4-9"}, {0, "1-6"}, {0, ""}}},
        // A line with its line end holds a match that ends before it; the
        // last line without one, a match up to its last byte.
        {"last_line_without_line_end",
         lines({"Title", " one"}) + " the end",
         "end",
         plain(key_enter),
         {},
         {},
         {{2, "6-8"}}},
        {"only_line_without_line_end", "end", "END", plain(key_enter), {}, {}, {{0, "1-3"}}},
        {"match_just_before_line_end",
         lines({"Title", " one", " the end"}),
         "end",
         plain(key_enter),
         {},
         {},
         {{2, "6-8"}}},
        {"match_just_before_lone_lf", "Title\n one\n the end\n", "end", plain(key_enter), {}, {}, {{2, "6-8"}}},
        // Only A-Z and a-z fold: "[" and "{" differ by the same bit but are
        // different characters.
        {"bracket_is_not_brace",
         lines({"Title", " {x}", " @home", " [X]", " `home"}),
         "[x]",
         plain(key_enter),
         {},
         {},
         {{3, "2-4"}}},
        {"grave_is_not_at_sign",
         lines({"Title", " {x}", " @home", " [X]", " `home"}),
         "`HOME",
         plain(key_enter),
         {},
         {},
         {{4, "2-6"}}},
        // Leading blanks are kept; trailing blanks are dropped.
        {"leading_blank_kept", lines({"Title", " xfoo", " a foo b"}), " foo", plain(key_enter), {}, {}, {{2, "3-6"}}},
        {"trailing_blanks_dropped",
         lines({"Title", " xfoo", " a foo b"}),
         "foo   ",
         plain(key_enter),
         {},
         {},
         {{1, "3-5"}}},
        {"blanks_only_searches_blanks",
         lines({"Title", " a b", " a   b"}),
         "   ",
         plain(key_enter),
         {},
         {},
         {{2, "3-5"}}},
        {"enter_alone_searches_nothing", lines(fox_lines), "", plain(key_enter), {}, {}, {{0, ""}}},
        // ENTER starts at line 0 whatever the page shows, Alt-F after the top
        // line (never on it).
        {"enter_starts_at_line_0",
         lines(long_lines),
         "target",
         plain(key_enter),
         {ext(scan_page_down)},
         {},
         {{0, "2-7"}}},
        {"alt_f_starts_after_top_line",
         lines(long_lines),
         "target",
         ext(scan_alt_f),
         {ext(scan_page_down)},
         {},
         {{30, "2-7"}}},
        {"alt_f_at_line_0_passes_it", lines(long_lines), "target", ext(scan_alt_f), {}, {}, {{2, "2-7"}}},
        {"only_first_match_in_a_line",
         lines({"Title", " ab ab ab", " x", " ab"}),
         "ab",
         plain(key_enter),
         {},
         {plain(key_enter)},
         {{1, "2-3"}, {3, "2-3"}}},
    };
}

TEST(Find, SearchPasses) {
    for (const PassCase& c : pass_cases()) {
        SCOPED_TRACE(c.name);
        Scene scene = reading(c.document).keys(c.scroll).type("f" + c.text).key(c.start_key).snap("pass0");
        for (size_t i = 0; i < c.continuations.size(); i++)
            scene.key(c.continuations[i]).snap("pass" + std::to_string(i + 1));
        // Ends a search that still waits (any other key does), then the program.
        if (!c.shown.empty() && !c.shown.back().second.empty())
            scene.key(plain('q'));
        scene.esc();
        SceneResult result = run(scene);
        for (size_t i = 0; i < c.shown.size(); i++) {
            const Screen& screen = result.at("pass" + std::to_string(i));
            SCOPED_TRACE("after pass " + std::to_string(i) + "\n" + screen.picture());
            EXPECT_EQ(top_of(screen), c.shown[i].first);
            EXPECT_EQ(mark_of(screen), c.shown[i].second);
        }
        EXPECT_EQ(result.end, "exit 0");
    }
}

// While Find waits for the continuation key the search text blinks on row
// 24 and the found line is the top of the page.
TEST(Find, WaitingShowsBlinkingText) {
    SceneResult result =
        run(reading(lines(fox_lines)).type("fquick").enter().snap("waiting").key(plain('q')).snap("ended").esc());
    const Screen& waiting = result.at("waiting");
    EXPECT_EQ(waiting.text(24, 0, 12), "Find: quick ");
    for (int col = 6; col < 11; col++)
        EXPECT_EQ(waiting.attr(col, 24), 0x87) << "column " << col;
    EXPECT_EQ(waiting.text(0, 1, 15), " the quick fox");
    const Screen& ended = result.at("ended");
    EXPECT_EQ(top_of(ended), 1);
    EXPECT_EQ(mark_of(ended), "");
    EXPECT_EQ(ended.text(24, 0, 7), "DOC.TXT");
    EXPECT_EQ(result.end, "exit 0");
}

// ---- the edit field -------------------------------------------------------------

// The field of row 24, columns 6-49.
std::string field_of(const Screen& screen) {
    return screen.text(24, 6, 50);
}

std::string padded(const std::string& text) {
    return text + std::string(44 - text.size(), ' ');
}

struct EditCase {
    const char* name;
    std::vector<Key> keys;  // after "f"
    std::string field;      // what the field shows
    int cursor;             // field position of the text cursor
};

// A previous search for "beta" leaves the field showing it at the next "f".
std::vector<EditCase> edit_cases() {
    std::vector<Key> rights(50, ext(scan_right));
    return {
        {"opens_with_previous_text", {}, "beta", 4},
        {"typing_replaces_previous", {plain('g'), plain('o')}, "go", 2},
        {"end_keeps_previous", {ext(scan_end), plain('s')}, "betas", 5},
        {"home_inserts_in_front", {ext(scan_home), plain('>')}, ">beta", 1},
        {"left_then_insert", {ext(scan_left), ext(scan_left), plain('-')}, "be-ta", 3},
        {"right_moves_over_text", {ext(scan_home), plain('x'), ext(scan_right), ext(scan_right)}, "xbeta", 3},
        {"right_stops_at_last_cell", rights, "beta", 43},
        {"backspace_keeps_previous", {plain(key_backspace), plain('n')}, "betn", 4},
        {"backspace_at_start_does_nothing", {ext(scan_home), plain(key_backspace), plain('a')}, "abeta", 1},
        {"delete_under_cursor", {ext(scan_home), ext(scan_delete), ext(scan_delete)}, "ta", 0},
        {"home_then_delete_all",
         {ext(scan_home), ext(scan_delete), ext(scan_delete), ext(scan_delete), ext(scan_delete), ext(scan_delete)},
         "",
         0},
        // A character typed in the PC character set (an e acute, 82h) is text;
        // a control byte is ignored.
        {"pc_characters_are_text_control_bytes_ignored", {plain(0x82), plain(key_tab), plain('!')}, "\x82!", 2},
        {"unlisted_extended_key_keeps_previous", {ext(scan_insert), plain('z')}, "z", 1},
    };
}

TEST(Find, EditingKeys) {
    std::string document = lines({"Title", " alpha", " beta"});
    for (const EditCase& c : edit_cases()) {
        SCOPED_TRACE(c.name);
        Scene scene = reading(document);
        scene.type("fbeta").enter().key(plain('q')).type("f").keys(c.keys).snap("field").esc().esc();
        SceneResult result = run(scene);
        const Screen& screen = result.at("field");
        EXPECT_EQ(screen.text(24, 0, 6), "Find: ");
        EXPECT_EQ(field_of(screen), padded(c.field));
        EXPECT_EQ(screen.attr(6, 24), 0x0F);
        EXPECT_EQ(screen.cursor_row, 24);
        EXPECT_EQ(screen.cursor_col, 6 + c.cursor);
        EXPECT_EQ(result.end, "exit 0");
    }
}

// With 43 characters typed the field takes no more at the end; inserting in
// front pushes characters into the last cell and then out of the field, and
// the whole 44 cells are searched for.
TEST(Find, FieldHoldsFortyFourCharacters) {
    std::string typed;
    for (int i = 0; i < 45; i++)
        typed += static_cast<char>('A' + i % 26);
    std::string searched = "YZ" + typed.substr(0, 42);
    std::string document = lines({"Title", " no", " " + searched + " tail"});
    SceneResult result = run(reading(document)
                                 .type("f" + typed)
                                 .snap("typed")
                                 .key(ext(scan_home))
                                 .type("Z")
                                 .snap("full")
                                 .key(ext(scan_home))
                                 .type("Y")
                                 .snap("pushed")
                                 .key(ext(scan_end))
                                 .key(ext(scan_delete))
                                 .snap("delete_behind_field")
                                 .enter()
                                 .snap("found")
                                 .key(plain('q'))
                                 .esc());
    EXPECT_EQ(field_of(result.at("typed")), padded(typed.substr(0, 43)));
    EXPECT_EQ(result.at("typed").cursor_col, 6 + 43);
    EXPECT_EQ(field_of(result.at("full")), "Z" + typed.substr(0, 43));
    EXPECT_EQ(field_of(result.at("pushed")), searched);
    EXPECT_EQ(result.at("pushed").text(24, 50, 52), "  ");
    // Behind the last cell there is nothing to delete.
    EXPECT_EQ(field_of(result.at("delete_behind_field")), searched);
    EXPECT_EQ(result.at("delete_behind_field").cursor_col, 6 + 44);
    EXPECT_EQ(top_of(result.at("found")), 2);
    EXPECT_EQ(mark_of(result.at("found")), "2-45");
    EXPECT_EQ(result.end, "exit 0");
}

// The cells behind a previous text hold code 00h; typed past them, they
// read back as blanks inside the new search text.
TEST(Find, EmptyCellsInsideTextAreBlanks) {
    std::string document = lines({"Title", " ab", " abx", " ab c"});
    SceneResult result = run(reading(document)
                                 .type("fab")
                                 .enter()
                                 .key(plain('q'))
                                 .type("f")
                                 .key(ext(scan_end))
                                 .key(ext(scan_right))
                                 .type("c")
                                 .enter()
                                 .snap("found")
                                 .key(plain('q'))
                                 .esc());
    EXPECT_EQ(top_of(result.at("found")), 3);
    EXPECT_EQ(mark_of(result.at("found")), "2-5");
    EXPECT_EQ(result.end, "exit 0");
}

// ESC leaves the page and find_text as they were; the next prompt shows the
// last searched text with the cursor at the count the editing left.
TEST(Find, EscapeSearchesNothing) {
    std::string document = lines({"Title", " alpha", " beta", " gamma"});
    SceneResult result = run(reading(document)
                                 .type("fbeta")
                                 .enter()
                                 .key(plain('q'))
                                 .type("fgamma")
                                 .esc()
                                 .snap("escaped")
                                 .type("f")
                                 .snap("reopened")
                                 .esc()
                                 .esc());
    EXPECT_EQ(top_of(result.at("escaped")), 2);
    const Screen& reopened = result.at("reopened");
    EXPECT_EQ(field_of(reopened), padded("beta"));
    // "beta" (4), then five typed characters: the count is 9.
    EXPECT_EQ(reopened.cursor_col, 6 + 9);
    EXPECT_EQ(result.end, "exit 0");
}

// Before any search the previous text is all blanks, and an abandoned first
// prompt still leaves its count: the next prompt's cursor stands there, and
// ENTER at once searches for that many blanks; typing still starts afresh.
TEST(Find, AbandonedFirstPrompt) {
    std::string document = lines({"Title", " a b", " a   b"});
    SceneResult result = run(reading(document)
                                 .type("fxyz")
                                 .esc()
                                 .type("f")
                                 .snap("reopened")
                                 .enter()
                                 .snap("found")
                                 .key(plain('q'))
                                 .type("f")
                                 .type("b")
                                 .snap("typed")
                                 .esc()
                                 .esc());
    const Screen& reopened = result.at("reopened");
    EXPECT_EQ(field_of(reopened), padded(""));
    EXPECT_EQ(reopened.cursor_col, 6 + 3);
    EXPECT_EQ(top_of(result.at("found")), 2);
    EXPECT_EQ(mark_of(result.at("found")), "3-5");
    EXPECT_EQ(field_of(result.at("typed")), padded("b"));
    EXPECT_EQ(result.end, "exit 0");
}

// Abandoned prompts add to the count the next prompt's cursor starts at;
// the cursor still never leaves the field.
TEST(Find, CursorStaysInField) {
    std::string many(43, 'k');
    SceneResult result = run(reading(lines({"Title", " ab"}))
                                 .type("fab")
                                 .enter()
                                 .key(plain('q'))
                                 .type("f" + many)
                                 .esc()
                                 .type("f" + many)
                                 .esc()
                                 .type("f")
                                 .snap("reopened")
                                 .key(plain(key_backspace))
                                 .snap("backspace")
                                 .esc()
                                 .esc());
    EXPECT_EQ(field_of(result.at("reopened")), padded("ab"));
    EXPECT_EQ(result.at("reopened").cursor_col, 6 + 44);
    EXPECT_EQ(field_of(result.at("backspace")), padded("ab"));
    EXPECT_EQ(result.at("backspace").cursor_col, 6 + 43);
    EXPECT_EQ(result.at("backspace").text(24, 50, 80), result.at("reopened").text(24, 50, 80));
    EXPECT_EQ(result.end, "exit 0");
}

// The left button counts as ENTER and the right as ESC in the prompt; while
// Find waits, a click repeats the last continuation key, and ends the search
// when none was pressed yet.
TEST(Find, Clicks) {
    std::string document = lines({"Title", " x", " one", " x", " one", " x", " one"});
    struct ClickCase {
        const char* name;
        void (*events)(Scene&);  // after typing "fone"; the clicks land on the page
        std::vector<int> shown;  // top line at each snap "s0", "s1", ...
    };
    std::vector<ClickCase> cases = {
        {"left_click_is_enter", [](Scene& s) { s.click(40, 10).snap("s0").key(plain('q')); }, {2}},
        {"right_click_is_escape", [](Scene& s) { s.click(40, 10, "right").snap("s0"); }, {0}},
        {"click_at_first_wait_ends", [](Scene& s) { s.click(40, 10).snap("s0").click(40, 10).snap("s1"); }, {2, 2}},
        {"click_repeats_forward",
         [](Scene& s) { s.enter().snap("s0").enter().snap("s1").click(40, 10).snap("s2").key(plain('q')); },
         {2, 4, 6}},
        {"click_repeats_backward",
         [](Scene& s) {
             s.enter().snap("s0").enter().enter().snap("s1").key(plain('b')).snap("s2").click(40, 10).snap("s3");
         },
         {2, 6, 4, 2}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reading(document).type("fone");
        c.events(scene);
        scene.key(plain('q')).esc();
        SceneResult result = run(scene);
        for (size_t i = 0; i < c.shown.size(); i++)
            EXPECT_EQ(top_of(result.at("s" + std::to_string(i))), c.shown[i]) << "snap s" << i;
        EXPECT_EQ(result.end, "exit 0");
    }
}

// F1 in the prompt shows help, then about (two keys), and puts the page and
// the prompt back; editing goes on where it was.
TEST(Find, HelpInsideThePrompt) {
    std::string document = lines({"Title", " one", " abc"});
    SceneResult result = run(reading(document)
                                 .type("fab")
                                 .snap("before")
                                 .key(ext(scan_f1))
                                 .snap("help")
                                 .esc()
                                 .snap("about")
                                 .esc()
                                 .snap("back")
                                 .type("c")
                                 .enter()
                                 .snap("found")
                                 .key(plain('q'))
                                 .esc());
    EXPECT_EQ(result.at("help").text(0, 4, 18), "LEXIVANT HELP:");
    EXPECT_EQ(result.at("about").text(0, 4, 19), "ABOUT LEXIVANT:");
    const Screen& before = result.at("before");
    const Screen& back = result.at("back");
    ASSERT_TRUE(back.same_rows(before)) << back.picture();
    EXPECT_EQ(back.cursor_col, 6 + 2);
    EXPECT_EQ(top_of(result.at("found")), 2);
    EXPECT_EQ(mark_of(result.at("found")), "2-4");
    EXPECT_EQ(result.end, "exit 0");
}

// ---- the line search itself ------------------------------------------------------

// Fills the line table with copies of 'texts' and sets the search text.
void set_store(const std::vector<std::string>& texts, const char* text) {
    for (int i = 0; i < line_count; i++)
        free(line_table[i]);
    for (size_t i = 0; i < texts.size(); i++)
        line_table[i] = strdup(texts[i].c_str());
    line_count = static_cast<int16_t>(texts.size());
    free(find_text);
    find_text = strdup(text);
    find_length = static_cast<uint16_t>(strlen(text));
}

TEST(Find, SearchLinesRules) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* text;
        int start, direction;
        int line, column;  // expected; line -1 means line_count + 1
    };
    std::vector<Case> cases = {
        {"starts_after_start", {"ab\n", "ab\n", "ab\n"}, "ab", 0, 1, 1, 2},
        {"start_minus_one_examines_line_0", {"ab\n", "ab\n"}, "ab", -1, 1, 0, 2},
        {"backward_reaches_line_0", {"ab\n", "x\n", "x\n"}, "AB", 2, -1, 0, 2},
        {"backward_from_line_0_finds_none", {"ab\n", "x\n"}, "ab", 0, -1, -1, 0},
        {"backward_none", {"x\n", "x\n", "x\n"}, "ab", 2, -1, -1, 0},
        {"start_at_last_line", {"ab\n", "ab\n"}, "ab", 1, 1, -1, 0},
        {"start_beyond_end", {"ab\n", "ab\n"}, "ab", 7, 1, -1, 0},
        {"leftmost_match", {"x\n", "zabzab\n"}, "ab", 0, 1, 1, 3},
        {"match_just_before_line_end", {"x\n", "zab\n"}, "ab", 0, 1, 1, 3},
        {"never_into_the_line_end", {"x\n", "ab\n", "xb\n"}, "b\n", 0, 1, -1, 0},
        {"without_line_end_up_to_last_byte", {"x\n", "zab", "ab!"}, "ab", 0, 1, 1, 3},
        {"line_as_long_as_text", {"x\n", "ab", "x\n"}, "ab", 0, 1, 1, 2},
        {"line_end_alone_is_no_text", {"x\n", "\n", "a"}, "a", 0, 1, 2, 1},
        {"piece_of_a_long_line_up_to_its_last_byte",
         {"x\n", std::string(124, 'y') + "end", "tail\n"},
         "END",
         0,
         1,
         1,
         127},
        {"text_longer_than_line", {"x\n", "a\n", "x\n"}, "abc", 0, 1, -1, 0},
        {"high_bytes_match_only_themselves", {"x\n", "\x82t\n", "\x90t\n"}, "\x90T", 0, 1, 2, 2},
        {"case_folds_both_ways", {"x\n", "hELLo\n"}, "HelLO", 0, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_store(c.lines, c.text);
        find_column = 99;
        uint16_t found = search_stored_lines(c.start, static_cast<int16_t>(c.direction));
        int expected = c.line < 0 ? line_count + 1 : c.line;
        EXPECT_EQ(found, expected);
        EXPECT_EQ(find_column, c.column);
    }
}

}  // namespace
