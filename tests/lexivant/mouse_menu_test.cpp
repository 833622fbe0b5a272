// The mouse menu strip: when it opens and closes as the pointer moves over
// the bottom-left corner, the page rows it covers, the right click that gives
// it up, and its items as the viewer runs them.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

constexpr char bar_text[] = " F1 , F6 , F7 ,Find , Menu  ,Exit  ";

// Sixty body lines, and title lines where the strip lands (rows 22 and 23),
// so that both attributes of the page are under it.
std::string corner_document() {
    std::string text;
    for (int i = 1; i <= 60; i++) {
        if (i == 23)
            text += "Chapter Two\r\n";
        else
            text += "  body line " + std::to_string(i) + "\r\n";
    }
    return text;
}

Scene viewer_scene() {
    return reading(corner_document(), "doc.txt");
}

bool strip_shown(const Screen& screen) {
    return screen.text(22, 0, 11) == "MOUSE MENU:" && screen.text(23, 0, 35) == bar_text;
}

TEST(MouseMenu, OpensOnlyInTheCorner) {
    struct Case {
        const char* name;
        int col, row;
        bool opens;
        int pointer_col;  // where the pointer is put when it opens
    } cases[] = {
        {"row 22 column 35", 35, 22, true, 33},      {"row 22 column 36", 36, 22, false, 0},
        {"row 21 column 10", 10, 21, false, 0},      {"status line column 10", 10, 24, true, 8},
        {"status line column 40", 40, 24, false, 0}, {"row 23 column 0", 0, 23, true, 0},
        {"row 22 column 1", 1, 22, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneResult result = run(viewer_scene().snap("before").move(c.col, c.row).snap("after"));
        const Screen& before = result.at("before");
        const Screen& after = result.at("after");
        EXPECT_EQ(strip_shown(after), c.opens) << after.picture();
        if (c.opens) {
            for (int col = 0; col <= 36; col++) {
                EXPECT_EQ(after.attr(col, 22), 0x1F) << "row 22 column " << col;
                EXPECT_EQ(after.attr(col, 23), 0x1F) << "row 23 column " << col;
            }
            EXPECT_EQ(after.ch(11, 22), 0);
            EXPECT_EQ(after.ch(36, 22), 0);
            EXPECT_EQ(after.ch(35, 23), 0);
            EXPECT_EQ(after.ch(36, 23), 0);
            EXPECT_EQ(after.attr(37, 22), before.attr(37, 22)) << "the strip ends at column 36";
            EXPECT_EQ(after.pointer_col, c.pointer_col);
            EXPECT_EQ(after.pointer_row, 23);
        } else {
            EXPECT_TRUE(before.same_rows(after, 22, 23));
        }
    }
}

TEST(MouseMenu, LeavingPutsTheRowsBackExactly) {
    struct Case {
        const char* name;
        int col, row;  // where the pointer leaves to
    } cases[] = {
        {"up to row 21", 5, 21},
        {"right to column 37", 37, 23},
        {"up to the top", 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneResult result = run(viewer_scene()
                                     .snap("before")
                                     .move(5, 22)
                                     .snap("open")
                                     .move(36, 23)
                                     .snap("column 36")
                                     .move(c.col, c.row)
                                     .snap("left"));
        EXPECT_TRUE(strip_shown(result.at("open")));
        EXPECT_TRUE(strip_shown(result.at("column 36"))) << "an open strip stays open at column 36";
        EXPECT_FALSE(strip_shown(result.at("left")));
        EXPECT_TRUE(result.at("before").same_rows(result.at("left"), 22, 23)) << result.at("left").picture();
        EXPECT_EQ(result.at("before").attr(5, 22), 0x30) << "row 22 holds a title line";
    }
}

TEST(MouseMenu, ItemsRunWhatTheirKeysRun) {
    struct Case {
        const char* name;
        bool program;  // a program named on the command line
        int col;
        int commands;
        bool quits;
    } cases[] = {
        {"F6 without a program", false, 7, 0, false},
        {"F6 with a program", true, 7, 1, false},
        {"comma before Menu", false, 20, 0, false},
        {"blank before Menu", false, 21, 0, false},
        {"Exit", false, 30, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = viewer_scene();
        if (c.program)
            scene.arg("prog");
        SceneResult result =
            run(scene.snap("before").move(c.col + 2, 22).snap("open").click(c.col, 23).snap("clicked"));
        EXPECT_TRUE(strip_shown(result.at("open")));
        EXPECT_EQ(result.commands.size(), static_cast<size_t>(c.commands));
        if (c.quits) {
            EXPECT_EQ(result.end, "exit 0");
            continue;
        }
        const Screen& clicked = result.at("clicked");
        // Nothing else happened: the page above the strip (repainted after
        // the click) is as it was, at the same line.
        for (int row = 0; row < 22; row++)
            EXPECT_EQ(clicked.text(row), result.at("before").text(row)) << "row " << row;
        EXPECT_EQ(line_counter(clicked), "LIN#00000");
    }
}

TEST(MouseMenu, F6WithoutAProgramKeepsTheStripOpen) {
    // The strip still counts as open after the click: moving on inside the
    // corner does not take a new copy of the rows, and leaving puts back the
    // page as it was.
    SceneResult result =
        run(viewer_scene().snap("before").move(9, 22).click(7, 23).move(3, 23).snap("inside").move(3, 10).snap("left"));
    EXPECT_TRUE(result.commands.empty());
    EXPECT_FALSE(strip_shown(result.at("inside")));
    EXPECT_TRUE(result.at("before").same_rows(result.at("left"), 22, 23));
}

TEST(MouseMenu, F7ItemPutsTheRowsBackBeforeTheDialog) {
    SceneResult result = run(viewer_scene().snap("before").move(14, 22).snap("open").click(12, 23).snap("dialog"));
    const Screen& dialog = result.at("dialog");
    EXPECT_EQ(dialog.text(1, 4, 18), "Select Colour:") << dialog.picture();
    EXPECT_EQ(dialog.text(23), result.at("before").text(23));
    EXPECT_EQ(dialog.pointer_col, 39);
    EXPECT_EQ(dialog.pointer_row, 11);
}

TEST(MouseMenu, RightClickGivesTheStripUp) {
    // Home first, so that "before" is the page as the viewer paints it.
    SceneResult result = run(viewer_scene()
                                 .key(ext(scan_home))
                                 .snap("before")
                                 .move(20, 22)
                                 .snap("open")
                                 .click(18, 23, "right")
                                 .snap("given up")
                                 .move(10, 22)
                                 .snap("again"));
    EXPECT_TRUE(strip_shown(result.at("open")));
    const Screen& given_up = result.at("given up");
    // The viewer's repaint after the click replaced rows 22-23; the pointer
    // went one column left of the click, onto row 19, where nothing lies.
    EXPECT_FALSE(strip_shown(given_up));
    EXPECT_TRUE(result.at("before").same_rows(given_up, 22, 23));
    EXPECT_EQ(given_up.pointer_col, 17);
    EXPECT_EQ(given_up.pointer_row, 19);
    EXPECT_EQ(line_counter(given_up), "LIN#00000");
    EXPECT_TRUE(strip_shown(result.at("again"))) << "re-armed once the pointer was above row 24";
}

TEST(MouseMenu, StaysShutWhileTheColourDialogRuns) {
    SceneResult result = run(viewer_scene().key(ext(scan_f7)).move(10, 23).snap("dialog").esc().snap("closed"));
    const Screen& dialog = result.at("dialog");
    EXPECT_EQ(dialog.text(1, 4, 18), "Select Colour:");
    EXPECT_FALSE(strip_shown(dialog)) << dialog.picture();
    // After the dialog the pointer, still in the corner, opens it.
    EXPECT_TRUE(strip_shown(result.at("closed"))) << result.at("closed").picture();
}

TEST(MouseMenu, NoMouseNoStrip) {
    SceneResult result = run(viewer_scene().with("mouse off").move(10, 23).snap("after"));
    EXPECT_FALSE(strip_shown(result.at("after")));
}

}  // namespace

namespace {

using namespace lexivant;

// Find from the strip leaves the pointer on the bar, so the strip opens over
// the find prompt; once Find ends and the page is repainted, the strip is
// gone and stays shut with the pointer off the bar, opens again when the
// pointer comes back to the corner, with the page's rows under it, and the
// highlight menu opened from it next shows the page under its box.
TEST(MouseMenu, FindItemLeavesNoStaleStrip) {
    // Home first, so that "before" is the page as the viewer paints it.
    SceneResult result = run(viewer_scene()
                                 .key(ext(scan_home))
                                 .snap("before")
                                 .move(19, 22)
                                 .snap("open")
                                 .click(17, 23)
                                 .snap("prompt")
                                 .esc()
                                 .snap("ended")
                                 .move(6, 22)
                                 .snap("again")
                                 .click(24, 23)
                                 .snap("menu"));
    EXPECT_EQ(result.at("prompt").text(24, 0, 5), "Find:") << result.at("prompt").picture();
    const Screen& ended = result.at("ended");
    EXPECT_FALSE(strip_shown(ended)) << ended.picture();
    EXPECT_TRUE(result.at("before").same_rows(ended, 22, 23)) << ended.picture();
    EXPECT_EQ(ended.pointer_row, 11);
    EXPECT_TRUE(strip_shown(result.at("again"))) << result.at("again").picture();
    const Screen& menu = result.at("menu");
    EXPECT_EQ(menu.text(23), result.at("before").text(23)) << menu.picture();
    EXPECT_NE(menu.text(22, 0, 1), "M") << menu.picture();
}

}  // namespace

namespace {

using namespace lexivant;

// The strip that opens again over Find's prompt covers the page's rows, not
// a copy of itself: leaving it puts the page back under the prompt.
TEST(MouseMenu, LeavingTheStripOverFindsPromptPutsThePageBack) {
    SceneResult result = run(viewer_scene()
                                 .key(ext(scan_home))
                                 .snap("before")
                                 .move(19, 22)
                                 .snap("open")
                                 .click(17, 23)
                                 .snap("prompt")
                                 .move(60, 10)
                                 .snap("left")
                                 .esc());
    EXPECT_EQ(result.at("prompt").text(24, 0, 5), "Find:") << result.at("prompt").picture();
    const Screen& left = result.at("left");
    EXPECT_FALSE(strip_shown(left)) << left.picture();
    EXPECT_TRUE(result.at("before").same_rows(left, 22, 23)) << left.picture();
}

}  // namespace
