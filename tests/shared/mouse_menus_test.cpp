// The mouse menu strips of all three programs where they meet start-up: a
// pointer move that reaches start-up's one pass of the idle wait, before
// the document is loaded and its first page painted over the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

struct StripProgram {
    const char* program;
    const char* title;  // row 22 of the open strip
    const char* bar;    // the start of row 23
};

const StripProgram strip_programs[] = {
    {"lexivant", "MOUSE MENU:", " F1 , F6 , F7 ,Find"},
    {"lexivant-util", "MouseMenu:", " HELP, FIND,PRINT,SHELL,HILIT"},
    {"tomely-util", "MouseMenu:", " HELP, FIND,PRINT,SHELL,DIREC"},
};

// The move is the scene's first event, so start-up's poll applies it. Once
// the page is up, the pointer is in the corner and the strip is on the
// screen over the page: a strip that holds the pointer is always one that
// can be seen.
TEST(MouseStripAtStartUp, AMoveThatReachesStartUpShowsTheStripOverThePage) {
    for (const StripProgram& test : strip_programs) {
        SCOPED_TRACE(test.program);
        std::string document = numbered_lines(60);
        SceneResult result =
            run(Scene(test.program).file("DOC.TXT", document).arg("DOC.TXT").move(10, 24).idle(3).snap("page"));
        ASSERT_EQ(result.end, "waiting");
        const Screen& page = result.at("page");
        EXPECT_EQ(page.shown(0), " Line 1") << "the first page is painted";
        EXPECT_EQ(page.pointer_row, 23);
        EXPECT_EQ(page.text(22, 0, static_cast<int>(std::string(test.title).size())), test.title) << page.picture();
        EXPECT_EQ(page.text(23, 0, static_cast<int>(std::string(test.bar).size())), test.bar);
    }
}

}  // namespace
