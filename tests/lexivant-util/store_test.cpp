// The 2.2 edition's document store: the cutting rule of display lines as a
// pure step over tables of documents, and as whole runs the first page the
// loader paints, the colon rule, the limits of long lines and display lines,
// documents refused as programs, and display lines read again from the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_cutting.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// What the cutting rule makes of a whole document: the lengths of its
// display lines, its titles and long lines, and whether it is refused as a program.
struct Cut {
    // In bytes, with the CR and LF counted, so the lengths add up to the size of the document.
    std::vector<int> lengths;
    // Numbers of display lines, counted from 0, not of physical lines.
    std::vector<int> titles;
    // Counts physical lines: however many pieces a line is cut into, it adds one.
    int long_lines = 0;
    bool executable = false;
};

Cut cut_of(const std::string& document) {
    CutDocument cut = cut_document(document);
    // The lengths start out empty and are filled in below; the other three values are taken over
    // as they are.
    Cut result{{}, cut.titles, cut.long_lines, cut.executable};
    // The offsets hold one entry more than there are display lines, the last being the end of the
    // document, so each length is the distance to the next offset. Writing i + 1 on the left
    // avoids size() - 1, which would wrap around for an empty vector.
    for (size_t i = 0; i + 1 < cut.offsets.size(); i++)
        result.lengths.push_back(cut.offsets[i + 1] - cut.offsets[i]);
    return result;
}

std::string chars(int n, char c = 'x') {
    return std::string(static_cast<size_t>(n), c);
}

TEST(CuttingRule, DisplayLinesOfDocuments) {
    // A display line ends at a line feed or at its 81st byte, whichever comes first, and a line
    // that reaches the 81st byte is long. With 79 characters and CR LF the line feed is itself the
    // 81st byte, so nothing is left over; with 80, the CR is the 81st and the line feed makes a
    // line of its own. 200 characters and CR LF are 202 bytes: 81 + 81 + 40.
    struct {
        const char* name;
        std::string document;
        std::vector<int> lengths;
        int long_lines;
    } cases[] = {
        {"78 characters and CR LF: one line, not long", chars(78) + "\r\n", {80}, 0},
        {"79 characters and CR LF: one line of 81 bytes, long", chars(79) + "\r\n", {81}, 1},
        {"80 characters and CR LF: the line feed alone after it", chars(80) + "\r\n", {81, 1}, 1},
        {"81 characters and LF", chars(81) + "\n", {81, 1}, 1},
        {"200 characters: 81, 81 and the rest, counted once", chars(200) + "\r\n", {81, 81, 40}, 1},
        {"two long lines with a short one between",
         chars(90) + "\n" + "ab\n" + chars(90) + "\n",
         {81, 10, 3, 81, 10},
         2},
        {"two lines of 79 characters and CR LF count twice", chars(79) + "\r\n" + chars(79) + "\r\n", {81, 81}, 2},
        {"a line of 161 characters and CR LF counts once", chars(161) + "\r\n", {81, 81, 1}, 1},
        {"LF line ends", "one\ntwo\n\n", {4, 4, 1}, 0},
        {"the last line without a line end", "first\r\nlast", {7, 4}, 0},
        {"only a line end", "\r\n", {2}, 0},
        {"a CR alone does not end a line", "a\rb\n", {4}, 0},
        {"the end of the file counts as the 81st byte of 80 characters", chars(80), {80}, 1},
        {"81 characters without a line end", chars(81), {81}, 1},
        {"a document that is one line feed after another", "\n\n\n", {1, 1, 1}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Cut cut = cut_of(test.document);
        EXPECT_FALSE(cut.executable);
        EXPECT_EQ(cut.lengths, test.lengths);
        EXPECT_EQ(cut.long_lines, test.long_lines);
    }
}

// A UTF-8 document is cut by characters: a display line ends once it shows
// 81, never inside one, the marks of its last letter with it.
TEST(CuttingRule, Utf8DocumentsAreCutByCharacters) {
    const std::string e_acute = "\xC3\xA9";        // two bytes
    const std::string box = "\xE2\x94\x80";        // three bytes
    const std::string smile = "\xF0\x9F\x98\x80";  // four bytes
    const std::string acute_mark = "\xCC\x81";     // a combining mark, no cell
    // The limit counts characters while the lengths are in bytes. 80 letters and a two-byte
    // character are 81 characters in 82 bytes. The byte-order mark adds three bytes and no
    // character: 3 + 79 + 2 = 84 bytes, yet 81 characters with CR and LF, so the line is long. 40
    // Cyrillic letters take 82 bytes but only 42 characters and are not.
    struct {
        const char* name;
        std::string document;
        std::vector<int> lengths;  // in bytes
        int long_lines;
    } cases[] = {
        {"80 letters and a two-byte character: 81 characters, one line", chars(80) + e_acute + "yz\n", {82, 3}, 1},
        {"the two-byte character on the boundary stays whole", chars(79) + e_acute + e_acute + "\n", {83, 1}, 1},
        {"40 Cyrillic letters and CR LF: 82 bytes, one line, not long", repeated("\xD0\xA3", 40) + "\r\n", {82}, 0},
        {"81 three-byte characters", repeated(box, 82) + "\n", {243, 4}, 1},
        {"81 four-byte characters", repeated(smile, 82) + "\n", {324, 5}, 1},
        {"a mark after the 81st letter stays with it", chars(81) + acute_mark + "next\n", {83, 5}, 1},
        {"a mark takes no cell", chars(40) + "e" + acute_mark + chars(37) + "\r\n", {82}, 0},
        {"a byte-order mark takes no cell", "\xEF\xBB\xBF" + chars(79) + "\r\n", {84}, 1},
        {"78 characters, one of two bytes, and CR LF", chars(77) + e_acute + "\r\n", {81}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CutDocument cut = cut_document(test.document, charset_utf8);
        std::vector<int> lengths;
        // The same step from offsets to lengths as in cut_of, repeated here because cut_of takes
        // no character set.
        for (size_t i = 0; i + 1 < cut.offsets.size(); i++)
            lengths.push_back(cut.offsets[i + 1] - cut.offsets[i]);
        EXPECT_EQ(lengths, test.lengths);
        EXPECT_EQ(cut.long_lines, test.long_lines);
        // Every character takes at least one byte, so a cut by bytes reaches its limit no later
        // than a cut by characters.
        EXPECT_EQ(cut_of(test.document).lengths.size() >= lengths.size(), true) << "bytes never give fewer lines";
    }
}

TEST(CuttingRule, ColonTitlesStartAPhysicalLine) {
    struct {
        const char* name;
        std::string document;
        std::vector<int> titles;
    } cases[] = {
        {"a colon line, two colons, a blank then a colon", ":Title\r\n::x\r\n :no\r\nbody\r\n", {0, 1}},
        {"the piece after a cut that starts with a colon", chars(81) + ":piece\r\n:next\r\n", {2}},
        {"the line after a full 79-character line", chars(79) + "\r\n:Title\r\n", {1}},
        {"a colon after a CR alone", "a\r:b\n", {}},
        {"an empty colon line", ":\n", {0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(cut_of(test.document).titles, test.titles);
    }
}

TEST(CuttingRule, FilesThatStartLikeAProgram) {
    struct {
        const char* name;
        std::string document;
        // The cases fit one rule on the first two bytes: the first is M or above 80h, and the
        // second is Z, above 80h or absent. "ZM" fails on its first byte, "Mz" on its second. The
        // exception is a pair that starts a UTF-8 character, such as C3h A9h.
        bool refused;
    } cases[] = {
        {"MZ", "MZ\x90\x00\x03", true},
        {"a single M", "M", true},
        {"M and a byte above 80h", "M\xE9 text", true},
        {"two bytes above 80h", "\xE9\xE9t\xE9\n", true},
        {"two high bytes that start a UTF-8 character", "\xC3\xA9t\xC3\xA9\n", false},
        {"a byte above 80h alone", "\x81", true},
        {"a byte above 80h and Z", "\xFFZ", true},
        {"Mz in small letters", "Mz\r\n", false},
        {"M and a line end", "M\r\n", false},
        {"ZM", "ZM\r\n", false},
        {"80h is not above 80h", "\x80\x80\r\n", false},
        {"M on the second line", "a\nMZ\n", false},
        {"a word starting with M", "Manual\r\n", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(cut_of(test.document).executable, test.refused);
    }
}

// ---- the loader and the first page, as whole runs ---------------------------------

// Whether the run went straight from loading to the closing box.
void expect_closing_box_at_once(const SceneResult& result) {
    // The program has ended by itself, while a scene that shows a page ends as "waiting".
    EXPECT_EQ(result.end, "exit 0");
    EXPECT_EQ(result.final.text(6, 10, 10 + static_cast<int>(lexivant_util::program_title.size())),
              lexivant_util::program_title)
        << result.final.picture();
    // Works only if the caller names its snapshot "page"; under another name this check would pass
    // without testing anything.
    EXPECT_EQ(result.snaps.count("page"), 0u) << "no page was shown";
}

TEST(UtilStore, FirstPageByTheColonRule) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the c of "control" is one.
    std::string document =
        ":Introduction\r\n"
        "::Two colons\r\n"
        " :not a title\r\n"
        "body\ttab\x01"
        "control\r\n"
        "\r\n"
        "\xB0\xB1\xDB high bytes\r\n"
        "last line without a line end";
    // Down and Up return to the same page but make the reader draw it afresh, which gives a second
    // picture to hold against the one the loader painted.
    auto result = run(reading(document).snap("loaded").key(ext(scan_down)).key(ext(scan_up)).snap("repainted"));
    const Screen& loaded = result.at("loaded");
    const Screen& repainted = result.at("repainted");
    // Row 6 is left out because the two pictures differ there; it is checked separately at the
    // end. Only the first of two colons is blanked, and the tab and the 01h take one blank cell
    // each.
    struct {
        int row;
        const char* text;  // columns 1-79
        int attribute;
    } rows[] = {
        {0, " Introduction", title_colour},
        {1, " :Two colons", title_colour},
        {2, " :not a title", page_colour},
        {3, "body tab control", page_colour},
        {4, "", page_colour},
        {5, "\xB0\xB1\xDB high bytes", page_colour},
        {7, "", page_colour},
        {23, "", page_colour},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        for (const Screen* screen : {&loaded, &repainted}) {
            EXPECT_EQ(row_text(*screen, row.row), row.text) << screen->picture();
            EXPECT_EQ(screen->attr(1, row.row), row.attribute);
            // The last column has the row's colour as well, so a title's colour runs on to the
            // right edge beyond its text.
            EXPECT_EQ(screen->attr(79, row.row), row.attribute);
            EXPECT_EQ(screen->ch(0, row.row), ' ');
        }
        EXPECT_EQ(loaded.attr(0, row.row), page_colour) << "the loader leaves column 0 as it was cleared";
        EXPECT_EQ(repainted.attr(0, row.row), row.attribute) << "a repaint writes column 0 in the row's colour";
    }
    EXPECT_EQ(loaded.ch(1, 0), ' ') << "the colon shows as a blank";
    // The 28 characters of the line fill columns 1 to 28 and the FFh stands in column 29. It is
    // gone once the page has been drawn again.
    EXPECT_EQ(loaded.text(6, 1, 30), "last line without a line end\xFF") << "the end of the file is painted as FFh";
    EXPECT_EQ(row_text(repainted, 6), "last line without a line end");
}

TEST(UtilStore, StatusLineUntilTheFirstRepaint) {
    // The name is short on purpose, so that the blanks which fill up its field can be checked.
    auto result = run(reading(":T\r\nbody\r\n", "MY.DOC").snap("loaded").key(plain(key_enter)).snap("status"));
    const Screen& loaded = result.at("loaded");
    EXPECT_EQ(loaded.text(24, 0, 25), lexivant_util::program_title);
    // The title's colour covers 26 columns although its text has 25; the cell in column 25 holds
    // 00h and not a blank.
    for (int c = 0; c < 26; c++)
        EXPECT_EQ(loaded.attr(c, 24), program_title_attribute) << "column " << c;
    EXPECT_EQ(loaded.ch(25, 24), 0);
    // Twelve characters and 15 blanks fill the 27 columns from 26 to 52.
    EXPECT_EQ(loaded.text(24, 26, 53), "File= MY.DOC" + std::string(15, ' '));
    for (int c = 26; c < 53; c++)
        EXPECT_EQ(loaded.attr(c, 24), frame) << "column " << c;
    // Columns 53 to 61 are where the line counter will go. The loader does not write it, so
    // "LIN#00000" appears only in the second snapshot.
    for (int c = 53; c < 62; c++) {
        EXPECT_EQ(loaded.ch(c, 24), 0) << "column " << c << " keeps what Loading... left";
        EXPECT_EQ(loaded.attr(c, 24), 0x9F) << "column " << c;
    }
    EXPECT_EQ(loaded.text(24, 62, 80), " \xDBHome" + std::string(11, '\xB0') + "\xDB");
    for (int c = 62; c < 80; c++)
        EXPECT_EQ(loaded.attr(c, 24), frame) << "column " << c;

    // An unlisted key repaints only the status line: the page rows stay as
    // the loader left them (column 0 of the title row is not written).
    const Screen& status = result.at("status");
    EXPECT_TRUE(status.same_rows(loaded, 0, 23));
    EXPECT_EQ(status.text(24, 53, 62), "LIN#00000");
    // Everything to the left of the counter is written again with the same text.
    EXPECT_EQ(status.text(24, 0, 53), loaded.text(24, 0, 53));
}

TEST(UtilStore, LongLinesUpToTheLimit) {
    std::string hundred;
    // Each line is 81 bytes with its CR LF, the shortest that counts as long, so cutting at a
    // multiple of 81 bytes gives whole lines.
    for (int i = 0; i < 100; i++)
        hundred += chars(79) + "\r\n";
    struct {
        const char* name;
        std::string document;
        // The last case keeps 99 of the lines and adds one of 1000 characters, which is cut into
        // 13 display lines. It loads only because those count as a single long line, the 100th.
        bool refused;
    } cases[] = {
        {"100 long lines load", hundred + "short\r\n", false},
        {"the 101st long line refuses", hundred + chars(200) + "\r\n", true},
        {"the 101st at the very end, without a line end", hundred + chars(81), true},
        {"a long line of 1000 characters counts once", hundred.substr(0, 99 * 81) + chars(1000) + "\r\n", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading(test.document).snap("loaded"));
        if (test.refused) {
            // The refusal is a message of its own, different from the one for too many display
            // lines.
            expect_fatal_message(result, "Too many long lines");
        } else {
            EXPECT_EQ(result.end, "waiting");
            EXPECT_EQ(row_text(result.at("loaded"), 0), chars(79));
        }
    }
}

TEST(UtilStore, AtMost9998DisplayLines) {
    // The limit is tested on both sides, and once far beyond it.
    struct {
        int lines;
        bool refused;
    } cases[] = {{9998, false}, {9999, true}, {12000, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.lines);
        auto result = run(reading(numbered_lines(test.lines)).key(ext(scan_end)).snap("end"));
        if (test.refused) {
            expect_fatal_message(result, "Can't Load: ");
        } else {
            EXPECT_EQ(top_of(result.at("end")), 9974);
            EXPECT_EQ(row_text(result.at("end"), 23), "Line 9998");
        }
    }
    // A line cut at 81 bytes makes two display lines: 9,997 physical lines,
    // one of them long, are 9,998 display lines and load.
    std::string document = chars(100) + "\r\n" + numbered_lines(9996);
    // 2 + 9996 = 9998 display lines, so the limit is met exactly and End leads to the same top
    // line as above.
    auto result = run(reading(document).key(ext(scan_end)).snap("end"));
    EXPECT_EQ(top_of(result.at("end")), 9974);
}

TEST(UtilStore, NothingToShowGoesToTheClosingBox) {
    // The program case states its length of 8, since a string made from the bare literal would
    // stop at the first 00h.
    struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"empty", ""},
        {"a DOS program", std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + "text\r\n"},
        {"a single M", "M"},
        {"two bytes above 80h", "\xE9\xE9 accented\r\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The snapshot is asked for but never taken, because the program ends before it gets
        // there.
        expect_closing_box_at_once(run(reading(test.document).snap("page")));
    }
}

TEST(UtilStore, LinesAreReadAgainAsTheyAreShown) {
    // Lines past the first page are painted only from the file: their bytes
    // never went through the loader's first screen.
    std::string document = numbered_lines(40) + chars(100, 'y') + "\r\n:Tail title\r\n";
    auto result = run(reading(document)
                          .key(ext(scan_end))
                          .snap("end")
                          .key(ext(scan_page_down))
                          .key(ext(scan_page_down))
                          .snap("past"));
    const Screen& end = result.at("end");
    // 40 numbered lines, two pieces of the long line and the title make 43 display lines, and 43 -
    // 24 = 19.
    ASSERT_EQ(top_of(end), 19);
    EXPECT_EQ(row_text(end, 20), "Line 40");
    // The piece holds 81 characters, but a row shows text only in columns 1 to 79. The next row
    // starts with the 82nd character, so the two in between are not seen.
    EXPECT_EQ(row_text(end, 21), chars(79, 'y'));
    EXPECT_EQ(row_text(end, 22), chars(19, 'y')) << "the rest of the cut line";
    EXPECT_EQ(row_text(end, 23), " Tail title");
    EXPECT_EQ(end.attr(40, 23), title_colour);
    const Screen& past = result.at("past");
    // The first PgDn goes from 19 to 42. The second would go to 65 but is held at 43, the line
    // count, where no line is left to show.
    EXPECT_EQ(top_of(past), 43);
    for (int row = 0; row < 24; row++)
        EXPECT_EQ(past.text(row), std::string(80, ' ')) << "a page past the end is blank";
}

}  // namespace
