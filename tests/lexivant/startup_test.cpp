// Start-up, the command line, refusals, loading and the closing box of the
// full reader, as whole runs on the scripted machine.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// A document with a title, body text and an empty line.
const char* const small_document =
    "Introduction\r\n"
    "   body text\r\n"
    "\r\n"
    "\tindented by a tab\r\n"
    "=== Section ===\r\n";

TEST(Refusal, MessagesOnAClearedScreen) {
    // The extension is matched without regard to case, as game.exe and a.cMo show. A missing
    // default document has a message of its own, while a directory standing under the default name
    // gets the same one as a bad argument. /dev/zero never reports an end of file, so it has to be
    // turned away before any attempt to read it whole.
    struct {
        const char* name;
        Scene scene;
        const char* message;
    } cases[] = {
        {"no argument and no default document", Scene("lexivant"), "No File!"},
        {"a program name in lower case", reading("plain text\r\n", "game.exe"), "Can't Load: "},
        {"COM", reading("text\r\n", "X.COM"), "Can't Load: "},
        {"CMO in mixed case", reading("text\r\n", "a.cMo"), "Can't Load: "},
        {"a file that does not exist", Scene("lexivant").arg("MISSING.TXT"), "Can't Load: "},
        {"a directory", Scene("lexivant").dir("SUB").arg("SUB"), "Can't Load: "},
        {"a directory named as the default document", Scene("lexivant").dir("LEXIVANT.TXT"), "Can't Load: "},
        {"a device", Scene("lexivant").arg("/dev/zero"), "Can't Load: "},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        expect_fatal_message(run(test.scene), test.message);
    }
}

// Opening a FIFO for reading normally waits until some process opens it for writing, and none does
// here. A loader that opened it plainly would hang this test instead of failing it.
TEST(Refusal, FifoIsRefusedWithoutBlocking) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/lexivant-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string fifo = std::string(dir) + "/PIPE";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expect_fatal_message(run(Scene("lexivant").arg(fifo)), "Can't Load: ");
    // The pipe goes first, because rmdir removes only an empty directory.
    unlink(fifo.c_str());
    rmdir(dir);
}

// Screen's text and shown take the row first and then a half-open column range, while attr and ch
// take the column first. The gauge string fills columns 62 to 79: a blank, DBh, five letters, nine
// B0h, DBh and a blank make 18.
TEST(StartUp, DefaultDocumentAndStatusLine) {
    auto result = run(Scene("lexivant").file("LEXIVANT.TXT", small_document).snap("first"));
    const Screen& first = result.at("first");
    EXPECT_EQ(first.shown(24, 0, 52), "LEXIVANT.TXT");
    EXPECT_EQ(first.text(24, 52, 62), "LEXIVANT  ");
    EXPECT_EQ(first.text(24, 62, 80), " \xDBStart\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB ");
    for (int c = 0; c < 80; c++)
        EXPECT_EQ(first.attr(c, 24), default_frame) << "column " << c;
}

TEST(StartUp, FirstPageByTheLoadersColourRule) {
    // The last literal is split after \x1A because a hex escape takes every hex digit that
    // follows, and the "a" of "after" is one. Row 8 expects the text on both sides of 1Ah, so that
    // byte does not end the document.
    std::string document = std::string(small_document) + "\xE1 starts with E1h\r\n" + "\x01 control\r\n" +
                           "\x7F delete\r\nlast\x1A"
                           "after\r\n";
    // Down and then Up brings the view back to the first line, now painted by the viewer and no
    // longer by the loader.
    auto result = run(reading(document).snap("first").key(ext(scan_down)).key(ext(scan_up)).snap("after"));
    const Screen& first = result.at("first");
    // Two colours are kept for each row because the loader's first page and the viewer's repaint
    // judge titles differently: lines starting with E1h or 01h are body text at first and
    // highlighted after a key. The other rows agree in both.
    struct {
        int row;
        const char* text;
        uint8_t first_page, repainted;
    } rows[] = {
        {0, " Introduction", default_highlight, default_highlight},
        {1, "    body text", default_body, default_body},
        {2, "", default_body, default_body},
        {3, "  indented by a tab", default_body, default_body},
        {4, " === Section ===", default_highlight, default_highlight},
        {5, " \xE1 starts with E1h", default_body, default_highlight},
        {6, " \x01 control", default_body, default_highlight},
        {7, " \x7F delete", default_highlight, default_highlight},
        {8, " last after", default_highlight, default_highlight},
        {9, "", default_body, default_body},
        {23, "", default_body, default_body},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(first.shown(row.row), row.text) << "row " << row.row << "\n" << first.picture();
        EXPECT_EQ(first.attr(0, row.row), row.first_page) << "first page, row " << row.row;
        EXPECT_EQ(first.attr(40, row.row), row.first_page) << "first page, row " << row.row;
        EXPECT_EQ(result.at("after").attr(40, row.row), row.repainted) << "after a key, row " << row.row;
    }
    // Column 0 is a margin, so the 12 letters of "Introduction" take columns 1 to 12, CR and LF
    // take 13 and 14, and the string's terminating zero lands in column 15.
    EXPECT_EQ(first.ch(0, 0), ' ');
    EXPECT_EQ(first.ch(14, 0), ' ') << "the line end shows as blanks";
    EXPECT_EQ(first.ch(15, 0), 0x00) << "the byte at the end of the text is written as it is";
}

TEST(StartUp, DollarTurnsColouringOff) {
    struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"second argument", {"DOC.TXT", "$"}},
        {"third argument after an ignored option", {"DOC.TXT", "-x", "$"}},
        {"third argument after a slash option", {"DOC.TXT", "/q", "$"}},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = Scene("lexivant").file("DOC.TXT", small_document);
        for (auto& a : test.args)
            scene.arg(a);
        auto result = run(scene.snap("first")
                              .key(ext(scan_down))
                              .key(ext(scan_up))
                              .snap("repainted")
                              .key(ext(scan_f10))
                              .snap("menu"));
        // Rows 0 and 4 hold titles that would be highlighted with colouring on, so they are the
        // rows that prove the switch, for the loader's paint and the viewer's repaint alike.
        for (int row = 0; row < 24; row++) {
            EXPECT_EQ(result.at("first").attr(5, row), default_body) << "row " << row;
            EXPECT_EQ(result.at("repainted").attr(5, row), default_body) << "row " << row;
        }
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(StartUp, SecondArgumentNamesTheProgramForF6) {
    auto with_program = run(reading(small_document).arg("TOOL.BAT").snap("before").key(ext(scan_f6)).snap("after"));
    ASSERT_EQ(with_program.commands.size(), 1u);
    EXPECT_EQ(with_program.commands[0], "TOOL.BAT");
    EXPECT_EQ(with_program.at("after").text(0), with_program.at("before").text(0));
    EXPECT_EQ(with_program.at("after").attr(5, 0), default_highlight) << "colouring stays on";

    // With no program named, F6 must run nothing and leave the page text as it was.
    auto without = run(reading(small_document).snap("before").key(ext(scan_f6)).snap("after"));
    EXPECT_TRUE(without.commands.empty());
    for (int row = 0; row < 24; row++)
        EXPECT_EQ(without.at("after").text(row), without.at("before").text(row));
}

TEST(Loader, LongLinesBecomeSeveralEntries) {
    // An entry holds at most 127 bytes of the file. The first line fills one with a's and leaves
    // 73 b's and the line end for a second. The indented line is 1 + 126 = 127 bytes, so its CR LF
    // falls into an entry of its own, and "next" becomes the fifth.
    std::string long_line = std::string(127, 'a') + std::string(73, 'b') + "\r\n";
    std::string indented = " " + std::string(126, 'c') + "\r\n";
    std::string document = long_line + indented + "next\r\n";
    auto result = run(reading(document).snap("first").key(ext(scan_end)).snap("end"));
    const Screen& first = result.at("first");
    EXPECT_EQ(first.shown(0), " " + std::string(79, 'a'));
    EXPECT_EQ(first.shown(1), " " + std::string(73, 'b')) << "the continuation is an entry of its own";
    EXPECT_EQ(first.attr(5, 1), default_highlight) << "judged by the title rule on its own";
    EXPECT_EQ(first.shown(2), "  " + std::string(78, 'c'));
    EXPECT_EQ(first.shown(3), "") << "a 127-byte line leaves its line end as an empty entry";
    EXPECT_EQ(first.shown(4), " next");
    // Five entries: End goes to line 1 at least, and the label counts from 0.
    EXPECT_EQ(line_counter(result.at("end")), "LIN#00001");
}

TEST(Loader, NulByteEndsTheStoredLine) {
    // The length 14 is 6 + 1 + 5 + 2 bytes. Without it the string would be built only up to the
    // zero byte, and the test would lose its subject.
    std::string document = std::string("before\0after\r\n", 14) + "second\r\n";
    auto result = run(reading(document).snap("first").key(ext(scan_down)).key(ext(scan_up)).snap("repainted"));
    EXPECT_EQ(result.at("first").shown(0), " before");
    EXPECT_EQ(result.at("repainted").shown(0), " before");
    EXPECT_EQ(result.at("repainted").shown(1), " second");
}

TEST(Loader, AtMostTenThousandLines) {
    struct {
        int lines;
        const char* end_label;
    } cases[] = {{10000, "LIN#09976"}, {10001, "LIN#09976"}, {12000, "LIN#09976"}, {9999, "LIN#09975"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.lines);
        auto result = run(reading(numbered_lines(test.lines)).key(ext(scan_end)).snap("end"));
        const Screen& end = result.at("end");
        EXPECT_EQ(line_counter(end), test.end_label);
        EXPECT_EQ(end.shown(23), test.lines >= 10000 ? " Line 10000" : " Line 9999");
        EXPECT_EQ(end.text(24, 75, 78), "End");
    }
}

TEST(Loader, LoadingMessageWhileReading) {
    // The message is on row 24 while loading; the status line replaces it.
    auto result = run(reading(small_document).snap("first"));
    EXPECT_EQ(result.at("first").shown(24, 39, 52), "") << "the status line covers it after loading";
}

// The closing box as it stood when the mode was set back.
void expect_closing_box(const Screen& box) {
    // The corners put the frame on columns 9 to 70 and rows 6 to 16. The shadow is looked for just
    // outside it, at column 72 and row 17, and row 20 lies clear of both.
    EXPECT_EQ(box.ch(9, 6), 0xD6) << box.picture();
    EXPECT_EQ(box.text(6, 10, 18), "LEXIVANT");
    EXPECT_EQ(box.ch(70, 6), 0xB7);
    EXPECT_EQ(box.ch(9, 16), 0xD3);
    EXPECT_EQ(box.ch(70, 16), 0xBD);
    EXPECT_EQ(box.attr(10, 6), default_frame);
    EXPECT_EQ(box.attr(40, 10), default_body);
    EXPECT_EQ(box.text(14, 31, 64), std::string(33, ' ')) << "the wait text is erased before the mode set";
    EXPECT_EQ(box.attr(31, 14), 0x70);
    EXPECT_EQ(box.attr(72, 10), 0x08) << "right shadow";
    EXPECT_EQ(box.attr(40, 17), 0x08) << "bottom shadow";
    EXPECT_EQ(box.attr(40, 20), 0x07) << "the screen was cleared in 07h";
}

TEST(Closing, BoxThenTheModeSetBack) {
    auto result = run(reading(small_document).esc());
    EXPECT_EQ(result.end, "exit 0");
    // Setting the mode clears the screen, so the box can be read only from the picture taken just
    // before it.
    expect_closing_box(result.at("before mode 3"));
    EXPECT_EQ(result.final.mode, 3);
    for (int row = 0; row < 25; row++)
        EXPECT_EQ(result.final.shown(row), "") << "setting the mode clears the screen";
    // Bit 5 of the cursor start register hides the cursor on VGA-type hardware, so it must be
    // clear at exit.
    EXPECT_EQ(result.final.cursor_start & 0x20, 0) << "the cursor is shown again";
}

TEST(Closing, EmptyDocumentGoesStraightToTheClosingBox) {
    // No key is scripted: an empty document has to end the run by itself, with exit code 0 and not
    // as a refusal.
    auto result = run(reading("", "EMPTY.TXT"));
    EXPECT_EQ(result.end, "exit 0");
    expect_closing_box(result.at("before mode 3"));
    EXPECT_EQ(result.final.mode, 3);
}

TEST(Closing, ClosingBoxTakesOneToTwoSeconds) {
    // Starting at half past a second, the first change comes after about 0.5 s and the second
    // after about 1.5 s, when the clock reads 02. A start just before a change would give little
    // over one second, and one just after it nearly two.
    auto result = run(reading(small_document).with("clock 10:00:00.50").esc());
    int seconds = std::stoi(result.at("before mode 3").clock.substr(6, 2));
    EXPECT_EQ(seconds, 2) << "two changes of the clock's seconds: " << result.at("before mode 3").clock;
}

}  // namespace
