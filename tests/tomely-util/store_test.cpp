// The 1.4 edition's document index: the wrap rule as a pure step over
// bytes, checked on a table of lines, and whole runs of tomely-util on
// documents that show how they are cut into display lines, painted while
// indexed, read again from the file, counted and refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "tests/harness/harness.h"
#include "tests/tomely-util/tomely_util_reading.h"

namespace {

using namespace tomely_util;

// Words of four letters and a blank, for n characters in all.
std::string words(size_t n) {
    std::string text;
    for (size_t i = 0; text.size() < n; i++)
        text += i % 5 == 4 ? ' ' : static_cast<char>('a' + (i / 5) % 26);
    return text;
}

// A line's bytes and how the wrap rule cuts them: the display line's
// length and how much of it shows, in bytes, and whether it is complete.
struct WrapCase {
    const char* name;
    std::string bytes;
    uint16_t length, shown;
    bool complete;
};

void expect_cuts(uint16_t charset, const std::vector<WrapCase>& cases) {
    for (const WrapCase& test : cases) {
        DisplayLineCut cut = cut_display_line(charset, reinterpret_cast<const unsigned char*>(test.bytes.data()),
                                              test.bytes.size(), true);
        EXPECT_EQ(cut.length, test.length) << test.name;
        EXPECT_EQ(cut.shown, test.shown) << test.name;
        EXPECT_EQ(cut.complete, test.complete) << test.name;
    }
}

TEST(WrapRule, CutsOneDisplayLine) {
    const std::vector<WrapCase> cases = {
        {"a short line ends with its line feed", "abc\r\n", 5, 4, true},
        {"a line feed alone", "\nnext", 1, 0, true},
        {"100 characters of words: after the last blank in 79 bytes", words(100), 75, 74, true},
        {"100 characters without a blank: 79 bytes, all shown", std::string(100, 'x'), 79, 79, true},
        {"78 letters and CR LF: the CR is the 79th byte", std::string(78, 'x') + "\r\n", 79, 79, true},
        {"77 characters and CR LF: 79 bytes, one line", std::string(77, 'x') + "\r\n", 79, 78, true},
        {"78 characters of words and CR LF: the last word moves on", words(78) + "\r\n", 75, 74, true},
        {"a blank in the first position does not count", " " + std::string(99, 'x'), 79, 79, true},
        {"a blank after the first position counts", " " + std::string(9, 'x') + " " + std::string(90, 'x'), 11, 10,
         true},
        {"the 79th byte a blank", std::string(78, 'x') + " yy", 79, 78, true},
        {"a tab is no blank", std::string(40, '\t') + std::string(60, 'x'), 79, 79, true},
        {"the line feed as the 79th byte after words", words(78) + "\n", 79, 78, true},
        {"the text after the last line feed", "last words", 10, 10, false},
        {"no bytes", "", 0, 0, false},
    };
    expect_cuts(charset_pc, cases);
}

// A UTF-8 document is wrapped by characters: 79 of them, never a cut
// inside one, the marks of the 79th with it.
TEST(WrapRule, Utf8DocumentsAreWrappedByCharacters) {
    const std::string e_acute = "\xC3\xA9";
    const std::string box = "\xE2\x94\x80";
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string acute_mark = "\xCC\x81";
    const std::vector<WrapCase> cases = {
        {"78 letters and a two-byte character: 79 characters, shown whole", std::string(78, 'x') + e_acute + "yz", 80,
         80, true},
        {"words of two-byte letters: after the last blank in 79 characters", repeated(e_acute + e_acute + " ", 30), 130,
         129, true},
        {"three-byte characters without a blank: 79 of them", repeated(box, 100), 237, 237, true},
        {"four-byte characters without a blank: 79 of them", repeated(smile, 100), 316, 316, true},
        {"a mark after the 79th character stays with it", std::string(79, 'x') + acute_mark + "yz", 81, 81, true},
        {"40 Cyrillic letters and CR LF: one line", repeated("\xD0\xA3", 40) + "\r\n", 82, 81, true},
        {"a cut sequence at the end of the file shows as one character", "ab\xE2\x94", 4, 4, false},
    };
    expect_cuts(charset_utf8, cases);
}

TEST(WrapRule, ProgramFileTest) {
    // 'utf8' is whether the document may be UTF-8: then two bytes that
    // start a UTF-8 character (a byte-order mark, an accented capital)
    // are no program.
    struct {
        const char* bytes;
        bool utf8;
        bool program;
    } cases[] = {
        {"MZ\x90", false, true},   {"M\x81", false, true},    {"\x81Z", false, true},    {"\xFF\xFF", false, true},
        {"\x80Z", false, false},   {"M\x80", false, false},   {"MA", false, false},      {"ZM", false, false},
        {"mz", false, false},      {"M", false, false},       {"M\nZ", false, false},    {"MZ", true, true},
        {"\xEF\xBB", false, true}, {"\xEF\xBB", true, false}, {"\xC3\x9C", true, false}, {"\xE9\xE9", true, true},
    };
    for (const auto& test : cases) {
        std::string bytes = test.bytes;
        EXPECT_EQ(starts_like_program(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), test.utf8),
                  test.program)
            << "bytes: " << bytes << (test.utf8 ? " (may be UTF-8)" : "");
    }
}

// The document's display lines as the help box counts them, after the scene.
int counted_lines(Scene scene) {
    SceneResult result = run(scene.key(ext(scan_f1)).snap("help").esc().esc());
    return help_line_count(result.at("help"));
}

TEST(Index, DocumentsCutIntoDisplayLines) {
    // 'rows' are the first page as the loader painted it, from column 1.
    struct {
        const char* name;
        std::string document;
        int lines;
        std::vector<std::string> rows;
    } cases[] = {
        {"three short lines", "one\r\ntwo\r\nthree\r\n", 3, {"one", "two", "three", ""}},
        {"100 characters of words", words(100) + "\r\n", 2, {words(74), words(100).substr(75, 24), ""}},
        {"100 characters without a blank: the first 79 shown whole",
         std::string(100, 'x') + "\r\n",
         2,
         {std::string(79, 'x'), std::string(21, 'x'), ""}},
        {"78 letters and CR LF take two rows",
         std::string(78, 'x') + "\r\nnext\r\n",
         3,
         {std::string(78, 'x'), "", "next", ""}},
        {"78 characters of words and CR LF", words(78) + "\r\n", 2, {words(74), words(78).substr(75), ""}},
        {"77 characters and CR LF take one row",
         std::string(77, 'x') + "\r\nnext\r\n",
         2,
         {std::string(77, 'x'), "next", ""}},
        {"LF line ends", "one\ntwo\n", 2, {"one", "two", ""}},
        {"control bytes and bytes above 7Fh",
         "a\tb\x01"
         "c\xB0\xFF"
         "d\r\n",
         1,
         {"a b c\xB0\xFF"
          "d"}},
        {"the text after the last line feed is the last line", "first\r\nlast words", 2, {"first", "last words", ""}},
        {"one line without a line feed", "only line", 1, {"only line", ""}},
        {"a wrapped line without a line feed", words(100), 2, {words(74), words(100).substr(75, 24), ""}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(reading(test.document).snap("first").esc());
        const Screen& first = result.at("first");
        for (size_t row = 0; row < test.rows.size(); row++)
            EXPECT_EQ(page_row(first, static_cast<int>(row)), test.rows[row]) << "row " << row << "\n"
                                                                              << first.picture();
        for (int row = static_cast<int>(test.rows.size()); row < 24; row++)
            EXPECT_EQ(first.shown(row), "") << "row " << row;
        EXPECT_EQ(counted_lines(reading(test.document)), test.lines);
    }
}

TEST(Index, FirstPageIsBlankPastTheDocumentInThePageColour) {
    SceneResult result = run(reading("one\r\ntwo\r\nthree\r\n").snap("first").esc());
    const Screen& first = result.at("first");
    for (int row = 3; row < 24; row++)
        for (int column = 0; column < 80; column++)
            ASSERT_EQ(first.cells[row * 80 + column], page_colour << 8 | ' ') << "row " << row << " column " << column;
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(first.cells[row * 80], page_colour << 8 | ' ') << "column 0 of row " << row;
}

TEST(Index, FirstPageAndRepaintShowAll79BytesOfAnUnbrokenLine) {
    // A line without a blank is cut after its 79th byte; the first page
    // shows all 79, as a repaint, which reads the line again from the file.
    std::string document = std::string(100, 'x') + "\r\nsecond\r\n";
    SceneResult result = run(reading(document).snap("first").key(ext(scan_home)).snap("repainted").esc());
    for (const char* snap : {"first", "repainted"}) {
        EXPECT_EQ(page_row(result.at(snap), 0), std::string(79, 'x')) << snap;
        EXPECT_EQ(page_row(result.at(snap), 1), std::string(21, 'x')) << snap;
        EXPECT_EQ(page_row(result.at(snap), 2), "second") << snap;
    }
}

TEST(Index, SeparatorAfterTheFirstScreenIsCutAlike) {
    std::string document = numbered_lines(40) + std::string(100, '=') + "\r\n" + numbered_lines(30, "After ");
    std::vector<Key> to_line_40 = {ext(scan_page_down)};
    to_line_40.insert(to_line_40.end(), 17, ext(scan_down));
    SceneResult result = run(reading(document).keys(to_line_40).snap("at 40").key(ext(scan_end)).snap("end").esc());
    const Screen& at_40 = result.at("at 40");
    ASSERT_EQ(top_of(at_40), 40);
    EXPECT_EQ(page_row(at_40, 0), std::string(79, '='));
    EXPECT_EQ(page_row(at_40, 1), std::string(21, '='));
    EXPECT_EQ(page_row(at_40, 2), "After 1");
    // 40 + 2 + 30 display lines: End shows the last 24.
    EXPECT_EQ(top_of(result.at("end")), 72 - 24);
    EXPECT_EQ(page_row(result.at("end"), 23), "After 30");
}

TEST(Index, MoreThan9998DisplayLinesAreRefused) {
    struct {
        const char* name;
        std::string document;
        bool loads;
    } cases[] = {
        {"9,998 lines", numbered_lines(9998), true},
        {"9,999 lines", numbered_lines(9999), false},
        {"9,998 lines and a tail", numbered_lines(9998) + "tail", false},
        {"10,500 lines", numbered_lines(10500), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(reading(test.document).key(ext(scan_end)).snap("end").esc());
        EXPECT_EQ(result.end, "exit 0");
        if (test.loads) {
            EXPECT_EQ(top_of(result.at("end")), 9998 - 24);
            EXPECT_EQ(page_row(result.at("end"), 23), "Line 9998");
        } else {
            EXPECT_EQ(result.final.text(0, 0, 12), "Can't Load: ") << result.final.picture();
            EXPECT_EQ(result.final.shown(0, 12), "");
            EXPECT_EQ(result.final.attr(0, 0), 0x0E);
        }
    }
}

TEST(Index, ProgramFilesAndEmptyFilesShowNoPage) {
    struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"a DOS program", std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(200, 'x')},
        {"MZ alone", "MZ"},
        {"a byte above 80h, then Z", "\xC4Z text\r\n"},
        {"an empty file", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult result = run(reading(test.document).snap("shown"));
        EXPECT_EQ(result.end, "exit 0");
        // The closing screen at once: no key was needed.
        EXPECT_EQ(result.snaps.count("shown"), 0u);
        EXPECT_EQ(result.final.text(6, 10, 30), "\xC4 TOMELY UTILITY 1.4") << result.final.picture();
    }
}

}  // namespace
