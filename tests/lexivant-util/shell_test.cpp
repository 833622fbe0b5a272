// The 2.2 edition's DOS shell, page hues and idle screen as scenes: what F2
// runs with and without a shell command and the page that comes back, the
// four steps of F6 with the title lines unchanged, and "Hit A Key" after
// more than five idle minutes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// Expected in two places: as the argument of the ECHO built-in, and with CR LF added as the text
// that appears on standard output.
const std::string banner = "DOS SHELL - Type EXIT to return to LEXIVANT";

// A page with a title, body lines and a long line.
std::string shell_document() {
    // Makes 63 display lines: the title, 60 numbered lines, and two for the 100 characters, which
    // are cut after 81. That leaves enough below the first page for PgDn to move a full 23 lines.
    return ":Chapter\r\n" + numbered_lines(60) + std::string(100, 'z') + "\r\n";
}

TEST(UtilShell, F2WithoutAShellCommandOpensTheDosShell) {
    struct {
        const char* name;
        // Three ways to the same shell; everything after this call is the same for all of them.
        void (*open)(Scene&);
    } cases[] = {
        {"F2", [](Scene& scene) { scene.key(ext(scan_f2)); }},
        {"the character <", [](Scene& scene) { scene.key(plain('<')); }},
        {"the mouse menu's SHELL item", [](Scene& scene) { scene.move(10, 24).idle(2).click(19, 23).idle(2); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Leaves the first page before the shell opens, so that a return to the top of the
        // document would not pass for the page coming back.
        Scene scene = reading(shell_document()).key(ext(scan_page_down)).snap("page");
        test.open(scene);
        // Puts the pointer on the same cell in every case; the menu case would otherwise leave it
        // on row 23, where it clicked.
        auto result = run(scene.move(40, 10).idle(2).snap("back"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        EXPECT_TRUE(result.commands.empty()) << "nothing goes through the interpreter";
        // The order counts: the banner has to be written before COMMAND takes over the screen.
        EXPECT_EQ(result.builtins, (std::vector<std::string>{"ECHO " + banner, "COMMAND"}));
        EXPECT_EQ(result.stdout_text, banner + "\r\n");
        const Screen& page = result.at("page");
        const Screen& back = result.at("back");
        // The page rows are compared whole, but of row 24 only the line counter in columns 53 to
        // 61 is.
        EXPECT_TRUE(back.same_rows(page, 0, 23));
        EXPECT_EQ(back.text(24, 53, 62), page.text(24, 53, 62));
        // Bit 20h of the cursor's start line is the one that switches the text cursor off.
        EXPECT_NE(back.cursor_start & 0x20, 0) << "the cursor is hidden again";
        EXPECT_TRUE(back.pointer_shown);
    }
}

TEST(UtilShell, AShellCommandRunsOverThePage) {
    struct {
        const char* name;
        // The three values must make no difference: the reader neither reports the status nor acts
        // on it.
        int status;  // what the command returns
    } cases[] = {{"a command that succeeds", 0}, {"a command that fails", 1}, {"a command not found", 127}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The second argument makes F2 run this command in place of the DOS shell. Its first
        // character is replaced by a blank, so "/tool --flag" arrives as " tool --flag".
        auto result = run(reading(shell_document())
                              .arg("/tool --flag")
                              .with("command_status " + std::to_string(test.status))
                              .key(ext(scan_page_down))
                              .snap("page")
                              .key(ext(scan_f2))
                              .snap("back")
                              .key(ext(scan_down))
                              .snap("after"));
        // Asserted, because the next check reads element 0.
        ASSERT_EQ(result.commands.size(), 1u);
        EXPECT_EQ(result.commands[0], " tool --flag");
        // Neither the banner's ECHO nor COMMAND runs when a shell command was given.
        EXPECT_TRUE(result.builtins.empty());
        EXPECT_EQ(result.stdout_text, "");
        // Here the status line is compared as well, with no rows left out.
        EXPECT_TRUE(result.at("back").same_rows(result.at("page")));
        EXPECT_NE(result.at("back").cursor_start & 0x20, 0);
        EXPECT_EQ(top_of(result.at("after")), 24) << "the reader goes on";
    }
}

TEST(UtilHue, F6StepsThePageColour) {
    Scene scene = reading(shell_document()).snap("0");
    // Step 3 sends '@' where the others send F6; it must advance the colour by exactly one step
    // like the key it stands in for.
    for (int step = 1; step <= 5; step++)
        scene.key(step == 3 ? plain('@') : ext(scan_f6)).snap(std::to_string(step));
    // The help box is opened after step 5, when the page is at 0Ah, so an interior of 70h shows
    // that the box does not follow the page colour.
    auto result = run(scene.key(ext(scan_f1)).snap("help"));
    // Indexed by the number of steps taken. Step 4 is back at the first colour and step 5 at the
    // second, which shows that the cycle starts over and does not stop.
    const int page_colours[] = {0x70, 0x0A, 0x0F, 0x17, 0x70, 0x0A};
    for (int step = 0; step <= 5; step++) {
        SCOPED_TRACE(step);
        const Screen& screen = result.at(std::to_string(step));
        EXPECT_EQ(screen.attr(5, 1), page_colours[step]) << "a body row";
        EXPECT_EQ(screen.attr(0, 23), page_colours[step]) << "column 0 of a body row";
        EXPECT_EQ(screen.attr(5, 0), title_colour) << "the title row";
        EXPECT_EQ(screen.attr(40, 24), frame) << "the status line";
    }
    const Screen& help = result.at("help");
    EXPECT_EQ(help.attr(40, 10), 0x70) << "box interiors keep their colour";
}

// ---- the idle screen -------------------------------------------------------------

const std::string saver_text = "Hit A Key";

// The copies of the saver text on the screen: the column where each
// attribute's copy starts on its row.
std::map<int, std::pair<int, int>> saver_copies(const Screen& screen) {
    // Keyed by attribute, so a second copy in the same attribute replaces the first, and size()
    // counts different shades, not copies.
    std::map<int, std::pair<int, int>> copies;  // attribute -> (column, row)
    for (int row = 0; row < 25; row++) {
        std::string text = screen.text(row);
        // Only copies that can be read in full are found; one partly covered by another is passed
        // over.
        for (size_t at = text.find(saver_text); at != std::string::npos; at = text.find(saver_text, at + 1))
            copies[screen.attr(static_cast<int>(at), row)] = {static_cast<int>(at), row};
    }
    return copies;
}

TEST(UtilIdleScreen, AfterSixMinuteChangesAndItsKeyDoesNothingElse) {
    struct {
        const char* name;
        Key key;
    } cases[] = {{"Down", ext(scan_down)}, {"Esc", plain(key_escape)}, {"F2", ext(scan_f2)}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The first wait ends about half a minute after the fifth minute: 546 ticks are 30 seconds
        // at 18.2 a second. The 600 ticks that follow are about 33 seconds, just enough to pass
        // the sixth minute.
        auto result = run(reading(shell_document())
                              .key(ext(scan_down))
                              .snap("page")
                              .idle(5 * ticks_per_minute + 546)
                              .snap("five minutes")
                              .idle(600)
                              .snap("six minutes")
                              .key(test.key)
                              .snap("back"));
        ASSERT_EQ(result.end, "waiting") << "the key was passed on: " << result.final.picture();
        const Screen& page = result.at("page");
        EXPECT_TRUE(result.at("five minutes").same_rows(page));
        const Screen& saver = result.at("six minutes");
        // Guards the timing of the scene itself: if the clock did not read 10:06 here, the checks
        // below would be testing the wrong moment.
        ASSERT_EQ(saver.clock.substr(0, 5), "10:06");
        auto copies = saver_copies(saver);
        // Three shades and no fourth; the counts below then name each of them.
        EXPECT_EQ(copies.size(), 3u) << saver.picture();
        EXPECT_EQ(copies.count(0x0F), 1u);
        EXPECT_EQ(copies.count(0x07), 1u);
        EXPECT_EQ(copies.count(0x08), 1u);
        EXPECT_EQ(saver.picture().find("Please"), std::string::npos);
        // The whole screen must return, status line included.
        EXPECT_TRUE(result.at("back").same_rows(page)) << result.at("back").picture();
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(UtilIdleScreen, ShadesOnTheMonochromeAdapterToo) {
    // The attributes expected are the same as on the colour display, so the shades are not swapped
    // for others here.
    auto result = run(reading(shell_document()).with("display mono").idle(6 * ticks_per_minute + 100).snap("saver"));
    auto copies = saver_copies(result.at("saver"));
    EXPECT_EQ(copies.count(0x0F), 1u) << result.at("saver").picture();
    EXPECT_EQ(copies.count(0x07), 1u);
    EXPECT_EQ(copies.count(0x08), 1u);
}

TEST(UtilIdleScreen, StaysWithinColumns0To78AndRows0To24) {
    // A snapshot after every move (the newest copy moves 2 columns and 1 row
    // every third tick), long enough for the text to bounce off every edge.
    constexpr int snapshots = 150;
    // Waits until the idle screen is already up, so that every snapshot below shows the moving
    // text.
    Scene scene = reading(shell_document()).idle(6 * ticks_per_minute + 10);
    // 150 moves are plenty for both directions: 24 moves cross the 25 rows, and at two columns a
    // move about 35 cross the width.
    for (int i = 0; i < snapshots; i++)
        scene.idle(3).snap("s" + std::to_string(i));
    auto result = run(scene);
    std::set<int> columns, rows;
    for (int i = 0; i < snapshots; i++) {
        const Screen& screen = result.at("s" + std::to_string(i));
        // Also ensures that the sets below are not empty, since their first and last elements are
        // read without a check.
        ASSERT_NE(screen.picture().find(saver_text), std::string::npos) << "snapshot " << i;
        for (int row = 0; row < 25; row++) {
            for (int col = 0; col < 80; col++) {
                // Blanks and 00h both count as empty cells. Anything else is collected, so a
                // leftover of the page outside the text's path would show up too.
                if (screen.ch(col, row) != ' ' && screen.ch(col, row) != 0) {
                    columns.insert(col);
                    rows.insert(row);
                }
            }
        }
    }
    // The text is nine characters long: a copy that starts in column 70 ends in column 78, and
    // column 79 is never reached.
    EXPECT_EQ(*columns.rbegin(), 78) << "the newest copy turns back after passing column 69";
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), 24);
    EXPECT_EQ(*rows.begin(), 0);
}

}  // namespace
