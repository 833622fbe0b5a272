// Pasted text in the full reader as scenes: on every screen that reads keys
// a paste of the characters that act as keys there ("f" opens Find, a tab
// steps a colour, an Enter chooses a title, any key ends help) does nothing
// at all, and in Find's field it is typed text, what follows an Enter in it
// dropped.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

constexpr int ticks_per_minute = 1092;

// Find ("f", "F"), the colour dialog's Tab, Enter for the menus, and
// letters and blanks that any-key screens take.
const std::string command_paste = "find me\tFIND\n x > y; a < b";

// Title lines at the margin, body lines indented.
std::string titled_document() {
    std::string text;
    for (int t = 0; t < 30; t++) {
        text += "Title " + std::to_string(t) + "\r\n";
        for (int b = 0; b < 3; b++)
            text += "  body " + std::to_string(t) + "." + std::to_string(b) + " me\r\n";
    }
    return text;
}

TEST(Paste, IsNoKeyOnAnyScreen) {
    struct {
        const char* name;
        void (*open)(Scene&);
        bool animated;  // the screen moves by itself: only its kind is compared
    } cases[] = {
        {"the page", [](Scene&) {}, false},
        {"help", [](Scene& scene) { scene.key(ext(scan_f1)); }, false},
        {"about", [](Scene& scene) { scene.key(ext(scan_f9)); }, false},
        {"the highlight menu", [](Scene& scene) { scene.key(ext(scan_f10)); }, false},
        {"the mouse menu", [](Scene& scene) { scene.move(10, 24); }, false},
        {"the colour dialog", [](Scene& scene) { scene.key(ext(scan_f7)); }, false},
        {"Find's answer after a match", [](Scene& scene) { scene.type("fbody 3").enter(); }, false},
        {"the screen saver", [](Scene& scene) { scene.idle(6 * ticks_per_minute + 100); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The same run without the paste is what the paste must leave.
        Scene scene = reading(titled_document()).key(ext(scan_down));
        test.open(scene);
        Scene unpasted = scene;
        auto expected = run(unpasted.snap("after"));
        auto result = run(scene.paste(command_paste).snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& after = result.at("after");
        if (test.animated) {
            EXPECT_EQ(after.picture().find("body"), std::string::npos) << "the saver goes on" << after.picture();
        } else {
            EXPECT_TRUE(after.same_rows(expected.at("after"))) << after.picture();
            EXPECT_EQ(after.cursor_row, expected.at("after").cursor_row);
            EXPECT_EQ(after.cursor_col, expected.at("after").cursor_col);
        }
    }
}

TEST(Paste, IsTypedTextInFindsField) {
    auto typed = run(reading(titled_document()).type("fbody 12.1").enter().snap("found"));
    auto pasted = run(reading(titled_document()).type("f").paste("body 1").type("2").paste(".1").enter().snap("found"));
    ASSERT_EQ(pasted.end, "waiting");
    EXPECT_EQ(top_of(typed.at("found")), 50) << typed.at("found").picture();
    EXPECT_TRUE(pasted.at("found").same_rows(typed.at("found"))) << pasted.at("found").picture();

    // An Enter in the paste searches; what follows it is no answer (a key
    // would look further) and no key of the page.
    auto cut = run(reading(titled_document()).type("f").paste("body 12.1\nfind x\n").snap("found"));
    ASSERT_EQ(cut.end, "waiting");
    EXPECT_TRUE(cut.at("found").same_rows(typed.at("found"))) << cut.at("found").picture();
}

}  // namespace
