// Pasted text in the 1.4 edition as scenes: on every screen that reads keys
// a paste of the characters that act as keys there (">" is F4, "<" F2,
// "=" F3, ";" F1, "Q" PgDn, letters that jump in the picker, an Enter ...)
// does nothing at all, and in Find's field it is typed text, what follows
// an Enter in it dropped.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "tests/tomely-util/tomely_util_reading.h"

namespace {

using namespace tomely_util;

// Every character that is a key of some screen: the viewer's F4 (">"), F2
// ("<"), F3 ("="), F1 (";"), F6 ("@"), PgDn ("Q"), Find ("f"), letters and
// an Enter for the picker, a blank for PAUSE.
const std::string command_paste = "x > y; a < b = c\nQ@fFBD \t";

TEST(TomelyPaste, IsNoKeyOnAnyScreen) {
    struct {
        const char* name;
        bool picker;  // started without a document
        void (*open)(Scene&);
    } cases[] = {
        {"the page", false, [](Scene&) {}},
        {"the help box", false, [](Scene& scene) { scene.key(ext(scan_f1)); }},
        {"the mouse menu", false, [](Scene& scene) { scene.move(10, 23); }},
        {"the picker from F3", false, [](Scene& scene) { scene.key(ext(scan_f3)); }},
        {"Find's answer after a match", false, [](Scene& scene) { scene.type("fLine").enter(); }},
        {"the picker at start", true, [](Scene&) {}},
        {"PAUSE after a program file", true, [](Scene& scene) { scene.key(ext(scan_down)).enter(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The same run without the paste is what the paste must leave.
        Scene scene("tomely-util");
        scene.file("APPLE.TXT", "apple\r\n").file("BANANA.TXT", "banana\r\n").file("GAME.EXE", "MZ");
        scene.file("DOC.TXT", numbered_lines(200));
        if (!test.picker)
            scene.arg("DOC.TXT").arg("/touch RAN");
        test.open(scene);
        Scene unpasted = scene;
        auto expected = run(unpasted.snap("after"));
        auto result = run(scene.paste(command_paste).snap("after"));
        ASSERT_EQ(result.end, "waiting") << result.final.picture();
        const Screen& after = result.at("after");
        EXPECT_TRUE(after.same_rows(expected.at("after"))) << after.picture();
        EXPECT_EQ(after.cursor_row, expected.at("after").cursor_row);
        EXPECT_EQ(after.cursor_col, expected.at("after").cursor_col);
        EXPECT_EQ(result.commands, expected.commands) << "no shell program ran";
        EXPECT_EQ(result.builtins, expected.builtins) << "PAUSE took no pasted key";
        EXPECT_EQ(result.executed, expected.executed);
        EXPECT_TRUE(result.printed.empty()) << "nothing printed";
    }
}

TEST(TomelyPaste, DuringAPrintoutIsNoKeyThatStopsIt) {
    // A key during the printout stops it after its page; a paste does not.
    auto whole = run(reading(numbered_lines(200)).key(ext(scan_f4)).snap("after"));
    auto pasted = run(reading(numbered_lines(200)).key(ext(scan_f4)).paste(command_paste).snap("after"));
    ASSERT_EQ(pasted.end, "waiting");
    EXPECT_EQ(pasted.printed, whole.printed);
    EXPECT_TRUE(pasted.at("after").same_rows(whole.at("after")));
}

TEST(TomelyPaste, IsTypedTextInFindsField) {
    // The field takes no blank: the lines are words alone.
    std::string document = numbered_lines(200, "Word");
    auto typed = run(reading(document).type("fWord12").enter().snap("found"));
    auto pasted = run(reading(document).type("fW").paste("ord").type("1").paste("2").enter().snap("found"));
    ASSERT_EQ(pasted.end, "waiting");
    EXPECT_EQ(top_of(typed.at("found")), 11) << typed.at("found").picture();
    EXPECT_TRUE(pasted.at("found").same_rows(typed.at("found"))) << pasted.at("found").picture();

    // An Enter in the paste searches; what follows it is no answer (a key
    // would show the next match) and no key of the page.
    auto cut = run(reading(document).arg("/touch RAN").type("f").paste("Word12\n> < Q").snap("found"));
    ASSERT_EQ(cut.end, "waiting");
    EXPECT_TRUE(cut.at("found").same_rows(typed.at("found"))) << cut.at("found").picture();
    EXPECT_TRUE(cut.commands.empty());
    EXPECT_TRUE(cut.printed.empty());
}

}  // namespace
