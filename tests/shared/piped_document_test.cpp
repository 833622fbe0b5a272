// A document read from standard input, in all three programs: what the
// pipe gave shown and named "(stdin)", a pipe that is slow or never ends,
// one without end (yes), an empty one, Find and printing over a piped
// document, and the step that takes a formatter's overstrikes and colour
// sequences out of what a pipe carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/pc_keys.h"
#include "platform/platform.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"

namespace {

// Where each program shows the document's name on row 24.
struct Program {
    const char* name;
    int name_column;
};

constexpr Program programs[] = {{"lexivant", 0}, {"lexivant-util", 32}, {"tomely-util", 40}};

// Page row n as the program shows it: columns 1-79, blanks at the end left off.
std::string page_row(const Screen& screen, int row) {
    return screen.shown(row, 1);
}

std::string name_shown(const Screen& screen, const Program& program) {
    return screen.text(24, program.name_column, program.name_column + 7);
}

// The keys that end the reading of a pipe that stays open.
struct ReadingStop {
    const char* name;
    Key key;
};

const ReadingStop reading_stops[] = {{"Esc", plain(key_escape)}, {"Ctrl-C", plain(0x03)}};

// The whole text through the step, given in pieces of 'piece' bytes.
std::string cleaned(const std::string& text, size_t piece) {
    PipedText state{};
    std::string out;
    std::vector<unsigned char> buffer(piece + dos_pipe_step_slack);
    for (size_t start = 0; start < text.size(); start += piece) {
        size_t length = std::min(piece, text.size() - start);
        size_t made = clean_piped_text(&state, reinterpret_cast<const unsigned char*>(text.data() + start), length,
                                       buffer.data());
        out.append(reinterpret_cast<char*>(buffer.data()), made);
    }
    size_t made = clean_piped_text(&state, nullptr, 0, buffer.data());
    out.append(reinterpret_cast<char*>(buffer.data()), made);
    return out;
}

TEST(PipedText, OverstrikesAndEscapeSequencesTakenOut) {
    struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text passes", "Hello, world\r\n\tx\x01\x7F\xB0\n", "Hello, world\r\n\tx\x01\x7F\xB0\n"},
        {"bold: the character struck twice", "N\bNA\bAM\bME\bE\n", "NAME\n"},
        {"underline: an underscore first", "_\bf_\bi_\bl_\be\n", "file\n"},
        {"underline with the underscore after", "f\b_i\b_\n", "fi\n"},
        {"bold underline", "_\bX\bX\n", "X\n"},
        {"a UTF-8 character struck twice", "\xC3\xA9\b\xC3\xA9t\xE2\x80\x90\b\xE2\x80\x90\n",
         "\xC3\xA9t\xE2\x80\x90\n"},
        {"a backspace with nothing before it", "\bstart\n\bnext\n", "start\nnext\n"},
        {"a backspace before a line end", "a\b\nb\n", "a\nb\n"},
        {"colour as grep writes it", "x \x1B[01;31m\x1B[Kred\x1B[m\x1B[K y\n", "x red y\n"},
        {"colour as git writes it", "\x1B[33mcommit 1a2b\x1B[m\n", "commit 1a2b\n"},
        {"control sequences of every final byte", "\x1B[2Jclear\x1B[?25l\x1B[10;5H\x1B[3 q\x1B[>c!\n", "clear!\n"},
        {"a hyperlink keeps its text (ST)", "\x1B]8;;file:///x\x1B\\CMakeLists.txt\x1B]8;;\x1B\\\n",
         "CMakeLists.txt\n"},
        {"a hyperlink keeps its text (BEL)", "\x1B]8;;https://e.example\x07link\x1B]8;;\x07 end\n", "link end\n"},
        {"a window title", "\x1B]0;title\x07text\n", "text\n"},
        {"device control, privacy, application strings", "a\x1BPq#0\x1B\\b\x1BXs\x1B\\c\x1B^p\x1B\\d\x1B_a\x1B\\e\n",
         "abcde\n"},
        {"BEL does not end a device control string", "\x1BPq\x07still\x1B\\x\n", "x\n"},
        {"character sets and two-byte escapes",
         "\x1B(Bplain\x1B)0\x1B=\x1B>\x1B"
         "7\x1B"
         "8\x1B"
         "c!\n",
         "plain!\n"},
        {"an escape alone before a control byte", "a\x1B\tb\n", "a\tb\n"},
        {"a sequence broken by a line end: the line goes on", "\x1B[31\nnext\n", "\nnext\n"},
        {"a string broken by a line end", "\x1B]8;;x\nnext\n", "\nnext\n"},
        {"a sequence cut by the end is dropped", "end\x1B[1;3", "end"},
        {"an escape alone is dropped", "a\x1Bz\n", "a\n"},
        {"an escape at the end", "end\x1B", "end"},
        {"a sequence after an overstrike", "X\bX\x1B[m.\n", "X.\n"},
        {"UTF-8 inside a string is dropped with it", "\x1B]2;caf\xC3\xA9\x07ok\n", "ok\n"},
        {"an ESC inside a string starts its terminator", "\x1B]0;a\x1B\x1B\\b\n", "b\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(cleaned(test.in, test.in.size()), test.out);
        EXPECT_EQ(cleaned(test.in, 1), test.out) << "a byte at a time";
        EXPECT_EQ(cleaned(test.in, 3), test.out) << "three bytes at a time";
    }
}

TEST(PipedText, AWholeLineComesOutAtOnce) {
    // A pipe that waits after a line end must not hold the line back.
    PipedText state{};
    unsigned char out[64 + dos_pipe_step_slack];
    const char* line = "first line\n";
    size_t made = clean_piped_text(&state, reinterpret_cast<const unsigned char*>(line), 11, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), made), "first line\n");
}

// A document whose first lines start at the margin, as man pages' do.
const std::string small_document = "NAME\n    lexivant - a reader\nSYNOPSIS\n    lexivant [DOCUMENT]\n";

TEST(PipedDocument, ShownAndNamedAsTheStandardInput) {
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        // No document named, and "-" named (with a second argument after it).
        for (bool dash : {false, true}) {
            SCOPED_TRACE(dash ? "named -" : "none named");
            Scene scene(program.name);
            if (dash)
                scene.arg("-").arg("/true");
            auto result = run(scene.piped(small_document).snap("page").esc());
            const Screen& page = result.at("page");
            EXPECT_EQ(page_row(page, 0), "NAME") << page.picture();
            EXPECT_EQ(page_row(page, 1), "    lexivant - a reader");
            EXPECT_EQ(page_row(page, 3), "    lexivant [DOCUMENT]");
            EXPECT_EQ(name_shown(page, program), "(stdin)");
            EXPECT_EQ(result.stdin_given, static_cast<long>(small_document.size())) << "read to its end, then closed";
            EXPECT_EQ(result.end, "exit 0");
        }
    }
}

TEST(PipedDocument, ANamedDocumentLeavesThePipeAlone) {
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        auto result =
            run(Scene(program.name).file("DOC.TXT", "from the file\n").arg("DOC.TXT").piped("piped\n").snap("page"));
        EXPECT_EQ(page_row(result.at("page"), 0), "from the file");
        EXPECT_EQ(result.stdin_given, -1);
    }
}

TEST(PipedDocument, OverstrikesAndColoursShownAsText) {
    std::string document = "N\bNA\bAM\bME\bE\n\x1B[1;31m\x1B[Kred\x1B[m\x1B[K word\n";
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        auto result = run(Scene(program.name).piped(document).snap("page"));
        EXPECT_EQ(page_row(result.at("page"), 0), "NAME");
        EXPECT_EQ(page_row(result.at("page"), 1), "red word");
    }
    // A file keeps its bytes: the full reader shows 08h as its glyph.
    auto file = run(Scene("lexivant").file("DOC.TXT", "a\bb\n").arg("DOC.TXT").snap("page"));
    EXPECT_EQ(file.at("page").ch(2, 0), 0x08);
}

TEST(PipedDocument, WhatCameIsShownWhileThePipeWaitsAndAKeyEndsTheReading) {
    // "one" at once, "two" after a pause, then a pipe that stays open.
    for (const Program& program : programs) {
        for (const ReadingStop& stop : reading_stops) {
            SCOPED_TRACE(std::string(program.name) + ", " + stop.name);
            auto result = run(Scene(program.name)
                                  .piped("one\n")
                                  .pipe_pause(3)
                                  .piped("two\n")
                                  .pipe_stays_open()
                                  .idle(6)
                                  .snap("waiting")
                                  .key(stop.key)
                                  .snap("after")
                                  .esc());
            const Screen& waiting = result.at("waiting");
            EXPECT_EQ(page_row(waiting, 0), "one") << waiting.picture();
            EXPECT_EQ(page_row(waiting, 1), "two");
            const Screen& after = result.at("after");
            EXPECT_EQ(page_row(after, 0), "one") << after.picture();
            EXPECT_EQ(page_row(after, 1), "two");
            EXPECT_EQ(name_shown(after, program), "(stdin)") << "the reader goes on with what came";
            EXPECT_EQ(result.stdin_given, 8);
            EXPECT_EQ(result.end, "exit 0") << "the next Esc is the reader's";
        }
    }
}

TEST(PipedDocument, KeysTypedWhileThePipeWaitsActOnceInOrder) {
    // End typed while the pipe stays open waits for the reading to end; Esc
    // or Ctrl-C then ends the reading (and only that key is taken), and End
    // acts once, on what came. Nothing is dropped, nothing acts twice.
    for (const Program& program : programs) {
        for (const ReadingStop& stop : reading_stops) {
            SCOPED_TRACE(std::string(program.name) + ", " + stop.name);
            auto result = run(Scene(program.name)
                                  .piped(numbered_lines(100))
                                  .pipe_stays_open()
                                  .idle(2)
                                  .key(ext(scan_end))
                                  .idle(2)
                                  .snap("waiting")
                                  .key(stop.key)
                                  .snap("after")
                                  .key(ext(scan_up))
                                  .snap("up")
                                  .esc());
            EXPECT_EQ(page_row(result.at("waiting"), 0), "Line 1") << "the page waits with the key";
            EXPECT_EQ(result.at("after").text(24, 53, 62), "LIN#00076") << result.at("after").picture();
            EXPECT_EQ(result.at("up").text(24, 53, 62), "LIN#00075") << "End acted once";
            EXPECT_EQ(result.end, "exit 0");
        }
    }
}

// Words of 'letters' letters and a blank each, numbered so that every word
// of the line is another, 'count' words in all.
std::string numbered_words(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += "w" + std::to_string(1000 + i) + (i + 1 < count ? " " : "");
    return text;
}

TEST(PipedDocument, LongPipedLinesAreWrappedSoEveryCharacterShows) {
    // A line of 300 characters in words (6 each with the blank) wraps at the
    // last blank within 79 columns; one without a blank after its 79th
    // character. The rows together hold every character, in order; a
    // wrapped row is never a title. A named file keeps its own rules.
    const std::string words = numbered_words(50);  // 299 characters
    const std::string unbroken(200, 'x');
    for (const char* program : {"lexivant", "lexivant-util"}) {
        SCOPED_TRACE(program);
        auto result = run(Scene(program).piped(words + "\n" + unbroken + "\nend\n").snap("page").esc());
        const Screen& page = result.at("page");
        std::string joined;
        int row = 0;
        for (; row < 24 && page_row(page, row) != std::string(79, 'x'); row++) {
            std::string text = page_row(page, row);
            EXPECT_LE(text.size(), 79u);
            joined += text + (text.empty() || text.back() == ' ' ? "" : " ");
        }
        EXPECT_EQ(joined.substr(0, words.size()), words) << page.picture();
        EXPECT_EQ(row, 4) << "299 characters in rows of whole words";
        EXPECT_EQ(page_row(page, 4), std::string(79, 'x'));
        EXPECT_EQ(page_row(page, 5), std::string(79, 'x'));
        EXPECT_EQ(page_row(page, 6), std::string(42, 'x'));
        EXPECT_EQ(page_row(page, 7), "end");
        if (std::string(program) == "lexivant") {
            EXPECT_EQ(page.attr(1, 0), 0x30) << "the line's first row is a title, by the margin rule";
            EXPECT_EQ(page.attr(1, 1), 0x70) << "its wrapped rows are not";
        }
    }
    // The same line from a file: lexivant shows 79 of each 127, as made.
    auto file = run(Scene("lexivant").file("DOC.TXT", words + "\n").arg("DOC.TXT").snap("page").esc());
    EXPECT_EQ(page_row(file.at("page"), 0), words.substr(0, 79));
    EXPECT_EQ(page_row(file.at("page"), 1), words.substr(127, 79));
}

TEST(PipedDocument, TheFullReaderSaysWhenItStopsAt10000Lines) {
    // From a pipe and from a file: the last page says it where the name
    // stands, and standard error says it after the end. A document of
    // exactly 10,000 lines says nothing.
    const std::string notice = "Only the first 10,000 lines were read";
    struct {
        const char* name;
        bool piped;
        std::string document;
        bool cut;
    } cases[] = {
        {"a pipe without end", true, "", true},
        {"a file of 10,001 lines", false, numbered_lines(10001), true},
        {"a file of 10,000 lines", false, numbered_lines(10000), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene("lexivant");
        if (!test.piped)
            scene.file("BIG.TXT", test.document).arg("BIG.TXT");
        else
            scene.pipe_repeats("y\n");
        auto result = run(scene.snap("page").key(ext(scan_end)).snap("end").key(ext(scan_home)).snap("home").esc());
        EXPECT_EQ(result.at("end").text(24, 0, static_cast<int>(notice.size())) == notice, test.cut)
            << result.at("end").picture();
        EXPECT_EQ(result.at("home").text(24, 0, static_cast<int>(notice.size())) == notice, false)
            << "the first page shows the name";
        std::string said = std::string("lexivant: ") + (test.piped ? "(stdin)" : "BIG.TXT") +
                           ": only the first 10,000 lines were read\n";
        EXPECT_EQ(result.stderr_text.find(said) != std::string::npos, test.cut) << result.stderr_text;
    }
}

TEST(PipedDocument, APipeWithoutEndIsReadUpToTheLimit) {
    // The full reader shows its 10,000 lines; the editions refuse a
    // document past their limit, as they refuse such a file. Either way the
    // pipe is closed at once, not read for ever.
    auto full = run(Scene("lexivant").pipe_repeats("y\n").snap("page").key(ext(scan_end)).snap("end").esc());
    EXPECT_EQ(page_row(full.at("page"), 0), "y");
    EXPECT_EQ(full.at("end").text(24, 53, 62), "LIN#09976");
    EXPECT_GE(full.stdin_given, 20000);
    EXPECT_LT(full.stdin_given, 40000);
    for (const char* edition : {"lexivant-util", "tomely-util"}) {
        SCOPED_TRACE(edition);
        auto result = run(Scene(edition).pipe_repeats("y\n"));
        expect_fatal_message(result, "Can't Load: ");
        EXPECT_GE(result.stdin_given, 19998);
        EXPECT_LT(result.stdin_given, 40000);
    }
    // Piped lines of 100 characters are wrapped, not cut, so they are no
    // long lines: the pipe is refused at its 9,999th display line (two a
    // line), not at a 101st long line.
    auto long_lines = run(Scene("lexivant-util").pipe_repeats(std::string(100, 'x') + "\n"));
    expect_fatal_message(long_lines, "Can't Load: ");
    EXPECT_GE(long_lines.stdin_given, 4999 * 101);
    EXPECT_LT(long_lines.stdin_given, 5000 * 101 + 8192);
}

TEST(PipedDocument, TheEditionsLargestDocumentFromAPipeIsTheFile) {
    // 9,998 lines, each ending in a line feed: the pipe's end after the
    // last one adds no empty display line, as the file's size adds none.
    std::string document = numbered_lines(9998);
    for (const char* edition : {"lexivant-util", "tomely-util"}) {
        SCOPED_TRACE(edition);
        auto piped = run(Scene(edition).piped(document).key(ext(scan_end)).snap("end").esc());
        auto file = run(Scene(edition).file("BIG.TXT", document).arg("BIG.TXT").key(ext(scan_end)).snap("end").esc());
        ASSERT_EQ(piped.snaps.count("end"), 1u) << piped.final.picture();
        for (int row = 0; row < 24; row++)
            EXPECT_EQ(page_row(piped.at("end"), row), page_row(file.at("end"), row)) << "row " << row;
        EXPECT_EQ(page_row(piped.at("end"), 23), "Line 9998");
    }
}

TEST(PipedDocument, AnEmptyPipeEndsAtOnceAndSaysNothing) {
    // git diff with nothing to show: the reader ends as a pager does, the
    // screen as the mode found at start leaves it (the terminal gives the
    // user's screen back), nothing on standard error. A named empty file
    // keeps each program's own end: its closing box and its line.
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        auto piped = run(Scene(program.name).piped(""));
        EXPECT_EQ(piped.end, "exit 0");
        EXPECT_EQ(piped.stderr_text, "");
        for (int cell = 0; cell < 2000; cell++)
            ASSERT_EQ(piped.final.cells[cell], 0x0720) << "cell " << cell << "\n" << piped.final.picture();
        auto file = run(Scene(program.name).file("EMPTY.TXT", "").arg("EMPTY.TXT"));
        EXPECT_EQ(file.end, "exit 0");
        EXPECT_NE(file.stderr_text.find("EMPTY.TXT: empty"), std::string::npos) << file.stderr_text;
    }
}

TEST(PipedDocument, FindAndPrintingInTheEditions) {
    // Both read every line again from the copy the pipe left: the match and
    // the printout are the piped document's.
    struct {
        const char* edition;
        std::vector<Key> print;
    } cases[] = {
        {"lexivant-util", {ext(scan_f4), plain(key_enter), plain(key_enter)}},
        {"tomely-util", {ext(scan_f4)}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.edition);
        auto result = run(Scene(test.edition)
                              .piped(numbered_lines(130))
                              .key(plain('f'))
                              .type("100")
                              .enter()
                              .snap("found")
                              .esc()
                              .keys(test.print)
                              .snap("printed"));
        EXPECT_EQ(page_row(result.at("found"), 0), "Line 100") << result.at("found").picture();
        ASSERT_EQ(result.printer_jobs.size(), 1u);
        EXPECT_EQ(result.printed.compare(0, 7, "Line 1 "), 0) << result.printed.substr(0, 40);
        EXPECT_NE(result.printed.find("Line 130 "), std::string::npos);
    }
}

}  // namespace
