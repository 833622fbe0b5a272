// Pasted text in the 2.2 edition as scenes: on every screen that reads keys
// a paste of the characters that act as keys there (">" is F4, "<" F2,
// ";" F1, "Q" PgDn, an Enter ...) does nothing at all, and in Find's field
// it is typed text, what follows an Enter in it dropped.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

// Every character that is a key of some screen: the viewer's F4 (">"), F2
// ("<"), F1 (";"), F6 ("@"), F9 ("C"), F10 ("D"), PgDn ("Q"), PgUp ("I"),
// Find ("f"), the printing questions' answers ("C", "P", "H"), a
// highlight list's Enter, and a blank that a pause takes as a key.
const std::string command_paste = "x > y; a < b\nQ@CDIfF PHc\t";

// A document with colon titles, long enough to page.
std::string titled_document() {
    return ":First\r\n" + numbered_lines(40) + ":Second\r\n" + numbered_lines(40, "More ");
}

TEST(UtilPaste, IsNoKeyOnAnyScreen) {
    struct {
        const char* name;
        void (*open)(Scene&);
        bool animated;  // the screen moves by itself: only its kind is compared
    } cases[] = {
        {"the page", [](Scene&) {}, false},
        {"help", [](Scene& scene) { scene.key(ext(scan_f1)); }, false},
        {"about", [](Scene& scene) { scene.key(ext(scan_f9)); }, false},
        {"the highlight list", [](Scene& scene) { scene.key(ext(scan_f10)); }, false},
        {"the mouse strip", [](Scene& scene) { scene.idle(1).move(10, 24).idle(2); }, false},
        {"the first printing question", [](Scene& scene) { scene.key(ext(scan_f4)); }, false},
        {"the second printing question", [](Scene& scene) { scene.key(ext(scan_f4)).enter(); }, false},
        {"the printing pause", [](Scene& scene) { scene.key(ext(scan_f4)).enter().type("P"); }, false},
        {"Find's answer after a match", [](Scene& scene) { scene.type("fLine 0002").enter(); }, false},
        {"Hit A Key", [](Scene& scene) { scene.idle(6 * ticks_per_minute + 100); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The same run without the paste is what the paste must leave.
        Scene scene = reading(titled_document()).arg("/touch RAN").key(ext(scan_down));
        test.open(scene);
        Scene unpasted = scene;
        auto expected = run(unpasted.snap("after"));
        auto result = run(scene.paste(command_paste).snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& after = result.at("after");
        if (test.animated) {
            EXPECT_NE(after.picture().find("Hit A Key"), std::string::npos) << after.picture();
        } else {
            EXPECT_TRUE(after.same_rows(expected.at("after"))) << after.picture();
            EXPECT_EQ(after.cursor_row, expected.at("after").cursor_row);
            EXPECT_EQ(after.cursor_col, expected.at("after").cursor_col);
        }
        EXPECT_TRUE(result.commands.empty()) << "no shell command ran";
        EXPECT_TRUE(result.builtins.empty()) << "no shell started";
        EXPECT_EQ(result.printed, expected.printed) << "nothing more printed";
    }
}

TEST(UtilPaste, IsTypedTextInFindsField) {
    // The paste typed, then Enter typed: the same search as typing it.
    auto typed = run(reading(titled_document()).type("fore 0003").enter().snap("found"));
    auto pasted = run(reading(titled_document()).type("f").paste("ore 0003").enter().snap("found"));
    ASSERT_EQ(pasted.end, "waiting");
    EXPECT_TRUE(pasted.at("found").same_rows(typed.at("found"))) << pasted.at("found").picture();

    // An Enter in the paste searches; what follows it is no answer and no
    // key of the page: the search waits for the reader's answer.
    auto cut = run(reading(titled_document()).arg("/touch RAN").type("f").paste("ore 0003\n> <;Q").snap("found"));
    ASSERT_EQ(cut.end, "waiting");
    EXPECT_TRUE(cut.at("found").same_rows(typed.at("found"))) << cut.at("found").picture();
    EXPECT_TRUE(cut.commands.empty());
    EXPECT_TRUE(cut.printer_jobs.empty());

    // Help over the field takes no paste; back in the field a paste is typed.
    auto help = run(reading(titled_document())
                        .type("fore")
                        .key(ext(scan_f1))
                        .snap("help")
                        .paste(command_paste)
                        .snap("help after")
                        .key(ext(scan_down))
                        .paste(" 0003")
                        .enter()
                        .snap("found"));
    ASSERT_EQ(help.end, "waiting");
    EXPECT_TRUE(help.at("help after").same_rows(help.at("help")));
    EXPECT_TRUE(help.at("found").same_rows(typed.at("found"))) << help.at("found").picture();
}

}  // namespace
