// tomely-util's file picker: the directory list's order as a pure step
// (in-process), and scenes of the picker over real directories: its box
// cell by cell, the circular list, the keys, the letter jump and the
// clicks, directories entered and programs run by their exact names, and
// documents opened from start-up and from the viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/tomely-util/tomely_util_reading.h"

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

namespace {

// The list as list_directory leaves it, read in-process over a directory of
// these files and subdirectories (each in a fresh directory of its own).
struct ListedEntry {
    std::string name;
    bool directory;
};

std::vector<ListedEntry> list_of(const std::vector<std::string>& files, const std::vector<std::string>& directories) {
    char base[] = "/tmp/picker-list-XXXXXX";
    char previous[PATH_MAX];
    if (!mkdtemp(base) || !getcwd(previous, sizeof previous) || chdir(base) != 0)
        return {};
    for (const std::string& name : files)
        if (FILE* file = fopen(name.c_str(), "wb"))
            fclose(file);
    for (const std::string& name : directories)
        mkdir(name.c_str(), 0700);
    list_directory("*.*", dos_attribute_directory);
    std::vector<ListedEntry> listed;
    for (int i = 0; i < dir_count; i++) {
        listed.push_back({dir_names[i], dir_is_directory[i] == 1});
        free(dir_names[i]);
        dir_names[i] = nullptr;
        dir_is_directory[i] = 0;
    }
    dir_count = 0;
    EXPECT_EQ(chdir(previous), 0);
    std::string remove = std::string("rm -rf ") + base;
    EXPECT_EQ(system(remove.c_str()), 0);
    return listed;
}

// n names "<prefix>NNN<suffix>".
std::vector<std::string> names(int n, const std::string& prefix, const std::string& suffix = "") {
    std::vector<std::string> made;
    for (int i = 0; i < n; i++) {
        char number[8];
        snprintf(number, sizeof number, "%03d", i);
        made.push_back(prefix + number + suffix);
    }
    return made;
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(DirectoryCut, TheWayOutAndTheDirectoriesStay) {
    // Names that sort before "." (a blank, "!", "$", "-") came first from
    // DOS and filled the 254 slots: "." and ".." and every subdirectory
    // were cut and the picker had no way out.
    struct {
        const char* name;
        std::vector<std::string> files, directories;
        size_t dots, directories_kept, files_kept;
    } cases[] = {
        {"300 files before the dots, two directories", names(300, "!"), {"SUB", "ZED"}, 2, 2, 250},
        {"a blank, a dollar and a dash", joined({names(100, " "), names(100, "$"), names(100, "-")}), {"A"}, 2, 1, 251},
        {"more directories than slots: no file stays", names(10, "!"), names(300, "D"), 2, 252, 0},
        {"254 entries exactly: nothing is cut", names(251, "!"), {"SUB"}, 2, 1, 251},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ListedEntry> listed = list_of(test.files, test.directories);
        size_t dots = 0, directories = 0, files = 0;
        for (const ListedEntry& entry : listed) {
            if (entry.name == "." || entry.name == "..")
                dots++;
            else if (entry.directory)
                directories++;
            else
                files++;
        }
        EXPECT_EQ(dots, test.dots);
        EXPECT_EQ(directories, test.directories_kept);
        EXPECT_EQ(files, test.files_kept);
        EXPECT_LE(listed.size(), 254u);
    }
}

TEST(DirectoryCut, TheFilesKeptAreTheFirstDosGaveInTheDesignedOrder) {
    // Of 300 "!" files the first 252 DOS gave (in name order) stay, in the
    // two-character order: the last kept is !251, and !252 on are gone.
    std::vector<ListedEntry> listed = list_of(names(300, "!"), {});
    ASSERT_EQ(listed.size(), 254u);
    EXPECT_EQ(listed[0].name, "!000");
    EXPECT_EQ(listed[251].name, "!251");
    EXPECT_EQ(listed[252].name, ".");
    EXPECT_EQ(listed[253].name, "..");
}

// The reason Enter did nothing, on the picker's hint row (row rows + 1).
std::string hint_row(const Screen& screen, int rows) {
    return screen.shown(rows + 1, 32, 48);
}

TEST(Picker, WayOutOfADirectoryOfManyNamesBeforeTheDot) {
    // 300 files named "!..." and one directory: the dots and the directory
    // are on the list, and ".." leads out.
    Scene scene("tomely-util");
    scene.file("UP.TXT", "up\r\n");
    for (const std::string& name : names(300, "DEEP/!", ".TXT"))
        scene.file(name, "x\r\n");
    scene.dir("DEEP/INNER");
    scene.key(ext(scan_up)).key(ext(scan_up)).snap("on DEEP").enter().snap("in DEEP");
    scene.type(".").snap("dot").key(ext(scan_down)).enter().snap("out").esc();
    SceneResult result = run(scene);
    ASSERT_EQ(result.at("on DEEP").shown(1, 33, 47), "DEEP");
    EXPECT_EQ(listed(result.at("dot"), 3), (std::vector<std::string>{".", "..", "INNER"}));
    EXPECT_EQ(listed(result.at("out"), 4), (std::vector<std::string>{".", "..", "DEEP", "UP.TXT"}));
    EXPECT_EQ(result.builtins, (std::vector<std::string>{"CD DEEP", "CD .."}));
}

TEST(Picker, DirectoryThatCannotBeEnteredOrListedKeepsThePicker) {
    // From the viewer (F3): the document stays open whatever the picker
    // meets; the reason shows on the hint row until the next key.
    struct {
        const char* name;
        std::vector<std::string> before_enter;  // scene items after the picker shows SUB on top
        const char* reason;
        std::vector<std::string> list;  // what the picker lists afterwards
        std::vector<std::string> builtins;
    } cases[] = {
        {"a listed directory removed before Enter: its CD fails",
         {"remove SUB"},
         "Path not found",
         {"SUB", ".", "..", "DOC.TXT"},
         {"CD SUB"}},
        {"Enter on . in the current directory removed",
         {"key 0D", "remove ../SUB"},
         "Directory gone",
         {".", "..", "IN.TXT"},
         {"CD SUB", "CD ."}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene = reading(numbered_lines(60), "DOC.TXT").dir("SUB");
        scene.file("SUB/IN.TXT", "in\r\n");
        scene.key(ext(scan_page_down)).snap("page").key(ext(scan_f3)).key(ext(scan_up));
        for (const std::string& item : test.before_enter)
            scene.line(item);
        scene.enter().snap("refused").key(ext(scan_down)).snap("next key");
        scene.esc().snap("page again").esc();
        SceneResult result = run(scene);
        const Screen& refused = result.at("refused");
        int rows = static_cast<int>(test.list.size());
        EXPECT_EQ(hint_row(refused, rows), test.reason) << refused.picture();
        EXPECT_EQ(refused.attr(32, rows + 1), 0x1E);
        EXPECT_EQ(listed(refused, rows), test.list);
        EXPECT_EQ(result.builtins, test.builtins);
        EXPECT_EQ(hint_row(result.at("next key"), rows), "Arw,Ltr,Entr,Esc");
        EXPECT_EQ(top_of(result.at("page again")), 23) << "the document is still open";
        EXPECT_TRUE(result.at("page again").same_rows(result.at("page"), 0, 23));
        EXPECT_EQ(result.end, "exit 0");
    }
}

TEST(Picker, RemovedDirectoryLeadsUpByDotDot) {
    // Entered, removed, then "." refused: ".." still leads to the parent.
    Scene scene = reading(numbered_lines(60), "DOC.TXT").dir("SUB");
    scene.key(ext(scan_f3)).key(ext(scan_up)).enter().line("remove ../SUB").enter();
    scene.key(ext(scan_down)).enter().snap("parent").esc().esc();
    SceneResult result = run(scene);
    EXPECT_EQ(listed(result.at("parent"), 3), (std::vector<std::string>{".", "..", "DOC.TXT"}));
}

TEST(Picker, ViewerInARemovedDirectoryShowsWhyAndKeepsTheDocument) {
    // The document was chosen in SUB, which is then removed: F3 shows the
    // reason in the picker's box, and a key gives the page back.
    Scene scene("tomely-util");
    scene.file("SUB/DOC.TXT", numbered_lines(60));
    scene.key(ext(scan_up)).enter().key(ext(scan_up)).enter().snap("page");
    scene.line("remove ../SUB").key(ext(scan_f3)).snap("box").esc().snap("back").esc();
    SceneResult result = run(scene);
    const Screen& box = result.at("box");
    EXPECT_EQ(box.shown(1, 33, 47), "Directory gone") << box.picture();
    EXPECT_EQ(box.text(2, 32, 48), "Arw,Ltr,Entr,Esc");
    EXPECT_EQ(box.ch(31, 0), 0xD6);
    EXPECT_EQ(box.ch(31, 3), 0xD3);
    for (int row = 0; row < 24; row++)
        EXPECT_EQ(result.at("back").shown(row), result.at("page").shown(row)) << "row " << row;
    EXPECT_EQ(result.at("back").shown(24, 34, 53), "File= DOC.TXT");
    EXPECT_EQ(result.end, "exit 0");
}

TEST(Picker, NamesShowAsDocumentTextInAUtf8Locale) {
    // In a UTF-8 locale a UTF-8 name shows in the PC character set (also
    // its decomposed form), in the list and on the status line once
    // opened; every control byte as the PC's glyph of its code, so names
    // that differ there look different; a name that is not UTF-8 byte for
    // byte. Each opens by its own bytes.
    struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"caf\xC3\xA9.txt", "caf\x82.txt"},
        {"cafe\xCC\x81.txt", "caf\x82.txt"},
        {"new\nA",
         "new\x0A"
         "A"},
        {"new\nB",
         "new\x0A"
         "B"},
        {"esc\x1B[31m", "esc\x1B[31m"},
        {"caf\xE9.txt", "caf\xE9.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shown);
        Scene scene = picking({test.name}).with("locale utf-8");
        scene.key(ext(scan_up)).snap("picker").enter().snap("opened").esc();
        SceneResult result = run(scene);
        EXPECT_EQ(result.at("picker").shown(1, 33, 47), test.shown);
        EXPECT_EQ(result.at("opened").shown(24, 40, 53), test.shown);
        EXPECT_EQ(page_row(result.at("opened"), 0).substr(0, 8), "text of ");
    }
}

TEST(Picker, TitleShowsTheDirectoryAsDocumentText) {
    struct {
        const char* prefix;
        const char* shown;
    } cases[] = {{"/tmp/\xC3\xA9t\xC3\xA9", "/tmp/\x82t\x82"},
                 {"/tmp/a\nb",
                  "/tmp/a\x0A"
                  "b"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shown);
        std::string pattern = std::string(test.prefix) + "XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        SceneResult result = run(picking({}).directory(pattern).with("locale utf-8").snap("picker").esc());
        std::string shown = std::string(test.shown) + pattern.substr(pattern.size() - 6);
        EXPECT_EQ(result.at("picker").text(0, 32, 32 + static_cast<int>(shown.size())), shown);
        EXPECT_EQ(rmdir(pattern.c_str()), 0);
    }
}

TEST(Picker, TypedAccentedLetterJumpsToItsName) {
    // The terminal gives a typed e acute as its PC code, 82h; the name,
    // whose first byte is negative, sorts first.
    Scene scene = picking({"APPLE", "\xC3\xA9t\xC3\xA9.txt", "ZED"}).with("locale utf-8");
    scene.key(ext(scan_down)).key(plain(0x82)).snap("e acute").esc();
    SceneResult result = run(scene);
    EXPECT_EQ(result.at("e acute").shown(1, 33, 47), "\x82t\x82.txt");
}

}  // namespace
