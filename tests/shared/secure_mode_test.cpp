// Secure mode as scenes of all three programs: with LEXIVANT_SECURE set to
// anything but an empty value, no key, menu item or picker entry runs
// another program (nothing in the run's commands, interpreter's commands
// or program files), a refused key does what a key the program does not
// have does, a refused item nothing, and tomely-util's picker enters no
// directory outside the one it started in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

const std::string secure = "env LEXIVANT_SECURE=1";

// A document of 60 numbered lines.
std::string document() {
    return numbered_lines(60);
}

// Nothing ran: no command, no command of the interpreter's own, no program file.
void expect_nothing_ran(const SceneResult& result) {
    EXPECT_TRUE(result.commands.empty()) << result.commands.size() << " commands, the first " << result.commands[0];
    EXPECT_TRUE(result.builtins.empty()) << result.builtins.size() << " builtins, the first " << result.builtins[0];
    EXPECT_TRUE(result.executed.empty()) << result.executed.size() << " programs run, the first " << result.executed[0];
}

// The same screen: every cell, the cursor and the pointer.
void expect_same_screen(const Screen& refused, const Screen& unlisted) {
    EXPECT_TRUE(refused.same_rows(unlisted, 0, 24));
    EXPECT_EQ(refused.cursor_row, unlisted.cursor_row);
    EXPECT_EQ(refused.cursor_col, unlisted.cursor_col);
    EXPECT_EQ(refused.cursor_start, unlisted.cursor_start);
    EXPECT_EQ(refused.pointer_shown, unlisted.pointer_shown);
    EXPECT_EQ(refused.pointer_col, unlisted.pointer_col);
    EXPECT_EQ(refused.pointer_row, unlisted.pointer_row);
}

// A program started on the document with the second argument (none when
// empty), paged down once.
Scene started(const std::string& program, const std::string& second) {
    Scene scene(program);
    scene.file("DOC.TXT", document()).arg("DOC.TXT");
    if (!second.empty())
        scene.arg(second);
    return scene.key(ext(scan_page_down));
}

struct KeyCase {
    const char* name;
    const char* program;
    const char* second;  // the command line's second argument
    Key key;             // refused
    Key unlisted;        // a key the program's table does not have
};

// Each key that would run another program does in a secure run what a key
// the viewer does not have does (only the status line is painted again),
// and runs nothing.
TEST(SecureMode, RefusedKeysAreKeysTheViewerDoesNotHave) {
    const KeyCase cases[] = {
        {"lexivant F6 and its program", "lexivant", "tool --flag", ext(scan_f6), ext(scan_f5)},
        {"lexivant F6 and the shell", "lexivant", "COMMAND", ext(scan_f6), ext(scan_f5)},
        {"lexivant-util F2, the DOS shell", "lexivant-util", "", ext(scan_f2), plain(key_enter)},
        {"lexivant-util F2 and its shell command", "lexivant-util", "/tool", ext(scan_f2), plain(key_enter)},
        {"lexivant-util <, the character of F2", "lexivant-util", "", plain('<'), plain(key_enter)},
        {"tomely-util F2 and its shell program", "tomely-util", "/tool", ext(scan_f2), plain(key_enter)},
        {"tomely-util <, the character of F2", "tomely-util", "/tool", plain('<'), plain(key_enter)},
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        SceneResult refused = run(started(test.program, test.second).with(secure).key(test.key).snap("after"));
        SceneResult unlisted = run(started(test.program, test.second).with(secure).key(test.unlisted).snap("after"));
        ASSERT_EQ(refused.end, "waiting") << refused.final.picture();
        expect_nothing_ran(refused);
        expect_same_screen(refused.at("after"), unlisted.at("after"));
    }
}

// Any value but an empty one makes the run secure.
TEST(SecureMode, AnyValueButAnEmptyOne) {
    struct {
        const char* setting;  // the scene's env item; "" for none
        bool secure;
    } cases[] = {
        {"", false},
        {"env LEXIVANT_SECURE=", false},
        {"env LEXIVANT_SECURE=1", true},
        {"env LEXIVANT_SECURE=0", true},
        {"env LEXIVANT_SECURE=no", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.setting);
        Scene scene = started("lexivant", "tool");
        if (test.setting[0])
            scene.with(test.setting);
        SceneResult result = run(scene.key(ext(scan_f6)));
        EXPECT_EQ(result.commands.size(), test.secure ? 0u : 1u);
    }
}

struct ItemCase {
    const char* name;
    const char* program;
    const char* second;
    int open_column;  // where the pointer opens the strip (row 24 or 23)
    int open_row;
    int item_column;  // the refused item
};

// A refused menu item does nothing: what follows is what the same click
// gives where nothing can run (no program named), and nothing runs.
TEST(SecureMode, RefusedMenuItemsDoNothing) {
    const ItemCase cases[] = {
        {"lexivant F6", "lexivant", "tool", 9, 22, 7},
        {"lexivant-util SHELL", "lexivant-util", "/tool", 10, 24, 19},
        {"tomely-util SHELL", "tomely-util", "/tool", 10, 23, 19},
    };
    for (const ItemCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto click_item = [&](Scene scene) {
            return run(scene.idle(1)
                           .move(test.open_column, test.open_row)
                           .idle(2)
                           .snap("open")
                           .click(test.item_column, 23)
                           .idle(2)
                           .snap("after")
                           .key(ext(scan_down))
                           .snap("going on"));
        };
        SceneResult refused = click_item(started(test.program, test.second).with(secure));
        ASSERT_EQ(refused.end, "waiting") << refused.final.picture();
        expect_nothing_ran(refused);
        EXPECT_NE(refused.at("open").shown(22), "") << "the strip was open";
        // lexivant-util's SHELL has no form without a program: without a
        // shell command it starts the DOS shell. Its strip closes as after
        // every item.
        if (std::string(test.program) != "lexivant-util") {
            SceneResult nothing = click_item(started(test.program, "").with(secure));
            expect_same_screen(refused.at("after"), nothing.at("after"));
        } else {
            EXPECT_EQ(refused.at("after").pointer_col, 39) << "centred, as after every item";
            EXPECT_EQ(refused.at("after").pointer_row, 11);
            EXPECT_TRUE(refused.at("after").same_rows(refused.at("open"), 0, 21));
        }
        EXPECT_NE(refused.at("going on").text(24), refused.at("after").text(24)) << "the reader goes on";
    }
}

// ---- tomely-util's picker ---------------------------------------------------------

// A directory tree of the test's own for the picker: START (where the
// program starts) with DOC.TXT, a program file, a subdirectory SUB, and a
// link OUT to the directory above START; and a file beside START.
class SecurePicker : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lexivant-secure-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(name, resolved), nullptr);
        top = resolved;
        start = top + "/START";
        ASSERT_EQ(system(("mkdir -p '" + start + "/SUB' && echo text > '" + start + "/DOC.TXT' && echo x > '" + start +
                          "/GAME.EXE' && echo x > '" + start + "/SUB/IN.TXT' && echo x > '" + top +
                          "/OUTSIDE.TXT' && ln -s .. '" + start + "/OUT'")
                             .c_str()),
                  0);
    }
    void TearDown() override {
        system(("rm -rf '" + top + "'").c_str());
    }

    // tomely-util started in START without a document: the picker, its
    // list ".", "..", "DOC.TXT", "GAME.EXE", "OUT", "SUB".
    Scene picker() {
        Scene scene("tomely-util");
        return scene.directory(start).with(secure);
    }

    std::string top;
    std::string start;
};

// The names on the picker's list rows 1..rows, in order.
std::vector<std::string> listed(const Screen& screen, int rows) {
    std::vector<std::string> names;
    for (int row = 1; row <= rows; row++)
        names.push_back(screen.shown(row, 33, 47));
    return names;
}

// Enter (or a click on the top row) on a listed program, on ".." and on a
// link that leads out of the starting directory does what a key the picker
// does not take does, and nothing runs or changes directory.
TEST_F(SecurePicker, RefusedEntriesAreKeysThePickerDoesNotTake) {
    struct {
        const char* name;
        int downs;  // Down presses from the first entry to it
    } cases[] = {{"..", 1}, {"GAME.EXE", 3}, {"OUT", 4}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto on_entry = [&](const std::function<void(Scene&)>& act) {
            Scene scene = picker();
            for (int i = 0; i < test.downs; i++)
                scene.key(ext(scan_down));
            scene.snap("on it");
            act(scene);
            return run(scene.snap("after"));
        };
        SceneResult entered = on_entry([](Scene& scene) { scene.enter(); });
        SceneResult clicked = on_entry([](Scene& scene) { scene.click(35, 1); });
        SceneResult ignored = on_entry([](Scene& scene) { scene.key(plain(key_blank)); });
        EXPECT_EQ(entered.at("on it").shown(1, 33, 47), test.name);
        for (const SceneResult* result : {&entered, &clicked}) {
            ASSERT_EQ(result->end, "waiting") << result->final.picture();
            expect_nothing_ran(*result);
        }
        expect_same_screen(entered.at("after"), ignored.at("after"));
        // The click moved the pointer there; the rest is the same.
        EXPECT_TRUE(clicked.at("after").same_rows(ignored.at("after")));
    }
}

// Inside the starting directory the picker goes on as ever: into SUB, and
// back with "..", which leads to the starting directory itself; from
// there ".." is refused again.
TEST_F(SecurePicker, SubdirectoriesAndTheWayBackStayOpen) {
    Scene scene = picker();
    for (int i = 0; i < 5; i++)
        scene.key(ext(scan_down));
    scene.enter().snap("in SUB").key(ext(scan_down)).enter().snap("back");
    scene.key(ext(scan_down)).snap("on ..").enter().snap("refused");
    SceneResult result = run(scene);
    EXPECT_EQ(listed(result.at("in SUB"), 3), (std::vector<std::string>{".", "..", "IN.TXT"}));
    EXPECT_EQ(listed(result.at("back"), 6), (std::vector<std::string>{".", "..", "DOC.TXT", "GAME.EXE", "OUT", "SUB"}));
    EXPECT_EQ(result.builtins, (std::vector<std::string>{"CD SUB", "CD .."}));
    EXPECT_TRUE(result.at("refused").same_rows(result.at("on ..")));
    EXPECT_TRUE(result.executed.empty());
}

// Without secure mode the same entries run and change directory, as ever.
TEST_F(SecurePicker, WithoutItEveryEntryActs) {
    Scene scene("tomely-util");
    scene.directory(start).key(ext(scan_down)).key(ext(scan_down)).key(ext(scan_down)).enter().key(plain(key_blank));
    scene.key(ext(scan_up)).key(ext(scan_up)).enter().snap("above");
    SceneResult result = run(scene);
    EXPECT_EQ(result.executed, (std::vector<std::string>{"GAME.EXE"}));
    EXPECT_EQ(result.builtins, (std::vector<std::string>{"PAUSE", "CD .."}));
    EXPECT_EQ(listed(result.at("above"), 4), (std::vector<std::string>{".", "..", "OUTSIDE.TXT", "START"}));
}

}  // namespace
