// The colour dialog and the preferences file: stepping the colours with
// keys and clicks, Restore and Defaults, the dialog's screen, and reading and
// writing LEXIVANT.PRF (including what lies in its place on disk).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "features/features.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"
#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// The file the program writes for five colours.
std::string preferences_bytes(int text, int frame, int highlight, int shadow, int lowlight) {
    std::string bytes;
    for (int value : {text, frame, highlight, shadow, lowlight})
        bytes += std::to_string(value) + "\r\n";
    return bytes + "\r\n\x1A";
}

// The defaults on a colour display, byte for byte.
const std::string default_file("112\r\n31\r\n48\r\n8\r\n24\r\n\r\n\x1A", 23);

Scene reader_scene() {
    return reading(numbered_lines(40, "  body "), "doc.txt");
}

// Runs the scene, quits the reader and returns the preferences file it left.
std::string file_after(Scene scene) {
    SceneResult result = run(scene.esc());
    EXPECT_EQ(result.end, "exit 0");
    auto found = result.files.find("LEXIVANT.PRF");
    return found == result.files.end() ? "(no file)" : found->second;
}

// ---- the dialog ---------------------------------------------------------------

TEST(ColourDialog, StepRules) {
    struct Case {
        const char* name;
        int start;  // the text body colour in the file
        std::vector<Key> keys;
        int result;
    } cases[] = {
        {"Right at 7Fh", 0x7F, {ext(scan_right)}, 0x01},
        {"Left at 00h", 0x00, {ext(scan_left)}, 0x7F},
        {"Shift-Tab at 05h", 0x05, {ext(scan_shift_tab)}, 0x75},
        {"Tab at 75h", 0x75, {plain(key_tab)}, 0x01},
        {"Right carries into the background", 0x1F, {ext(scan_right)}, 0x20},
        {"Tab, Tab, Left", 0x10, {plain(key_tab), plain(key_tab), ext(scan_left)}, 0x2F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reader_scene()
                          .file("LEXIVANT.PRF", preferences_bytes(c.start, 31, 48, 8, 24))
                          .key(ext(scan_f7))
                          .keys(c.keys);
        EXPECT_EQ(file_after(scene.esc()), preferences_bytes(c.result, 31, 48, 8, 24));
    }
}

TEST(ColourDialog, UpAndDownChooseTheColourAndWrap) {
    // Down to the frame colour; Up from the text body colour wraps to the
    // last item and on to the lowlight colour.
    Scene scene = reader_scene().keys(
        {ext(scan_f7), ext(scan_down), ext(scan_right), ext(scan_up), ext(scan_up), ext(scan_up), ext(scan_left)});
    EXPECT_EQ(file_after(scene.esc()), preferences_bytes(0x70, 0x20, 0x30, 0x08, 0x17));
}

TEST(ColourDialog, RestoreBringsBackTheColoursOfThisOpening) {
    // The first opening changes the text body colour; the second changes all
    // five and restores them to what they were when it opened.
    Scene scene = reader_scene().key(ext(scan_f7)).key(ext(scan_right)).esc().key(ext(scan_f7));
    for (int item = 0; item < 5; item++) {
        scene.key(ext(scan_right)).key(plain(key_tab));
        scene.key(ext(scan_down));
    }
    scene.key(ext(scan_left));
    EXPECT_EQ(file_after(scene.esc()), preferences_bytes(0x71, 0x1F, 0x30, 0x08, 0x18));
}

TEST(ColourDialog, DefaultsFollowTheDisplay) {
    struct Case {
        const char* name;
        bool mono;
        int frame;
    } cases[] = {
        {"colour", false, 0x1F},
        {"monochrome", true, 0x0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reader_scene().file("LEXIVANT.PRF", preferences_bytes(1, 2, 3, 4, 5));
        if (c.mono)
            scene.with("display mono");
        // Item 5 is one step up from item 0; Right there sets the defaults.
        scene.key(ext(scan_f7)).key(ext(scan_up)).key(ext(scan_right));
        EXPECT_EQ(file_after(scene.esc()), preferences_bytes(0x70, c.frame, 0x30, 0x08, 0x18));
    }
}

TEST(ColourDialog, Clicks) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> clicks;
        std::string file;
    } cases[] = {
        {"right half of Lowlight twice, then the odd row below",
         {{40, 16}, {40, 16}, {40, 17}},
         preferences_bytes(0x70, 0x1F, 0x30, 0x08, 0x1B)},
        {"left half of Highlight", {{25, 12}}, preferences_bytes(0x70, 0x1F, 0x2F, 0x08, 0x18)},
        {"odd row steps the current item",
         {{34, 9}, {35, 9}, {35, 9}},
         preferences_bytes(0x71, 0x1F, 0x30, 0x08, 0x18)},
        {"the label's first column does nothing", {{20, 8}, {20, 10}}, default_file},
        {"left half of the last item restores", {{40, 8}, {22, 18}}, default_file},
        {"outside the dialog ends it", {{2, 10}, {40, 8}}, default_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reader_scene().key(ext(scan_f7));
        // A tick between clicks, so that each release is seen before the
        // next press.
        for (auto [col, row] : c.clicks)
            scene.click(col, row).idle(1);
        scene.snap("after clicks");
        SceneResult result = run(scene.esc().esc());
        EXPECT_EQ(result.files["LEXIVANT.PRF"], c.file);
    }
}

TEST(ColourDialog, RightClickEndsIt) {
    SceneResult result =
        run(reader_scene().key(ext(scan_f7)).click(40, 10, "right").idle(1).key(ext(scan_right)).snap("viewer").esc());
    EXPECT_EQ(result.files["LEXIVANT.PRF"], default_file);
    EXPECT_EQ(result.at("viewer").text(1, 0, 9), "   body 2") << "the page is back";
}

TEST(ColourDialog, Screen) {
    SceneResult result = run(reader_scene()
                                 .key(ext(scan_f7))
                                 .snap("open")
                                 .key(ext(scan_down))
                                 .key(ext(scan_right))
                                 .snap("frame stepped")
                                 .esc()
                                 .snap("closed"));
    const Screen& open = result.at("open");
    EXPECT_EQ(open.text(1, 4, 18), "Select Colour:");
    EXPECT_EQ(open.ch(3, 1), 0xD6);
    EXPECT_EQ(open.ch(74, 22), 0xBD);
    const char* instructions[] = {
        "Right,Left arrow keys or mouse change colour", "Up,Down key change which colour; Escape accepts.",
        "Or tab/shift-tab to change background only", "Preferences save to LEXIVANT.PRF in current directory"};
    for (int line = 0; line < 4; line++) {
        EXPECT_EQ(open.text(2 + line, 5, 5 + static_cast<int>(strlen(instructions[line]))), instructions[line]);
        EXPECT_EQ(open.attr(5, 2 + line), 0x70);
    }
    EXPECT_EQ(open.text(6, 18, 49), "Colours (Box shows the changes)");
    const char* labels[] = {" Text Body Colour", " Frame Outline Colour", " Highlight Colour",
                            " Shadow Colour",    " Lowlight Colour",      " Restore  < or > Defaults"};
    for (int item = 0; item < 6; item++)
        EXPECT_EQ(open.text(8 + 2 * item, 20, 20 + static_cast<int>(strlen(labels[item]))), labels[item]);
    // Item 0 marked: arrows at its ends, the label in the highlight colour.
    EXPECT_EQ(open.ch(19, 8), 0x1B);
    EXPECT_EQ(open.ch(50, 8), 0x1A);
    EXPECT_EQ(open.attr(20, 8), 0x30);
    EXPECT_EQ(open.attr(49, 8), 0x30);
    EXPECT_EQ(open.attr(20, 10), 0x70);
    // The samples of the frame, lowlight and shadow colours.
    EXPECT_EQ(open.text(20, 20, 25), "Frame");
    EXPECT_EQ(open.attr(20, 20), 0x1F);
    EXPECT_EQ(open.text(20, 30, 38), "Lowlight");
    EXPECT_EQ(open.attr(30, 20), 0x18);
    EXPECT_EQ(open.text(21, 30, 36), "Shadow");
    EXPECT_EQ(open.attr(30, 21), 0x08);

    const Screen& stepped = result.at("frame stepped");
    EXPECT_EQ(stepped.ch(19, 8), ' ') << "the text body item is unmarked";
    EXPECT_EQ(stepped.attr(20, 8), 0x70);
    EXPECT_EQ(stepped.ch(19, 10), 0x1B);
    EXPECT_EQ(stepped.attr(25, 10), 0x30);
    // The sample box is drawn again at once in the new frame colour.
    EXPECT_EQ(stepped.attr(17, 6), 0x20);
    EXPECT_EQ(stepped.attr(20, 20), 0x20);
    EXPECT_EQ(stepped.attr(3, 1), 0x1F) << "the dialog's own frame keeps the old colour";

    const Screen& closed = result.at("closed");
    EXPECT_EQ(closed.text(1, 0, 9), "   body 2");
    EXPECT_EQ(closed.attr(53, 24), 0x20) << "the status line in the new frame colour";
}

// ---- the preferences file through whole runs -------------------------------------

// A reader of a pipe leaves no new preferences file in the directory it
// runs in; it writes one that is there, and one the user chose colours for.
TEST(PreferencesAfterAPipe, OnlyAnOldFileOrChosenColoursAreWritten) {
    Scene piped = Scene("lexivant").piped(numbered_lines(30));
    EXPECT_EQ(file_after(piped), "(no file)");
    Scene old_file = Scene("lexivant").piped(numbered_lines(30)).file("LEXIVANT.PRF", preferences_bytes(1, 2, 3, 4, 5));
    EXPECT_EQ(file_after(old_file), preferences_bytes(1, 2, 3, 4, 5)) << "an old file is written as ever";
    Scene chosen = Scene("lexivant").piped(numbered_lines(30)).key(ext(scan_f7)).esc();
    EXPECT_EQ(file_after(chosen), default_file) << "the colour dialog was used";
    EXPECT_EQ(file_after(reader_scene()), default_file) << "a named document's reader writes the file";
}

TEST(PreferencesFile, ReadThenWrittenBack) {
    struct Case {
        const char* name;
        std::string file;  // what lies on disk at start; "" for none
        std::string written;
    } cases[] = {
        {"no file gives the defaults", "", default_file},
        {"the program's own file", preferences_bytes(1, 2, 3, -4, 300), preferences_bytes(1, 2, 3, -4, 300)},
        {"a short file changes only its roles", "7", preferences_bytes(7, 31, 48, 8, 24)},
        {"LF line ends", "1\n2\n", preferences_bytes(1, 2, 48, 8, 24)},
        {"a line that is not a number gives 0", "65\r\nblue\r\n", preferences_bytes(65, 0, 48, 8, 24)},
        {"an empty line gives 0", "65\r\n\r\n66\r\n", preferences_bytes(65, 0, 66, 8, 24)},
        {"the end-of-file mark ends the file",
         "7\r\n\x1A"
         "9\r\n",
         preferences_bytes(7, 31, 48, 8, 24)},
        {"only 80 characters of a line count", std::string(79, ' ') + "12\r\n5\r\n",
         preferences_bytes(1, 5, 48, 8, 24)},
        {"a long line is one line", "44" + std::string(1000, 'x') + "\r\n12\r\n", preferences_bytes(44, 12, 48, 8, 24)},
        {"nothing past the first 4096 bytes is read", "44" + std::string(5000, 'x') + "\r\n12\r\n",
         preferences_bytes(44, 31, 48, 8, 24)},
        {"more than five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", preferences_bytes(1, 2, 3, 4, 5)},
        {"binary bytes",
         std::string("\x00"
                     "5\r\n\xFF\xFE\r\n\x80",
                     9),
         preferences_bytes(0, 0, 0, 8, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reader_scene();
        if (!c.file.empty())
            scene.file("LEXIVANT.PRF", c.file);
        EXPECT_EQ(file_after(scene), c.written);
    }
}

TEST(PreferencesFile, ColoursReadAtStartAreShown) {
    SceneResult result = run(reader_scene()
                                 .file("doc.txt", "Title\r\n  body\r\n")
                                 .file("LEXIVANT.PRF", preferences_bytes(0x17, 0x4E, 0x5F, 8, 24))
                                 .snap("page"));
    const Screen& page = result.at("page");
    EXPECT_EQ(page.attr(3, 0), 0x5F);
    EXPECT_EQ(page.attr(3, 1), 0x17);
    EXPECT_EQ(page.attr(55, 24), 0x4E);
}

// The keys the manual gives for colours that make everything unreadable: the
// dialog opens on its first line, Up goes round to Restore/Defaults, Right
// sets the defaults; the file is written with them at the end.
TEST(PreferencesFile, DamagedFileIsMendedWithoutReadingTheScreen) {
    Scene scene = reader_scene().file("LEXIVANT.PRF", "x\r\nx\r\nx\r\nx\r\nx\r\n");
    scene.snap("black").key(ext(scan_f7)).key(ext(scan_up)).key(ext(scan_right)).esc().snap("mended");
    SceneResult result = run(scene.esc());
    EXPECT_EQ(result.at("black").attr(3, 1), 0x00) << "black on black";
    EXPECT_EQ(result.at("mended").attr(3, 1), 0x70);
    EXPECT_EQ(result.files["LEXIVANT.PRF"], default_file);
}

TEST(PreferencesFile, DirectoryInItsPlaceIsLeftAlone) {
    SceneResult result = run(reader_scene().dir("LEXIVANT.PRF").file("LEXIVANT.PRF/inside", "x").esc());
    EXPECT_EQ(result.end, "exit 0");
    EXPECT_EQ(result.files.count("LEXIVANT.PRF"), 0u);
    EXPECT_EQ(result.files["LEXIVANT.PRF/inside"], "x");
    EXPECT_EQ(result.files.count("LEXIVANT.PR$"), 0u) << "no new file is left behind";
}

// An end by a signal or Ctrl-C shows no closing box; it writes the file
// only when a colour was changed in this run, and then as the normal end
// would. A colour stepped back to where it was is no change.
TEST(PreferencesFile, EndBySignalOrBreakKeepsAChangedColour) {
    const char* ends[] = {"signal term", "signal hup", "signal int", "break"};
    struct Case {
        const char* name;
        std::string file;       // LEXIVANT.PRF at the start; "" for none
        std::vector<Key> keys;  // in the colour dialog; none: it is not opened
        std::string left;       // the file afterwards; "(no file)" for none
    } cases[] = {
        {"changed", "", {ext(scan_right)}, preferences_bytes(0x71, 0x1F, 0x30, 8, 24)},
        {"changed_from_a_file", "1\r\n", {ext(scan_right)}, preferences_bytes(2, 0x1F, 0x30, 8, 24)},
        {"unchanged", "", {}, "(no file)"},
        {"unchanged_file_stays_as_it_is", "1\r\n", {}, "1\r\n"},
        {"stepped_back", "", {ext(scan_right), ext(scan_left)}, "(no file)"},
    };
    for (const char* end : ends) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(end) + ", " + c.name);
            Scene scene = reader_scene();
            if (!c.file.empty())
                scene.file("LEXIVANT.PRF", c.file);
            if (!c.keys.empty())
                scene.key(ext(scan_f7)).keys(c.keys).esc();
            SceneResult result = run(scene.snap("page").line(end));
            EXPECT_EQ(result.end, end);
            auto found = result.files.find("LEXIVANT.PRF");
            EXPECT_EQ(found == result.files.end() ? "(no file)" : found->second, c.left);
            EXPECT_TRUE(result.final.same_rows(result.at("page"))) << "no closing box\n" << result.final.picture();
            EXPECT_EQ(result.files.size(), found == result.files.end() ? 1u : 2u) << "nothing else is left";
        }
    }
}

// ---- the parser ---------------------------------------------------------------

TEST(PreferenceValue, Lines) {
    struct Case {
        const char* line;
        int16_t value;
    } cases[] = {
        {"112", 112},      {"  \t\v\f\r 42abc", 42},
        {"+7", 7},         {"-12", -12},
        {"- 12", 0},       {"", 0},
        {"blue", 0},       {"1 2", 1},
        {"65535", -1},     {"70000", 4464},
        {"99999", -31073}, {"-32768", -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preference_value(c.line), c.value) << '"' << c.line << '"';
}

TEST(PreferenceValue, OnlyEightyCharactersCount) {
    std::string line = std::string(78, ' ') + "123";
    EXPECT_EQ(preference_value(line.c_str()), 12);
    line = std::string(80, ' ') + "9";
    EXPECT_EQ(preference_value(line.c_str()), 0);
    line = std::string(80, '7');
    EXPECT_EQ(preference_value(line.c_str()), preference_value((line + "777").c_str()));
}

// ---- writing the file into a directory prepared by hand ---------------------

// A fresh directory as the current directory for the test, with the colour
// scheme set to known values; removed afterwards.
class PreferencesDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lexivant-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        original = std::filesystem::current_path();
        std::filesystem::create_directory(directory / "run");
        std::filesystem::current_path(directory / "run");
        colour_scheme = ColourScheme{0x17, 0x4E, 0x5F, 0x08, 0x18};
    }
    void TearDown() override {
        std::filesystem::current_path(original);
        std::error_code ignored;
        std::filesystem::permissions(directory / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(directory, ignored);
    }

    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The names in the run directory.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(directory / "run"))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    const std::string expected = preferences_bytes(0x17, 0x4E, 0x5F, 0x08, 0x18);
    std::filesystem::path directory;
    std::filesystem::path original;
};

TEST_F(PreferencesDirectory, WritesTheFileAndReadsItBack) {
    preferences_io(preferences_write);
    EXPECT_EQ(contents("LEXIVANT.PRF"), expected);
    EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
    colour_scheme = ColourScheme{1, 1, 1, 1, 1};
    preferences_io(preferences_read);
    EXPECT_EQ(colour_scheme.text_body_colour, 0x17);
    EXPECT_EQ(colour_scheme.frame_colour, 0x4E);
    EXPECT_EQ(colour_scheme.highlight_colour, 0x5F);
    EXPECT_EQ(colour_scheme.shadow_colour, 0x08);
    EXPECT_EQ(colour_scheme.lowlight_colour, 0x18);
}

// A link in the current directory leads to the file that is written: the
// new file is made beside that file and renamed over it, so the link stays
// and every link to the file shares the colours. The file keeps its
// access, and nothing is left beside it.
TEST_F(PreferencesDirectory, LinkIsFollowedToTheFileItNames) {
    std::filesystem::create_directory(directory / "shared");
    struct Case {
        const char* name;
        std::string link;  // what LEXIVANT.PRF in the current directory names
        std::filesystem::path file;
    } cases[] = {
        {"a whole path", (directory / "shared" / "colours").string(), directory / "shared" / "colours"},
        {"a relative path", "../shared/colours", directory / "shared" / "colours"},
        {"a link to a link", "../shared/again", directory / "shared" / "colours"},
    };
    std::filesystem::create_symlink("colours", directory / "shared" / "again");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("LEXIVANT.PRF");
        write(c.file, "1\r\n");
        std::filesystem::permissions(c.file, std::filesystem::perms(0640));
        std::filesystem::create_symlink(c.link, "LEXIVANT.PRF");
        preferences_io(preferences_write);
        EXPECT_TRUE(std::filesystem::is_symlink("LEXIVANT.PRF"));
        EXPECT_EQ(std::filesystem::read_symlink("LEXIVANT.PRF").string(), c.link);
        EXPECT_EQ(contents(c.file), expected);
        EXPECT_FALSE(std::filesystem::is_symlink(c.file));
        EXPECT_EQ(std::filesystem::status(c.file).permissions(), std::filesystem::perms(0640));
        EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
        std::vector<std::string> beside;
        for (const auto& entry : std::filesystem::directory_iterator(directory / "shared"))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"again", "colours"}));
    }
}

// Users for links and directories that are someone else's: planting one
// as another user needs root, which gives a link its owner with lchown.
constexpr uid_t other_user = 65534;
constexpr uid_t third_user = 65533;

// A directory of the case, with the owner and the access bits.
void make_directory(const std::filesystem::path& path, uid_t owner, unsigned mode) {
    std::filesystem::create_directory(path);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// A link to the target, owned by the user given.
void plant_link(const std::string& target, const std::filesystem::path& link, uid_t owner) {
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
}

// A LEXIVANT.PRF link in a directory that everyone may write and whose
// sticky bit keeps each entry its owner's (/tmp, a class's directory) is
// followed only when it is the user's or the directory owner's: another
// user's may have been planted there to lead to a file of the user's. Such
// a link is neither read through at start nor written through at the end:
// the file it leads to stays as it was and nothing else is left. Every
// link on the way counts, also one that the user's own link leads to.
TEST_F(PreferencesDirectory, LinkPlantedInASharedDirectoryIsLeftAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root";
    const uid_t user = geteuid();
    const std::string victim_bytes = "65\r\n66\r\nimportant\r\n";
    const std::string followed = preferences_bytes(65, 66, 0, 0x08, 0x18);  // "important" reads as 0
    struct Case {
        const char* name;
        unsigned mode;       // the shared directory's access bits
        uid_t owner;         // the shared directory's owner
        uid_t link_owner;    // LEXIVANT.PRF's (or the relay's)
        bool through_relay;  // LEXIVANT.PRF is the user's, leading to a link "relay" beside it
        bool is_followed;
    } cases[] = {
        {"another's link in a sticky directory open to all", 01777, user, other_user, false, false},
        {"another's link in a third user's sticky directory", 01777, third_user, other_user, false, false},
        {"the user's own link leading through another's", 01777, third_user, other_user, true, false},
        {"the user's own link", 01777, third_user, user, false, true},
        {"the directory owner's link", 01777, other_user, other_user, false, true},
        {"another's link in a directory open to all, not sticky", 0777, third_user, other_user, false, true},
        {"another's link in a sticky directory not open to all", 01775, third_user, other_user, false, true},
    };
    std::filesystem::path victim = directory / "victim";
    std::filesystem::path shared = directory / "shared";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(directory / "run");
        std::filesystem::remove_all(shared);
        write(victim, victim_bytes);
        make_directory(shared, c.owner, c.mode);
        std::filesystem::path planted = shared / (c.through_relay ? "relay" : "LEXIVANT.PRF");
        plant_link(victim.string(), planted, c.link_owner);
        if (c.through_relay)
            plant_link("relay", shared / "LEXIVANT.PRF", user);
        std::filesystem::current_path(shared);
        colour_scheme = ColourScheme{0x17, 0x4E, 0x5F, 0x08, 0x18};
        preferences_io(preferences_read);
        EXPECT_EQ(colour_scheme.text_body_colour, c.is_followed ? 65 : 0x17);
        EXPECT_EQ(colour_scheme.frame_colour, c.is_followed ? 66 : 0x4E);
        preferences_io(preferences_write);
        EXPECT_EQ(contents(victim), c.is_followed ? followed : victim_bytes);
        EXPECT_EQ(std::filesystem::read_symlink(planted), victim) << "the link stays";
        struct stat link;
        ASSERT_EQ(lstat(planted.c_str(), &link), 0);
        EXPECT_EQ(link.st_uid, c.link_owner);
        std::vector<std::string> beside;
        for (const auto& entry : std::filesystem::directory_iterator(shared))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, c.through_relay ? (std::vector<std::string>{"LEXIVANT.PRF", "relay"})
                                          : std::vector<std::string>{"LEXIVANT.PRF"});
    }
    std::filesystem::current_path(directory / "run");
}

// The whole reader started in a shared directory where another user has
// planted LEXIVANT.PRF as a link to a file of the user's: the page shows
// the default colours, not the file's text read as colours (black on
// black), and after Esc the file is as it was.
TEST_F(PreferencesDirectory, ReaderInASharedDirectoryKeepsAwayFromAPlantedLink) {
    if (geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root";
    std::filesystem::path victim = directory / "important";
    std::filesystem::path shared = directory / "shared";
    write(victim, "my notes\r\n");
    write(directory / "DOC.TXT", "Title\r\n  body\r\n");
    make_directory(shared, third_user, 01777);
    plant_link(victim.string(), shared / "LEXIVANT.PRF", other_user);
    SceneResult result =
        run(Scene("lexivant").directory(shared.string()).arg((directory / "DOC.TXT").string()).snap("page").esc());
    EXPECT_EQ(result.end, "exit 0") << result.final.picture();
    EXPECT_EQ(result.at("page").attr(3, 1), 0x70) << "the default text colour";
    EXPECT_EQ(contents(victim), "my notes\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(shared / "LEXIVANT.PRF"));
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(shared), {})), 1u);
}

// What is neither a file nor a link to one is never replaced, and the
// colours are not written: a FIFO (which is never opened, so nothing waits
// on it), a device, a link that leads to nothing or to a directory.
TEST_F(PreferencesDirectory, WhatIsNotAFileIsLeftAlone) {
    std::filesystem::create_directory(directory / "folder");
    struct Case {
        const char* name;
        std::function<void()> make;  // puts the entry named LEXIVANT.PRF in place
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("LEXIVANT.PRF", 0644), 0); }},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0644), 0);
             std::filesystem::create_symlink(directory / "fifo", "LEXIVANT.PRF");
         }},
        {"a link to a device", [] { std::filesystem::create_symlink("/dev/null", "LEXIVANT.PRF"); }},
        {"a link that leads to nothing", [&] { std::filesystem::create_symlink(directory / "none", "LEXIVANT.PRF"); }},
        {"a link to a directory", [&] { std::filesystem::create_symlink(directory / "folder", "LEXIVANT.PRF"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("LEXIVANT.PRF");
        std::filesystem::remove(directory / "fifo");
        c.make();
        auto type = std::filesystem::symlink_status("LEXIVANT.PRF").type();
        preferences_io(preferences_read);
        preferences_io(preferences_write);
        EXPECT_EQ(std::filesystem::symlink_status("LEXIVANT.PRF").type(), type);
        EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
        EXPECT_FALSE(std::filesystem::exists(directory / "none"));
        EXPECT_TRUE(std::filesystem::is_empty(directory / "folder"));
        EXPECT_EQ(colour_scheme.text_body_colour, 0x17) << "nothing was read";
    }
}

// The file written again keeps its access bits, whatever the umask gives a
// new file.
TEST_F(PreferencesDirectory, FileKeepsItsMode) {
    for (unsigned mode : {0600u, 0640u, 0664u, 0666u, 0604u}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove("LEXIVANT.PRF");
        write("LEXIVANT.PRF", "1\r\n");
        ASSERT_EQ(chmod("LEXIVANT.PRF", mode), 0);
        preferences_io(preferences_write);
        EXPECT_EQ(contents("LEXIVANT.PRF"), expected);
        struct stat info;
        ASSERT_EQ(stat("LEXIVANT.PRF", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
    }
}

// Whatever of the user's lies under the name an earlier version wrote its
// new file under (or any other name) is never touched: each writer makes a
// file of its own and removes nothing else.
TEST_F(PreferencesDirectory, UsersFilesBesideItAreNeverTouched) {
    write(directory / "elsewhere", "precious\n");
    struct Case {
        const char* name;
        std::function<void()> make;  // puts the user's entry named LEXIVANT.PR$ in place
    } cases[] = {
        {"file", [] { write("LEXIVANT.PR$", "mine\r\n"); }},
        {"link", [&] { std::filesystem::create_symlink(directory / "elsewhere", "LEXIVANT.PR$"); }},
        {"directory", [] { std::filesystem::create_directory("LEXIVANT.PR$"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("LEXIVANT.PR$");
        std::filesystem::remove("LEXIVANT.PRF");
        c.make();
        auto before = std::filesystem::symlink_status("LEXIVANT.PR$").type();
        preferences_io(preferences_write);
        preferences_io(preferences_write);
        EXPECT_EQ(contents("LEXIVANT.PRF"), expected);
        EXPECT_EQ(names(), (std::vector<std::string>{"LEXIVANT.PR$", "LEXIVANT.PRF"}));
        EXPECT_EQ(std::filesystem::symlink_status("LEXIVANT.PR$").type(), before);
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(contents("LEXIVANT.PR$"), "mine\r\n");
        }
        EXPECT_EQ(contents(directory / "elsewhere"), "precious\n");
    }
}

// Readers that end at the same moment in one directory: each file written
// is one writer's whole file, whoever reads it meanwhile finds one whole
// file, and nothing but LEXIVANT.PRF is left.
TEST_F(PreferencesDirectory, WritersAtOnceLeaveOneWholeFile) {
    constexpr int writers = 8;
    constexpr int writes_each = 40;
    std::vector<std::string> whole = {expected};
    for (int w = 0; w < writers; w++)
        whole.push_back(preferences_bytes(w + 1, 0x1F, 0x30, 8, 24));
    preferences_io(preferences_write);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; w++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            colour_scheme.text_body_colour = static_cast<uint16_t>(w + 1);
            colour_scheme.frame_colour = 0x1F;
            colour_scheme.highlight_colour = 0x30;
            for (int i = 0; i < writes_each; i++)
                preferences_io(preferences_write);
            _exit(0);
        }
        children.push_back(pid);
    }
    auto whole_file = [&](const std::string& bytes) {
        return std::find(whole.begin(), whole.end(), bytes) != whole.end();
    };
    int reads = 0;
    std::string broken;
    for (bool running = true; running && broken.empty(); reads++) {
        std::string seen = contents("LEXIVANT.PRF");
        if (!whole_file(seen))
            broken = seen.empty() ? "(empty)" : seen;
        running = false;
        for (pid_t child : children)
            running = running || waitpid(child, nullptr, WNOHANG) == 0;
    }
    for (pid_t child : children)
        waitpid(child, nullptr, 0);
    EXPECT_EQ(broken, "") << "read while they wrote, after " << reads << " whole files";
    EXPECT_NE(contents("LEXIVANT.PRF"), expected) << "a writer's file came last";
    EXPECT_TRUE(whole_file(contents("LEXIVANT.PRF")));
    EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
}

TEST_F(PreferencesDirectory, ReadOnlyFileIsNotWritten) {
    write("LEXIVANT.PRF", "1\r\n");
    std::filesystem::permissions("LEXIVANT.PRF", std::filesystem::perms::owner_read);
    preferences_io(preferences_write);
    EXPECT_EQ(contents("LEXIVANT.PRF"), "1\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
}

TEST_F(PreferencesDirectory, FailedWriteKeepsTheOldFile) {
    write("LEXIVANT.PRF", default_file);
    // Writes past ten bytes fail, as on a full disk.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit = {}, saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &limit);
    preferences_io(preferences_write);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(contents("LEXIVANT.PRF"), default_file);
    EXPECT_EQ(names(), std::vector<std::string>{"LEXIVANT.PRF"});
}

TEST_F(PreferencesDirectory, UnwritableDirectoryIsSilentlySkipped) {
    // The reader in a directory that nobody can write in, root neither, with
    // its document elsewhere: it ends as usual, says nothing and leaves
    // nothing, neither where it ran nor beside the document.
    write(directory / "DOC.TXT", "Title\r\n body\r\n");
    SceneResult result =
        run(Scene("lexivant").directory("/proc/self/fdinfo").arg((directory / "DOC.TXT").string()).esc());
    EXPECT_EQ(result.end, "exit 0") << result.final.picture();
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_TRUE(result.files.empty());
    std::vector<std::string> beside_document;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        beside_document.push_back(entry.path().filename().string());
    std::sort(beside_document.begin(), beside_document.end());
    EXPECT_EQ(beside_document, (std::vector<std::string>{"DOC.TXT", "run"}));
    EXPECT_TRUE(names().empty());
}

// Runs 'write' as a user who can write the files of 'shared' but not the
// directory itself: root is refused nothing, so for root the write runs in
// a child process as the user nobody, in a directory of root's that is
// open to all to read; another user runs it itself, with the directory's
// write permission taken away meanwhile. Returns whether it ran.
bool without_writing(const std::filesystem::path& shared, const std::function<void()>& write) {
    if (geteuid() != 0) {
        std::filesystem::permissions(shared, std::filesystem::perms(0555));
        write();
        std::filesystem::permissions(shared, std::filesystem::perms(0755));
        return true;
    }
    std::filesystem::permissions(shared, std::filesystem::perms(0755));
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        write();
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that can be written in a directory that cannot (a shared file in
// a directory of someone else's, or one the current directory links to) is
// written over where it is: the same file, its access kept, its old bytes
// past the new ones gone. A file that cannot be written either stays as it
// is.
TEST_F(PreferencesDirectory, ReadOnlyDirectoryWritesTheFileInPlace) {
    std::filesystem::permissions(directory, std::filesystem::perms(0755));
    std::filesystem::path shared = directory / "shared";
    std::filesystem::create_directory(shared);
    struct Case {
        const char* name;
        bool link;      // LEXIVANT.PRF in the current directory links to the shared file
        unsigned mode;  // the shared file's
        std::string left;
    } cases[] = {
        {"the file itself", false, 0666, expected},
        {"through a link", true, 0666, expected},
        {"a file that cannot be written", false, 0444, "1\r\n" + std::string(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = shared / "LEXIVANT.PRF";
        std::filesystem::remove(directory / "run" / "LEXIVANT.PRF");
        write(file, "1\r\n" + std::string(40, 'x'));
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (c.link)
            std::filesystem::create_symlink(file, directory / "run" / "LEXIVANT.PRF");
        struct stat before, after;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        ASSERT_TRUE(without_writing(shared, [&] {
            if (chdir(c.link ? (directory / "run").c_str() : shared.c_str()) == 0)
                preferences_io(preferences_write);
        }));
        std::filesystem::current_path(directory / "run");
        EXPECT_EQ(contents(file), c.left);
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(shared), {})), 1u);
        std::filesystem::remove(file);
    }
}

TEST_F(PreferencesDirectory, ReadsNothingFromADirectory) {
    std::filesystem::create_directory("LEXIVANT.PRF");
    preferences_io(preferences_read);
    EXPECT_EQ(colour_scheme.text_body_colour, 0x17);
    EXPECT_EQ(colour_scheme.frame_colour, 0x4E);
}

}  // namespace
