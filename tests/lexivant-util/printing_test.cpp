// The 2.2 edition's printing as scenes, byte for byte on the sim's printer:
// the two questions and their keys, the ranges (all, here on, one page) in
// 60-line pages of display lines with CR LF and form feeds, the last page
// filled up, the continuous and paused modes with their keys and clicks,
// abandoning, and a printer that is off line, which row 24 reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_cutting.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// Tests compare these with the whole of row 24, so spacing counts, including the missing blank
// after each comma in the first text.
const std::string question_what = "Ready to print? ENTER=print all,H=here on,O=one page";
const std::string question_how = "C=Continuous? P=Page Pause.";

// What the printer gets for display lines first..end-1, 60 to a page: each
// line as the screen shows it (control bytes as blanks, at least 78
// characters) and CR LF, lines past the document as 78 blanks, a form feed
// after each page and one more at the end.
std::string printout(const std::vector<std::string>& lines, int first, int end) {
    // Works on display lines counted from 0, with 'end' one past the last one wanted; the scenes'
    // expected bytes are the return value as a whole.
    std::string bytes;
    int next = first;
    // The test comes after the page, so an empty range still gives a page: first = end = 130
    // yields 60 blank lines, the page's form feed and the closing one.
    do {
        // 'next' advances for filler lines too, which is what fills up the last page. For 0 to 130
        // it stands at 60, 120 and 180 after the pages, so three pages hold 130 lines of text and
        // 50 blank ones.
        for (int i = 0; i < 60; i++, next++) {
            std::string line = next < static_cast<int>(lines.size()) && next < end ? lines[next] : "";
            // The cast matters for bytes from 80h up: where char is signed, B0h is negative, would
            // count as less than 20h and would turn into a blank.
            for (char& c : line)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            // Short lines are padded but longer ones are not cut, so a display line of 81
            // characters reaches the printer whole.
            if (line.size() < 78)
                line.resize(78, ' ');
            bytes += line + "\r\n";
        }
        bytes += "\f";
    } while (next < end);
    // This form feed comes on top of the one after the last page, so a printout of three pages
    // holds four of them and always ends with two in a row.
    return bytes + "\f";
}

// 130 is two full pages of 60 and ten lines more, so a complete printout has to fill up its third
// page.
const std::string document_130 = numbered_lines(130);

// A scene of the 130-line document with the page at 'top' (by Down and PgDn).
Scene at_line(int top) {
    // PgDn is taken to move 23 lines and Down one line. For top = 65 that is two PgDn (46) and 19
    // Down; for top = 130, five PgDn (115) and 15 Down. Tests that read the top line afterwards
    // would notice if the steps changed.
    Scene scene = reading(document_130);
    for (; top >= 23; top -= 23)
        scene.key(ext(scan_page_down));
    for (; top > 0; top--)
        scene.key(ext(scan_down));
    return scene;
}

// Covers both letter cases of the keys and ENTER as an answer to each question: at the first it
// stands for the whole document, at the second it prints without pausing, as C does.
TEST(UtilPrinting, RangesInPagesOfSixtyDisplayLines) {
    std::vector<std::string> lines = display_lines(document_130);
    struct {
        const char* name;
        int top;
        Key what;
        Key how;
        int first, end;
    } cases[] = {
        {"ENTER: all 130 lines in three pages, the third filled up", 46, plain(key_enter), plain(key_enter), 0, 130},
        {"ENTER and C", 0, plain(key_enter), plain('c'), 0, 130},
        {"H: from the top line on", 65, plain('h'), plain('C'), 65, 130},
        {"O: one page from the top line", 23, plain('O'), plain(key_enter), 23, 83},
        {"O: ten lines before the end, the rest blank", 120, plain('o'), plain(key_enter), 120, 130},
        {"H at the line count: one page of blank lines", 130, plain('H'), plain(key_enter), 130, 130},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // F4 opens the first question, and each answer is a single key with no ENTER after it.
        // Nothing is pressed after the second answer, so the whole printout must run without
        // further input.
        auto result = run(at_line(test.top).key(ext(scan_f4)).key(test.what).key(test.how).snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        ASSERT_EQ(result.printer_jobs.size(), 1u) << "one printout is one job";
        EXPECT_EQ(result.printed, printout(lines, test.first, test.end));
        EXPECT_EQ(top_of(result.at("after")), test.top) << "the page stays";
    }
}

TEST(UtilPrinting, APrintedLineIsTheDisplayLine) {
    // 100 characters and CR LF are two display lines: 81 characters, then
    // the other 19 and the line end, padded to 78.
    std::string document = std::string(100, 'a') + "\r\n" + "tab\there\x01\r\n" + "\xB0\xDB high\r\n";
    auto result = run(reading(document).key(ext(scan_f4)).key(plain('o')).key(plain('c')));
    // Written by hand and not with printout(), so that the padding is checked on its own: 19 + 59,
    // 8 + 70 and 7 + 71 characters each make 78, while the line of 81 gets no padding. The tab and
    // the 01h each become one blank; the 01h is the first of the 70 blanks after "tab here". The
    // high bytes go out unchanged.
    std::string expected = std::string(81, 'a') + "\r\n" + std::string(19, 'a') + std::string(59, ' ') + "\r\n" +
                           "tab here" + std::string(70, ' ') + "\r\n" + "\xB0\xDB high" + std::string(71, ' ') + "\r\n";
    // Starts at 4 because the four lines above are already there: two pieces of the long line, the
    // tab line and the line of high bytes.
    for (int i = 4; i < 60; i++)
        expected += std::string(78, ' ') + "\r\n";
    // The first form feed ends the page, the second ends the printout.
    EXPECT_EQ(result.printed, expected + "\f\f");
}

TEST(UtilPrinting, QuestionsOnTheStatusRow) {
    // One run passes through all three texts. After 'p' the first page is printed before the pause
    // text appears, and the final Esc answers that pause.
    auto result = run(reading(document_130)
                          .key(ext(scan_f4))
                          .snap("what")
                          .key(plain(key_enter))
                          .snap("how")
                          .key(plain('p'))
                          .snap("paused")
                          .key(plain(key_escape)));
    struct {
        const char* snap;
        std::string text;
    } rows[] = {{"what", question_what}, {"how", question_how}, {"paused", "Printing Paused,Hit a key..."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.snap);
        const Screen& screen = result.at(row.snap);
        EXPECT_EQ(screen.shown(24), row.text);
        // All 80 columns are checked, not just those under the text, so the colours of the usual
        // status line must be gone from the whole row.
        for (int c = 0; c < 80; c++)
            EXPECT_EQ(screen.attr(c, 24), 0x07) << "column " << c;
        // The first cell after the text is read as a raw byte, because 00h and a blank look alike
        // on the screen. For the first question, 52 characters long, that is column 52.
        EXPECT_EQ(screen.ch(static_cast<int>(row.text.size()), 24), 0) << "the cells behind the text hold 00h";
    }
}

TEST(UtilPrinting, AbandonedAtEitherQuestion) {
    struct {
        const char* name;
        // The keys pressed after F4. Cases for the second question begin with a valid answer to
        // the first one.
        std::vector<Key> keys;
    } cases[] = {
        {"Esc at the first", {plain(key_escape)}},
        {"another key at the first", {plain('x')}},
        {"an extended key at the first", {ext(scan_down)}},
        {"Esc at the second", {plain(key_enter), plain(key_escape)}},
        {"another key at the second", {plain('h'), plain('x')}},
        {"an extended key at the second", {plain('o'), ext(scan_f1)}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(at_line(23).key(ext(scan_f4)).keys(test.keys).snap("after").key(ext(scan_down)).snap("down"));
        ASSERT_EQ(result.end, "waiting");
        EXPECT_TRUE(result.printer_jobs.empty()) << "the printer is not opened";
        EXPECT_EQ(top_of(result.at("after")), 23) << "an extended key's second byte does nothing else";
        EXPECT_EQ(result.at("after").text(24, 0, 25), lexivant_util::program_title)
            << "the status line is written again";
        EXPECT_EQ(top_of(result.at("down")), 24);
    }
}

TEST(UtilPrinting, PagePauseGoesOnWithAKeyOrALeftClick) {
    std::vector<std::string> lines = display_lines(document_130);
    struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. The pause
        // number is passed in for the last case, which answers the first pause with a blank and
        // the second with Esc.
        void (*answer)(Scene&, int pause);
        // Both the pages expected on the printer and the pauses to answer: a pause follows every
        // page, the last one included, so three pages need three answers.
        int pages;
    } cases[] = {
        {"any key but Esc prints the next page", [](Scene& scene, int) { scene.key(plain(key_blank)); }, 3},
        {"a left click prints the next page", [](Scene& scene, int) { scene.click(40, 10).idle(2); }, 3},
        {"a right click waits for a key", [](Scene& scene, int) { scene.click(40, 10, "right").idle(2).type("k"); }, 3},
        {"Esc stops after the page just printed", [](Scene& scene, int) { scene.esc(); }, 1},
        {"Esc at the second pause", [](Scene& scene, int pause) { pause == 2 ? scene.esc() : scene.type(" "); }, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(document_130).key(ext(scan_f4)).key(plain(key_enter)).key(plain('P'));
        for (int pause = 1; pause <= test.pages; pause++) {
            // Taken before the answer, so that each snapshot holds the pause itself. This also
            // catches a right click that wrongly went on: the click and the "k" would then use up
            // two pauses in the first round, and the third snapshot would find no pause left.
            scene.snap("pause " + std::to_string(pause));
            test.answer(scene, pause);
        }
        auto result = run(scene.snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        for (int pause = 1; pause <= test.pages; pause++)
            EXPECT_EQ(result.at("pause " + std::to_string(pause)).shown(24), "Printing Paused,Hit a key...");
        std::string expected = printout(lines, 0, test.pages * 60);
        if (test.pages == 3)
            expected = printout(lines, 0, 130);
        EXPECT_EQ(result.printed, expected);
        // Once the last pause is answered, the pause text has given way to the status line.
        EXPECT_EQ(result.at("after").text(24, 0, 25), lexivant_util::program_title);
    }
}

TEST(UtilPrinting, AKeyOrARightClickDuringContinuousPrintingStopsAfterThePage) {
    std::vector<std::string> lines = display_lines(document_130);
    struct {
        const char* name;
        // What happens right after the answer C, while the pages are being printed.
        void (*during)(Scene&);
    } cases[] = {
        {"a plain key, then dropped", [](Scene& scene) { scene.key(plain('Q')); }},
        {"an extended key, dropped whole", [](Scene& scene) { scene.key(ext(scan_down)); }},
        {"a right click", [](Scene& scene) { scene.press("right").idle(2).release("right").idle(2); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The document needs three pages, so a printout of one page can only mean that the input
        // stopped it.
        Scene scene = reading(document_130).key(ext(scan_f4)).key(plain(key_enter)).key(plain('c'));
        test.during(scene);
        auto result = run(scene.snap("after"));
        ASSERT_EQ(result.end, "waiting");
        // The page in progress is finished and the closing form feed sent; the stop does not cut a
        // page short.
        EXPECT_EQ(result.printed, printout(lines, 0, 60)) << "the printout stops after its first page";
        EXPECT_EQ(top_of(result.at("after")), 0) << "the key does nothing else";
    }
}

// A printout that did not reach the printer says so on row 24 for about a
// second: a key ends the notice sooner and is the viewer's, a click ends it
// and does nothing else.
TEST(UtilPrinting, AFailingPrinterEndsThePrintout) {
    struct {
        const char* name;
        // What the reader does while the notice is up. The 25 ticks of the second case are about
        // 1.4 seconds at 18.2 ticks a second, longer than the notice lasts.
        void (*after)(Scene&);
        int top;  // where the page is once the notice has gone
    } cases[] = {
        {"a key ends the notice and moves the page", [](Scene& scene) { scene.key(ext(scan_down)); }, 1},
        {"the notice goes by itself", [](Scene& scene) { scene.idle(25); }, 0},
        {"a click ends the notice", [](Scene& scene) { scene.click(40, 10).idle(2); }, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both questions are answered as usual with the printer off line; the failure shows only
        // when printing begins.
        Scene scene =
            reading(document_130).with("printer off").key(ext(scan_f4)).key(plain(key_enter)).key(plain(key_enter));
        scene.snap("after");
        test.after(scene);
        // Named "down" in all three cases, though only the first presses that key.
        auto result = run(scene.snap("down"));
        ASSERT_EQ(result.end, "waiting");
        EXPECT_EQ(result.printed, "");
        const Screen& after = result.at("after");
        EXPECT_EQ(after.shown(24), "Printer not ready");
        for (int c = 0; c < 80; c++)
            EXPECT_EQ(after.attr(c, 24), 0x07) << "column " << c;
        EXPECT_EQ(result.at("down").text(24, 0, 25), lexivant_util::program_title) << "the status line is back";
        EXPECT_EQ(top_of(result.at("down")), test.top) << "the reader goes on";
    }
}

TEST(UtilPrinting, TheMouseMenuPrintItem) {
    std::vector<std::string> lines = display_lines(document_130);
    // Moving the pointer to row 24 brings up the menu strip, and the click on row 23 picks its
    // print item. The idle ticks between the steps give the program time to notice the pointer.
    // From the first question on, the path is the same as after F4.
    auto result = run(reading(document_130)
                          .idle(1)
                          .move(10, 24)
                          .idle(2)
                          .click(14, 23)
                          .idle(2)
                          .snap("what")
                          .key(plain(key_enter))
                          .key(plain(key_enter))
                          .snap("after"));
    EXPECT_EQ(result.at("what").shown(24), question_what);
    EXPECT_EQ(result.printed, printout(lines, 0, 130));
    // While the strip is open its heading stands on row 22, so the heading must be gone once
    // printing is done.
    EXPECT_NE(result.at("after").text(22, 0, 10), "MouseMenu:") << "the strip is closed";
}

TEST(UtilPrinting, NoIdleScreenWhilePrintingRuns) {
    // Seven minutes are well past the wait after which the idle screen comes up while reading.
    auto result = run(reading(document_130)
                          .key(ext(scan_f4))
                          .key(plain(key_enter))
                          .key(plain('p'))
                          .idle(7 * ticks_per_minute)
                          .snap("paused")
                          .key(plain(key_escape))
                          .snap("after"));
    EXPECT_EQ(result.at("paused").shown(24), "Printing Paused,Hit a key...") << result.at("paused").picture();
    // The search depends on letter case: the pause text itself contains "Hit a key", and only the
    // idle screen writes "Hit A Key".
    EXPECT_EQ(result.at("paused").picture().find("Hit A Key"), std::string::npos);
    // The page is intact after the Esc, which ended the printout and not the program.
    EXPECT_EQ(row_text(result.at("after"), 0), "Line 1");
}

}  // namespace
