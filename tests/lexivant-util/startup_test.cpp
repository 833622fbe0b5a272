// The 2.2 edition's start-up as whole runs: the default document, the names
// and files it refuses with their messages, and the shell command taken
// from the second argument.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"
#include "tests/lexivant-util/lexivant_util_reading.h"

namespace {

using namespace lexivant_util;

TEST(UtilRefusal, MessagesOnAClearedScreen) {
    struct {
        const char* name;
        Scene scene;
        // "No File!" appears only when there is no argument and nothing named LEXIVANT.TXT. A
        // directory of that name does count as found and then fails to load. For names, the last
        // three letters decide, in any case and with or without a dot.
        const char* message;
    } cases[] = {
        {"no argument and no default document", Scene("lexivant-util"), "No File!"},
        {"a batch file in small letters", reading("text\r\n", "run.bat"), "Can't Load: "},
        {"BAT", reading("text\r\n", "RUN.BAT"), "Can't Load: "},
        {"EXE", reading("text\r\n", "X.EXE"), "Can't Load: "},
        {"com in small letters", reading("text\r\n", "x.com"), "Can't Load: "},
        {"CMO in mixed case", reading("text\r\n", "a.cMo"), "Can't Load: "},
        {"an extension without a dot", reading("text\r\n", "LOOKSLIKEBAT"), "Can't Load: "},
        {"a file that does not exist", Scene("lexivant-util").arg("MISSING.TXT"), "Can't Load: "},
        {"a directory", Scene("lexivant-util").dir("SUB").arg("SUB"), "Can't Load: "},
        {"a directory named as the default document", Scene("lexivant-util").dir("LEXIVANT.TXT"), "Can't Load: "},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        expect_fatal_message(run(test.scene), test.message);
    }
}

TEST(UtilStartUp, DefaultDocument) {
    auto result = run(Scene("lexivant-util").file("LEXIVANT.TXT", ":Guide\r\ntext\r\n").snap("first"));
    const Screen& first = result.at("first");
    // Columns 26 to 43: "File= " and the twelve characters of the name.
    EXPECT_EQ(first.text(24, 26, 44), "File= LEXIVANT.TXT");
    // The title's colon is shown as a blank, hence the blank in front.
    EXPECT_EQ(row_text(first, 0), " Guide");
    EXPECT_TRUE(result.commands.empty());
}

TEST(UtilStartUp, TheSecondArgumentIsTheShellCommand) {
    // Its first character, whatever it is, becomes a blank.
    struct {
        const char* name;
        // Given after the document name, so it is the program's second argument; the third,
        // "ignored", must not end up in the command.
        std::string argument;
        std::string command;
    } cases[] = {
        {"a slash and a program", "/prog", " prog"},
        {"a dash and a program", "-prog", " prog"},
        {"the program alone loses its first letter", "prog", " rog"},
        {"a command of several words", "/make check", " make check"},
        {"an empty argument gives an empty command", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto result = run(reading("text\r\n").arg(test.argument).arg("ignored").key(ext(scan_f2)));
        // Holds for the empty argument too: it still counts as a shell command, so F2 passes on an
        // empty command and does not open the DOS shell.
        ASSERT_EQ(result.commands.size(), 1u);
        EXPECT_EQ(result.commands[0], test.command);
    }
}

TEST(UtilStartUp, TheWidestNameIsCutAtTheLineCounter) {
    std::string name = "A_VERY_LONG_DOCUMENT_NAME.TXT";
    // ENTER makes the status line be written again; until then the line counter is not on it.
    auto result = run(reading("text\r\n", name).key(plain(key_enter)).snap("status"));
    const Screen& status = result.at("status");
    // "File= " takes columns 26 to 31, which leaves 21 columns before the counter at 53. Of the 29
    // characters, "A_VERY_LONG_DOCUMENT_" remains.
    EXPECT_EQ(status.text(24, 32, 53), name.substr(0, 21));
    EXPECT_EQ(status.text(24, 53, 62), "LIN#00000");
}

}  // namespace
