// The highlight title menu of the full reader, as scenes: the box and its
// window of titles, where the selection starts on the first and on later
// openings, every key of the menu, the mouse, choosing and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"
#include "tests/lexivant/menu_reading.h"

namespace {

using namespace lexivant;

// A document of 'leading' indented lines, then 'titles' sections of a title
// line "Title <n>" (n from 0) and three indented body lines, so that title n
// is document line leading + 4n.
std::string titled_document(int titles, int leading = 0) {
    std::string text;
    for (int i = 0; i < leading; i++)
        text += "  preface " + std::to_string(i) + "\r\n";
    for (int t = 0; t < titles; t++) {
        text += "Title " + std::to_string(t) + "\r\n";
        for (int b = 0; b < 3; b++)
            text += "  body " + std::to_string(t) + "." + std::to_string(b) + "\r\n";
    }
    return text;
}

Scene menu_scene(int titles, int leading = 0) {
    return reading(titled_document(titles, leading));
}

// Leaves the menu (if open) and the reader, so that a run ends cleanly.
Scene& finish(Scene& scene) {
    return scene.esc().esc();
}

TEST(HighlightMenu, BoxHintNumberAndPointer) {
    Scene scene = menu_scene(25);
    scene.key(ext(scan_f10)).snap("open").move(79, 24).snap("held in").esc().move(79, 24).snap("after");
    auto result = run(finish(scene));
    EXPECT_EQ(result.end, "exit 0");

    const Screen& open = result.at("open");
    EXPECT_TRUE(menu_open(open)) << open.picture();
    EXPECT_EQ(open.ch(1, 0), 0xD6);
    EXPECT_EQ(open.ch(77, 0), 0xB7);
    EXPECT_EQ(open.ch(1, 22), 0xD3);
    EXPECT_EQ(open.ch(77, 22), 0xBD);
    EXPECT_EQ(open.ch(1, 10), 0xBA);
    EXPECT_EQ(open.attr(2, 0), default_frame);
    EXPECT_EQ(open.text(22, 3, 70), "Choose with up/dn & press ENTER  (OR) select with mouse (OR) ESCAPE");
    EXPECT_EQ(open.attr(40, 22), default_frame);
    for (int col = 70; col <= 75; col++)
        EXPECT_EQ(open.ch(col, 22), 0) << "column " << col << " behind the hint holds 00h";
    // The number and the cells behind it on the top frame.
    EXPECT_EQ(open.ch(70, 0), '0');
    EXPECT_EQ(open.ch(71, 0), 0);
    EXPECT_EQ(open.attr(70, 0), default_frame);
    // The scroll mark at the top of the right frame.
    EXPECT_EQ(open.ch(77, 1), 0xFE);
    EXPECT_EQ(open.attr(77, 1), default_frame);
    EXPECT_EQ(open.ch(77, 2), 0xBA);
    // A full window: titles 0-20, the first selected.
    EXPECT_EQ(window_title(open, 1), "Title 0");
    EXPECT_EQ(window_title(open, 21), "Title 20");
    EXPECT_EQ(highlighted_rows(open), std::vector<int>{1});
    EXPECT_EQ(open.attr(3, 2), default_body);
    EXPECT_EQ(open.attr(75, 1), default_highlight) << "the selection spans columns 3-75";
    // The pointer starts on column 3 of the top frame and stays inside the box.
    EXPECT_TRUE(open.pointer_shown);
    EXPECT_EQ(open.pointer_col, 3);
    EXPECT_EQ(open.pointer_row, 0);
    EXPECT_EQ(result.at("held in").pointer_col, 76);
    EXPECT_EQ(result.at("held in").pointer_row, 22);
    // Leaving gives the pointer the whole screen again.
    const Screen& after = result.at("after");
    EXPECT_FALSE(menu_open(after));
    EXPECT_EQ(after.pointer_col, 79);
    EXPECT_EQ(after.pointer_row, 24);
}

// Where the selection stands when the menu opens.
struct OpeningCase {
    const char* name;
    int titles;
    int leading;
    std::vector<Key> keys;  // before the opening that is looked at
    std::string number;
    std::string first_row;  // title on window row 1
    std::string last_row;   // title on window row 21
    int selected_row;
};

TEST(HighlightMenu, WhereTheSelectionStarts) {
    const std::vector<OpeningCase> cases = {
        // The first opening starts at the first title wherever the page is.
        {"first opening, page in section 11",
         25,
         0,
         {ext(scan_page_down), ext(scan_page_down)},
         "0",
         "Title 0",
         "Title 20",
         1},
        // Title 22 chosen (End, Up, Up), then one line into its section.
        {"page in section 22 of 25",
         25,
         0,
         {ext(scan_f10), ext(scan_end), ext(scan_up), ext(scan_up), plain(key_enter), ext(scan_down)},
         "22",
         "Title 3",
         "Title 23",
         20},
        // Title 20 chosen (End, Up four times): the first section past row 19.
        {"page in section 20 of 25",
         25,
         0,
         {ext(scan_f10), ext(scan_end), ext(scan_up), ext(scan_up), ext(scan_up), ext(scan_up), plain(key_enter)},
         "20",
         "Title 1",
         "Title 21",
         20},
        {"page in section 5",
         25,
         0,
         {ext(scan_f10), ext(scan_down), ext(scan_down), ext(scan_down), ext(scan_down), ext(scan_down),
          plain(key_enter), ext(scan_down)},
         "5",
         "Title 0",
         "Title 20",
         6},
        // Title 3 chosen, then Home puts the page above the first title.
        {"page above the first title",
         25,
         2,
         {ext(scan_f10), ext(scan_down), ext(scan_down), ext(scan_down), plain(key_enter), ext(scan_home)},
         "0",
         "Title 0",
         "Title 20",
         1},
        // Leaving with ESC keeps the page, so the section is the first one.
        {"second opening after ESC",
         25,
         0,
         {ext(scan_f10), ext(scan_end), plain(key_escape)},
         "0",
         "Title 0",
         "Title 20",
         1},
    };
    for (const OpeningCase& c : cases) {
        Scene scene = menu_scene(c.titles, c.leading);
        scene.keys(c.keys).key(ext(scan_f10)).snap("open");
        auto result = run(finish(scene));
        const Screen& open = result.at("open");
        EXPECT_EQ(result.end, "exit 0") << c.name;
        EXPECT_EQ(shown_number(open), c.number) << c.name << "\n" << open.picture();
        EXPECT_EQ(window_title(open, 1), c.first_row) << c.name;
        EXPECT_EQ(window_title(open, 21), c.last_row) << c.name;
        EXPECT_EQ(highlighted_rows(open), std::vector<int>{c.selected_row}) << c.name;
    }
}

// Keys typed in a freshly opened menu and the window they leave.
struct KeyCase {
    const char* name;
    int titles;
    std::vector<Key> keys;
    std::string number;
    std::string first_row;
    std::vector<int> selected_rows;  // empty when the selection is not on screen
    int last_used_row;               // last window row holding a title
};

std::vector<Key> repeated(Key key, int times) {
    return std::vector<Key>(static_cast<size_t>(times), key);
}

std::vector<Key> joined(std::vector<std::vector<Key>> parts) {
    std::vector<Key> keys;
    for (const auto& part : parts)
        keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

TEST(HighlightMenu, Keys) {
    const std::vector<KeyCase> cases = {
        {"Down three times", 25, repeated(ext(scan_down), 3), "3", "Title 0", {4}, 21},
        {"capital P as Down", 25, {plain('P'), plain('P'), plain('P')}, "3", "Title 0", {4}, 21},
        {"lower-case p is ignored", 25, {plain('p')}, "0", "Title 0", {1}, 21},
        {"Down past the end stops on the last title, row 20",
         25,
         repeated(ext(scan_down), 30),
         "24",
         "Title 5",
         {20},
         20},
        {"Up at the top stays", 25, {ext(scan_up)}, "0", "Title 0", {1}, 21},
        {"capital H as Up", 25, {ext(scan_down), ext(scan_down), plain('H')}, "1", "Title 0", {2}, 21},
        {"PgDn from row 0 goes to row 19", 25, {ext(scan_page_down)}, "19", "Title 0", {20}, 21},
        // At the end of the list PgDn leaves the last title on row 19.
        {"PgDn twice", 25, {ext(scan_page_down), plain('Q')}, "24", "Title 6", {19}, 19},
        {"End", 25, {plain('O')}, "24", "Title 5", {20}, 20},
        {"Home after End", 25, {ext(scan_end), plain('G')}, "0", "Title 0", {1}, 21},
        {"PgUp on row 19 goes to row 0",
         25,
         joined({{ext(scan_page_down)}, repeated(ext(scan_down), 3), {plain('I')}}),
         "3",
         "Title 3",
         {1},
         21},
        {"PgUp above row 19 pages back",
         25,
         {ext(scan_end), ext(scan_up), ext(scan_page_up)},
         "18",
         "Title 0",
         {19},
         21},
        {"Up on row 0 scrolls back to the first title",
         25,
         joined({{ext(scan_end), ext(scan_page_up)}, repeated(ext(scan_up), 5)}),
         "0",
         "Title 0",
         {1},
         21},
        {"unlisted keys do nothing", 25, {plain('x'), ext(scan_f1), plain(key_blank)}, "0", "Title 0", {1}, 21},
        // A short list: the selection never leaves it.
        {"short list: Down past the end", 5, repeated(ext(scan_down), 9), "4", "Title 0", {5}, 5},
        {"short list: PgDn", 5, {ext(scan_page_down)}, "4", "Title 0", {5}, 5},
        {"short list: End", 5, {ext(scan_end)}, "4", "Title 0", {5}, 5},
        {"short list: PgUp after End", 5, {ext(scan_end), ext(scan_page_up)}, "0", "Title 0", {1}, 5},
        {"20 titles: Down to the last", 20, repeated(ext(scan_down), 25), "19", "Title 0", {20}, 20},
        // End alone reaches rows 20 and 21.
        {"21 titles: End selects row 21", 21, {ext(scan_end)}, "20", "Title 0", {21}, 21},
        {"22 titles: End selects the unseen last title", 22, {ext(scan_end)}, "21", "Title 0", {}, 21},
        {"23 titles: End puts the last title on row 20", 23, {ext(scan_end)}, "22", "Title 3", {20}, 20},
    };
    for (const KeyCase& c : cases) {
        Scene scene = menu_scene(c.titles);
        scene.key(ext(scan_f10)).keys(c.keys);
        scene.snap("menu");
        auto result = run(finish(scene));
        const Screen& menu = result.at("menu");
        EXPECT_EQ(result.end, "exit 0") << c.name;
        EXPECT_TRUE(menu_open(menu)) << c.name;
        EXPECT_EQ(shown_number(menu), c.number) << c.name << "\n" << menu.picture();
        EXPECT_EQ(window_title(menu, 1), c.first_row) << c.name;
        EXPECT_EQ(highlighted_rows(menu), c.selected_rows) << c.name;
        EXPECT_NE(window_title(menu, c.last_used_row), "") << c.name;
        for (int row = c.last_used_row + 1; row <= 21; row++) {
            EXPECT_EQ(window_title(menu, row), "") << c.name << ": row " << row << " is empty";
            EXPECT_EQ(menu.attr(3, row), default_body) << c.name << ": row " << row;
        }
    }
}

TEST(HighlightMenu, TheScrollMarkFollowsTheWindow) {
    Scene scene = menu_scene(25);
    scene.key(ext(scan_f10)).key(ext(scan_end)).snap("end").key(ext(scan_home)).snap("home");
    auto result = run(finish(scene));
    // menu_first 5 of 25 titles: row 1 + 5 * 20 / 25 = 5.
    const Screen& end = result.at("end");
    EXPECT_EQ(end.ch(77, 5), 0xFE) << end.picture();
    EXPECT_EQ(end.ch(77, 1), 0xBA) << "the old mark is put back as frame";
    const Screen& home_screen = result.at("home");
    EXPECT_EQ(home_screen.ch(77, 1), 0xFE);
    EXPECT_EQ(home_screen.ch(77, 5), 0xBA);
}

// How the menu ends: what the page shows afterwards.
struct LeavingCase {
    const char* name;
    int titles;
    std::vector<Key> keys;  // after F10
    bool right_click;       // then a right click inside the box
    std::string top_text;
    std::string label;
};

TEST(HighlightMenu, ChoosingAndLeaving) {
    const std::vector<LeavingCase> cases = {
        {"ENTER chooses",
         25,
         {ext(scan_down), ext(scan_down), ext(scan_down), plain(key_enter)},
         false,
         "Title 3",
         "LIN#00012"},
        {"ENTER after End with 22 titles", 22, {ext(scan_end), plain(key_enter)}, false, "Title 21", "LIN#00084"},
        {"ESC leaves the page as it was",
         25,
         {ext(scan_down), ext(scan_down), plain(key_escape)},
         false,
         "Title 0",
         "LIN#00000"},
        {"a right click leaves the page as it was", 25, {ext(scan_down)}, true, "Title 0", "LIN#00000"},
        // The chosen title is the top line even where the page then shows
        // less than a full screen of text.
        {"the last title stays at the top", 25, {ext(scan_end), plain(key_enter)}, false, "Title 24", "LIN#00096"},
    };
    for (const LeavingCase& c : cases) {
        Scene scene = menu_scene(c.titles);
        scene.key(ext(scan_f10)).keys(c.keys);
        if (c.right_click)
            scene.click(10, 8, "right");
        scene.snap("after");
        auto result = run(finish(scene));
        const Screen& after = result.at("after");
        EXPECT_EQ(result.end, "exit 0") << c.name;
        EXPECT_FALSE(menu_open(after)) << c.name << "\n" << after.picture();
        EXPECT_EQ(trimmed(after, 0), c.top_text) << c.name;
        EXPECT_EQ(line_counter(after), c.label) << c.name;
    }
}

// Titles are shown up to their first control character, and the stored
// line keeps the rest: the page still shows it after the menu.
TEST(HighlightMenu, ATitleWithATabStaysWholeOnThePage) {
    Scene scene = reading("Part\tOne\r\n  body\r\nPart\tTwo\r\n");
    scene.key(ext(scan_f10)).snap("menu").esc().snap("page");
    auto result = run(finish(scene));
    EXPECT_EQ(result.end, "exit 0");
    const Screen& menu = result.at("menu");
    EXPECT_EQ(window_title(menu, 1), "Part") << menu.picture();
    EXPECT_EQ(window_title(menu, 2), "Part");
    const Screen& page = result.at("page");
    EXPECT_EQ(trimmed(page, 0), "Part One") << page.picture();
    EXPECT_EQ(trimmed(page, 2), "Part Two");
}

TEST(HighlightMenu, WithoutTitlesTheMenuReturnsAtOnce) {
    struct Case {
        const char* name;
        Scene scene;
    };
    std::vector<Case> cases = {
        {"no title lines", menu_scene(0, 40)},
        {"colouring off on the command line", menu_scene(25).arg("$")},
    };
    for (Case& c : cases) {
        c.scene.key(ext(scan_down)).key(ext(scan_f10)).snap("after").key(ext(scan_down)).snap("next");
        auto result = run(finish(c.scene));
        EXPECT_EQ(result.end, "exit 0") << c.name;
        const Screen& after = result.at("after");
        EXPECT_FALSE(menu_open(after)) << c.name << "\n" << after.picture();
        EXPECT_EQ(line_counter(after), "LIN#00001") << c.name;
        EXPECT_EQ(line_counter(result.at("next")), "LIN#00002") << c.name << ": the viewer goes on";
    }
}

TEST(HighlightMenu, AFirstClickSelectsASecondChooses) {
    Scene scene = menu_scene(25);
    scene.key(ext(scan_f10)).click(10, 5).snap("first click").click(60, 5).snap("second click");
    auto result = run(finish(scene));
    EXPECT_EQ(result.end, "exit 0");

    const Screen& first = result.at("first click");
    EXPECT_TRUE(menu_open(first)) << first.picture();
    EXPECT_EQ(highlighted_rows(first), std::vector<int>{5});
    EXPECT_EQ(shown_number(first), "4");

    // The same row clicked again chooses, whatever the column.
    const Screen& second = result.at("second click");
    EXPECT_FALSE(menu_open(second)) << second.picture();
    EXPECT_EQ(trimmed(second, 0), "Title 4");
    EXPECT_EQ(line_counter(second), "LIN#00016");
}

TEST(HighlightMenu, AHeldButtonOnATitleSelectsOnce) {
    Scene scene = menu_scene(25);
    scene.key(ext(scan_f10)).move(10, 8).press().idle(20).snap("held").release().idle(2).snap("released");
    auto result = run(finish(scene));
    EXPECT_EQ(result.end, "exit 0");
    for (const char* name : {"held", "released"}) {
        const Screen& screen = result.at(name);
        EXPECT_TRUE(menu_open(screen)) << name << "\n" << screen.picture();
        EXPECT_EQ(highlighted_rows(screen), std::vector<int>{8}) << name;
    }
}

// Single clicks of the left button, by where they land.
struct ClickCase {
    const char* name;
    int titles;
    std::vector<Key> before;  // keys after F10
    int col, row;
    std::string number;
};

TEST(HighlightMenu, ClicksThatMove) {
    const std::vector<ClickCase> cases = {
        {"top frame steps up", 25, {ext(scan_down), ext(scan_down)}, 40, 0, "1"},
        {"top frame at the top stays", 25, {}, 40, 0, "0"},
        {"bottom frame steps down", 25, {}, 60, 22, "1"},
        {"row 21 steps down", 25, {}, 60, 21, "1"},
        {"column 76 of a title row does nothing", 25, {}, 76, 8, "0"},
        {"a row past the end of a short list selects the last", 5, {}, 10, 12, "4"},
        // On row 19 of a long list the bottom frame scrolls the window.
        {"bottom frame on row 19 scrolls", 25, {ext(scan_page_down)}, 60, 22, "20"},
    };
    for (const ClickCase& c : cases) {
        Scene scene = menu_scene(c.titles);
        scene.key(ext(scan_f10)).keys(c.before).click(c.col, c.row).snap("clicked");
        auto result = run(finish(scene));
        const Screen& clicked = result.at("clicked");
        EXPECT_EQ(result.end, "exit 0") << c.name;
        EXPECT_TRUE(menu_open(clicked)) << c.name << "\n" << clicked.picture();
        EXPECT_EQ(shown_number(clicked), c.number) << c.name;
    }
}

TEST(HighlightMenu, HoldingAFrameScrolls) {
    Scene scene = menu_scene(25);
    scene.key(ext(scan_f10))
        .move(60, 22)
        .press()
        .idle(8)
        .release()
        .idle(2)
        .snap("held bottom")
        .key(ext(scan_end))
        .move(40, 0)
        .press()
        .idle(8)
        .release()
        .idle(2)
        .snap("held top");
    auto result = run(finish(scene));
    EXPECT_EQ(result.end, "exit 0");
    const Screen& bottom = result.at("held bottom");
    EXPECT_TRUE(menu_open(bottom)) << bottom.picture();
    EXPECT_GT(std::stoi(shown_number(bottom)), 3) << "a held button repeats on the bottom frame";
    const Screen& top = result.at("held top");
    EXPECT_LT(std::stoi(shown_number(top)), 21) << "a held button repeats on the top frame";
}

// Opened by F10 the menu lets the mouse menu strip open over its bottom
// frame and the screen saver start; opened from the strip's Menu item it
// keeps both away.
TEST(HighlightMenu, OpenedByF10OrFromTheMouseMenu) {
    struct Case {
        const char* name;
        void (*opening)(Scene&);
        bool strip_opens;
        bool saver_starts;
    };
    const std::vector<Case> cases = {
        {"F10", [](Scene& scene) { scene.key(ext(scan_f10)); }, true, true},
        {"Menu item", [](Scene& scene) { scene.move(5, 23).idle(2).move(24, 23).press().release().idle(2); }, false,
         false},
    };
    for (const Case& c : cases) {
        Scene scene = menu_scene(25);
        c.opening(scene);
        scene.snap("open").move(10, 22).idle(2).snap("corner").move(40, 10).idle(2);
        for (int minute = 1; minute <= 6; minute++)
            scene.clock("10:0" + std::to_string(minute) + ":00.00").idle(3);
        scene.idle(4).snap("idle").key(ext(scan_down)).snap("after key").enter().snap("chosen");
        auto result = run(finish(scene));
        EXPECT_EQ(result.end, "exit 0") << c.name;

        EXPECT_TRUE(menu_open(result.at("open"))) << c.name << "\n" << result.at("open").picture();
        const Screen& corner = result.at("corner");
        EXPECT_EQ(corner.text(22, 0, 11) == "MOUSE MENU:", c.strip_opens) << c.name << "\n" << corner.picture();
        const Screen& idle = result.at("idle");
        EXPECT_EQ(idle.picture().find("Please Press A Key") != std::string::npos, c.saver_starts) << c.name << "\n"
                                                                                                  << idle.picture();
        // The key that ends the saver is not taken by the menu.
        const Screen& after_key = result.at("after key");
        EXPECT_TRUE(menu_open(after_key)) << c.name << "\n" << after_key.picture();
        EXPECT_EQ(shown_number(after_key), c.saver_starts ? "0" : "1") << c.name;
        EXPECT_EQ(trimmed(result.at("chosen"), 0), c.saver_starts ? "Title 0" : "Title 1") << c.name;
    }
}

}  // namespace
