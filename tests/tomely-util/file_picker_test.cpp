// tomely-util's file picker: the directory list's order as a pure step
// (in-process), and scenes of the picker over real directories: its box
// cell by cell, the circular list, the keys, the letter jump and the
// clicks, directories entered and programs run by their exact names, and
// documents opened from start-up and from the viewer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/harness/tomely_util_reading.h"
#include "programs/tomely-util/tomely_util.h"

namespace {

using namespace tomely_util;

// The list's names in order after sorting these, found in this order.
std::vector<std::string> sorted(const std::vector<std::string>& found) {
    for (size_t i = 0; i < found.size(); i++) {
        dir_names[i] = strdup(found[i].c_str());
        dir_is_directory[i] = static_cast<uint16_t>(i % 2);
    }
    dir_count = static_cast<int16_t>(found.size());
    sort_dir_list();
    std::vector<std::string> names;
    for (int i = 0; i < dir_count; i++) {
        names.push_back(dir_names[i]);
        free(dir_names[i]);
        dir_names[i] = nullptr;
    }
    dir_count = 0;
    return names;
}

TEST(DirectoryOrder, TwoCharactersAsSignedBytes) {
    struct {
        const char* name;
        std::vector<std::string> found, order;
    } cases[] = {
        {"by the first two characters", {"B1", "A2", "A1", "AB"}, {"A1", "A2", "AB", "B1"}},
        {"only two characters count", {"ABX", "ABA"}, {"ABX", "ABA"}},
        {"dot before dot dot, both before digits and letters", {"B", "..", "1", "."}, {".", "..", "1", "B"}},
        {"bytes above 7Fh first", {"Z", "\xE9t\xE9", "a"}, {"\xE9t\xE9", "Z", "a"}},
        {"capitals before small letters", {"apple", "Banana"}, {"Banana", "apple"}},
        {"a one-character name before its longer kin", {"AB", "A"}, {"A", "AB"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(sorted(test.found), test.order) << test.name;
}

TEST(DirectoryOrder, ExchangesMoveTheFlagWithTheName) {
    dir_names[0] = strdup("B");
    dir_is_directory[0] = 1;
    dir_names[1] = strdup("A");
    dir_is_directory[1] = 0;
    dir_count = 2;
    sort_dir_list();
    EXPECT_STREQ(dir_names[0], "A");
    EXPECT_EQ(dir_is_directory[0], 0);
    EXPECT_EQ(dir_is_directory[1], 1);
    free(dir_names[0]);
    free(dir_names[1]);
    dir_names[0] = dir_names[1] = nullptr;
    dir_count = 0;
}

// The directory the scene's program ran in, as the file system names it.
std::string run_directory(const SceneResult& result) {
    char path[PATH_MAX];
    std::string directory = result.directory + "/run";
    return realpath(directory.c_str(), path) ? path : directory;
}

// The names on the picker's list rows 1..rows, in order.
std::vector<std::string> listed(const Screen& screen, int rows) {
    std::vector<std::string> names;
    for (int row = 1; row <= rows; row++)
        names.push_back(screen.shown(row, 33, 47));
    return names;
}

// A picker scene started without a document in a directory of these files.
Scene picking(const std::vector<std::string>& files) {
    Scene scene("tomely-util");
    for (const std::string& name : files)
        scene.file(name, "text of " + name + "\r\n");
    return scene;
}

TEST(Picker, BoxOfThreeEntriesCellByCell) {
    SceneResult result = run(picking({"A.TXT"}).snap("picker").esc());
    const Screen& picker = result.at("picker");
    EXPECT_EQ(picker.text(0, 0, 13), "Select a File");
    EXPECT_EQ(picker.attr(0, 0), 0x0F);
    // The top edge: the directory from column 32, cut at 16 characters.
    EXPECT_EQ(picker.ch(31, 0), 0xD6);
    EXPECT_EQ(picker.text(0, 32, 48), run_directory(result).substr(0, 16));
    EXPECT_EQ(picker.ch(48, 0), 0xB7);
    EXPECT_EQ(listed(picker, 3), (std::vector<std::string>{".", "..", "A.TXT"}));
    for (int c = 32; c < 48; c++) {
        EXPECT_EQ(picker.attr(c, 1), c >= 33 && c <= 46 ? selected_entry : box_interior) << "column " << c;
        EXPECT_EQ(picker.attr(c, 2), box_interior);
        EXPECT_EQ(picker.attr(c, 4), 0x1F) << "the hint, column " << c;
    }
    EXPECT_EQ(picker.text(4, 32, 48), "Arw,Ltr,Entr,Esc");
    EXPECT_EQ(picker.ch(31, 2), 0xBA);
    EXPECT_EQ(picker.ch(48, 4), 0xBA);
    EXPECT_EQ(picker.text(5, 31, 49), "\xD3" + std::string(16, '\xC4') + "\xBD");
    EXPECT_EQ(picker.pointer_col, 33);
    EXPECT_EQ(picker.pointer_row, 1);
    EXPECT_TRUE(picker.pointer_shown);
}

TEST(Picker, ListIsCircularWithTheSelectionOnTop) {
    SceneResult result = run(picking({"A.TXT"})
                                 .key(ext(scan_down))
                                 .snap("1")
                                 .key(ext(scan_down))
                                 .snap("2")
                                 .key(ext(scan_down))
                                 .snap("3")
                                 .key(ext(scan_up))
                                 .snap("up")
                                 .key(ext(scan_f3))
                                 .snap("f3")
                                 .esc());
    EXPECT_EQ(listed(result.at("1"), 3), (std::vector<std::string>{"..", "A.TXT", "."}));
    EXPECT_EQ(listed(result.at("2"), 3), (std::vector<std::string>{"A.TXT", ".", ".."}));
    EXPECT_EQ(listed(result.at("3"), 3), (std::vector<std::string>{".", "..", "A.TXT"}));
    EXPECT_EQ(listed(result.at("up"), 3), (std::vector<std::string>{"A.TXT", ".", ".."}));
    EXPECT_TRUE(result.at("f3").same_rows(result.at("up"))) << "other extended keys do nothing";
}

TEST(Picker, ThreeHundredEntriesList254In21Rows) {
    // From the viewer, files only: the page shows around the box, and the
    // box's bottom edge is on row 23 with no shadow under it.
    Scene scene = reading(numbered_lines(30), "A000.TXT");
    for (int i = 1; i < 300; i++) {
        char name[16];
        snprintf(name, sizeof name, "A%03d.TXT", i);
        scene.file(name, "x\r\n");
    }
    scene.key(ext(scan_up)).key(ext(scan_f2)).snap("picker");
    scene.keys(std::vector<Key>(253, ext(scan_down))).snap("253");
    scene.key(ext(scan_down)).snap("254").esc().esc();
    SceneResult result = run(scene);
    const Screen& picker = result.at("picker");
    EXPECT_EQ(picker.text(22, 32, 48), "Arw,Ltr,Entr,Esc");
    EXPECT_EQ(picker.text(23, 31, 49), "\xD3" + std::string(16, '\xC4') + "\xBD");
    for (int row = 1; row <= 21; row++)
        EXPECT_NE(picker.shown(row, 33, 47), "") << "row " << row;
    for (int c = 0; c < 80; c++) {
        if (c != 63) {
            EXPECT_EQ(picker.attr(c, 24), frame) << "the status line keeps its colour, column " << c;
        }
    }
    EXPECT_EQ(picker.attr(20, 10), page_colour);
    EXPECT_EQ(picker.attr(49, 10), shadow);
    // 254 entries: the 254th Down comes back to the first.
    EXPECT_NE(result.at("253").shown(1, 33, 47), picker.shown(1, 33, 47));
    EXPECT_EQ(result.at("254").shown(1, 33, 47), picker.shown(1, 33, 47));
    EXPECT_EQ(result.at("253").shown(2, 33, 47), picker.shown(1, 33, 47));
}

TEST(Picker, DotsComeFirstInASubdirectory) {
    Scene scene = picking({"SUB/9LIVES.TXT", "SUB/ZED.TXT", "SUB/alpha"});
    scene.key(ext(scan_down)).key(ext(scan_down)).snap("on SUB").enter().snap("in SUB").esc();
    SceneResult result = run(scene);
    EXPECT_EQ(result.at("on SUB").shown(1, 33, 47), "SUB");
    ASSERT_EQ(result.builtins, (std::vector<std::string>{"CD SUB"}));
    EXPECT_EQ(listed(result.at("in SUB"), 5), (std::vector<std::string>{".", "..", "9LIVES.TXT", "ZED.TXT", "alpha"}));
    EXPECT_EQ(result.at("in SUB").text(6, 32, 48), "Arw,Ltr,Entr,Esc");
}

TEST(Picker, LetterJump) {
    // BANANA selected: b finds BERRY, b again BANANA, z nothing; letters
    // match in either case, and the selected entry itself is never the
    // match.
    Scene scene = picking({"APPLE", "BANANA", "BERRY", "CHERRY", "cherry2"});
    scene.type("B").snap("B").type("b").snap("b").type("b").snap("bb").type("z").snap("z");
    scene.type("C").snap("C").type("c").snap("c").type("c").snap("cc").type(".").snap("dot").esc();
    SceneResult result = run(scene);
    const char* expected[][2] = {{"B", "BANANA"}, {"b", "BERRY"},   {"bb", "BANANA"}, {"z", "BANANA"},
                                 {"C", "CHERRY"}, {"c", "cherry2"}, {"cc", "CHERRY"}, {"dot", "."}};
    for (const auto& step : expected)
        EXPECT_EQ(result.at(step[0]).shown(1, 33, 47), step[1]) << "after " << step[0];
}

TEST(Picker, ClickSelectsThenOpens) {
    Scene scene = picking({"A.TXT", "B.TXT"});
    scene.snap("picker").click(40, 4).snap("clicked").click(40, 1).snap("opened").esc();
    SceneResult result = run(scene);
    EXPECT_EQ(listed(result.at("clicked"), 4), (std::vector<std::string>{"B.TXT", ".", "..", "A.TXT"}));
    EXPECT_EQ(result.at("clicked").pointer_row, 1);
    EXPECT_EQ(result.at("clicked").pointer_col, 33);
    const Screen& opened = result.at("opened");
    EXPECT_EQ(page_row(opened, 0), "text of B.TXT") << opened.picture();
    EXPECT_EQ(opened.shown(24, 40, 53), "B.TXT");
}

TEST(Picker, PointerStaysInsideTheBox) {
    SceneResult result = run(picking({"A.TXT"}).snap("picker").move(70, 20).snap("moved").esc());
    EXPECT_EQ(result.at("moved").pointer_col, 47);
    EXPECT_EQ(result.at("moved").pointer_row, 3);
}

TEST(Picker, ProgramFileRunsThenPauseThenThePickerIsBack) {
    struct {
        const char* name;
    } cases[] = {{"GAME.EXE"}, {"tool.com"}, {"START.BAT"}, {"A PROGRAM NAMED AT LENGTH; $HOME 'x'.BAT"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = picking({test.name});
        scene.key(ext(scan_down)).key(ext(scan_down)).snap("picker").enter().snap("running").key(plain(key_blank));
        scene.snap("back").esc();
        SceneResult result = run(scene);
        EXPECT_EQ(result.executed, (std::vector<std::string>{test.name}));
        EXPECT_EQ(result.builtins, (std::vector<std::string>{"PAUSE"}));
        EXPECT_TRUE(result.commands.empty()) << "no name reaches the interpreter";
        const Screen& running = result.at("running");
        for (int row = 0; row < 25; row++)
            ASSERT_EQ(running.shown(row), "") << "a cleared screen, row " << row;
        EXPECT_EQ(running.attr(40, 12), 0x07);
        EXPECT_EQ(running.cursor_row, 23);
        EXPECT_EQ(running.cursor_col, 23);
        EXPECT_EQ(running.cursor_start & 0x20, 0);
        EXPECT_TRUE(result.at("back").same_rows(result.at("picker")));
        EXPECT_EQ(result.at("back").cursor_start & 0x20, 0x20);
    }
}

TEST(Picker, DirectoriesEnteredByTheirExactNames) {
    // Up goes to "..", back where the run started; a name with blanks,
    // quotes, "$" and ";" is the directory's name and nothing else.
    std::string odd = "my dir; $HOME 'x' \"y\"";
    Scene scene = picking({odd + "/INSIDE.TXT", "LONG DIRECTORY NAME OF MANY WORDS/DEEP.TXT"});
    scene.key(ext(scan_down)).key(ext(scan_down)).key(ext(scan_down)).snap("on odd").enter().snap("in odd");
    scene.key(ext(scan_down)).enter().snap("up again");
    scene.key(ext(scan_down)).key(ext(scan_down)).enter().snap("in long").esc();
    SceneResult result = run(scene);
    EXPECT_EQ(result.at("on odd").text(1, 33, 47), odd.substr(0, 14));
    EXPECT_EQ(listed(result.at("in odd"), 3), (std::vector<std::string>{".", "..", "INSIDE.TXT"}));
    EXPECT_EQ(listed(result.at("up again"), 2), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(listed(result.at("in long"), 3), (std::vector<std::string>{".", "..", "DEEP.TXT"}));
    EXPECT_EQ(result.builtins,
              (std::vector<std::string>{"CD " + odd, "CD ..", "CD LONG DIRECTORY NAME OF MANY WORDS"}));
    EXPECT_TRUE(result.commands.empty());
    EXPECT_TRUE(result.executed.empty());
}

TEST(Picker, NamesAreKeptWhole) {
    // A long name shows cut to its row and opens by its whole name; a
    // control byte shows as the PC's glyph of its code. Each
    // document's text names its file: "text of " and the name (which the
    // page shows with control bytes as blanks, and UTF-8 in the PC set).
    struct {
        const char* name;
        const char* shown;
        const char* page;
    } cases[] = {
        {"A_VERY_LONG_DOCUMENT_NAME_INDEED.TXT", "A_VERY_LONG_DO", "text of A_VERY_LONG_DOCUMENT_NAME_INDEED.TXT"},
        {"BAD\x01NAME.TXT", "BAD\x01NAME.TXT", "text of BAD NAME.TXT"},
        {"caf\xC3\xA9 notes.txt", "caf\xC3\xA9 notes.tx", "text of caf\x82 notes.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shown);
        Scene scene = picking({test.name});
        scene.key(ext(scan_down)).key(ext(scan_down)).snap("picker").enter().snap("opened").esc();
        SceneResult result = run(scene);
        EXPECT_EQ(result.at("picker").shown(1, 33, 47), test.shown);
        EXPECT_EQ(page_row(result.at("opened"), 0), test.page);
    }
}

TEST(Picker, EscEndsTheStartAndReturnsToThePage) {
    SceneResult start = run(picking({"A.TXT"}).esc().snap("after"));
    EXPECT_EQ(start.end, "exit 0");
    EXPECT_EQ(start.snaps.count("after"), 0u);
    EXPECT_EQ(start.final.text(6, 10, 30), "\xC4 TOMELY UTILITY 1.4");
    EXPECT_TRUE(start.builtins.empty());

    SceneResult viewer = run(
        reading(numbered_lines(100)).key(ext(scan_page_down)).snap("page").key(ext(scan_f3)).esc().snap("back").esc());
    EXPECT_EQ(top_of(viewer.at("back")), 23);
    EXPECT_TRUE(viewer.at("back").same_rows(viewer.at("page")));
}

TEST(Picker, OpenedFromTheViewerReplacesTheDocument) {
    Scene scene = reading(numbered_lines(100), "A.TXT").file("B.TXT", numbered_lines(40, "Bee "));
    scene.key(ext(scan_page_down)).key(plain('=')).keys({ext(scan_down), ext(scan_down), ext(scan_down)});
    scene.snap("on B").enter().snap("B").key(ext(scan_end)).snap("B end").esc();
    SceneResult result = run(scene);
    EXPECT_EQ(result.at("on B").shown(1, 33, 47), "B.TXT");
    const Screen& b = result.at("B");
    EXPECT_EQ(top_of(b), 0);
    EXPECT_EQ(page_row(b, 0), "Bee 1");
    EXPECT_EQ(page_row(b, 23), "Bee 24");
    EXPECT_EQ(b.shown(24, 34, 53), "File= B.TXT");
    EXPECT_EQ(top_of(result.at("B end")), 16);
}

TEST(Picker, EmptyFileFromTheViewerShowsAnEmptyPage) {
    Scene scene = reading(numbered_lines(100), "A.TXT").file("EMPTY.TXT", "");
    scene.key(plain('<')).key(ext(scan_down)).snap("on empty").enter().snap("empty").key(ext(scan_down)).snap("down");
    scene.esc();
    SceneResult result = run(scene);
    ASSERT_EQ(result.at("on empty").shown(1, 33, 47), "EMPTY.TXT");
    const Screen& empty = result.at("empty");
    for (int row = 0; row < 24; row++)
        EXPECT_EQ(empty.shown(row), "") << "row " << row;
    EXPECT_EQ(empty.text(24, 64, 68), "Home");
    EXPECT_EQ(thumb_column(empty), 63);
    EXPECT_EQ(top_of(result.at("down")), 0);
    EXPECT_EQ(result.end, "exit 0");
}

TEST(Picker, RefusalsWhenADocumentIsChosen) {
    struct {
        const char* name;
        Scene scene;
        const char* message;
    } cases[] = {
        {"CMO from start-up: the message alone", picking({"NOTES.CMO"}).key(ext(scan_down)).key(ext(scan_down)).enter(),
         "Can't Load: "},
        {"CMO from the viewer: the message and the name",
         reading("x\r\n", "A.TXT").file("NOTES.CMO", "y\r\n").key(ext(scan_f3)).keys({ext(scan_up)}).enter(),
         "Can't Load: NOTES.CMO"},
        {"F2 in a directory of directories only: no files",
         reading("x\r\n", "A.TXT")
             .dir("ONLY/DIRS")
             .key(ext(scan_f3))
             .keys({ext(scan_up)})
             .enter()
             .esc()
             .key(ext(scan_f2)),
         "No Files: *.***"},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        expect_fatal_message(run(test.scene), test.message);
    }
}

}  // namespace
