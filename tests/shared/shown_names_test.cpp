// Names of today on every reader's status line: in a UTF-8 locale a UTF-8
// document name shows in the PC character set, a control byte as the PC's
// glyph of its code (names that differ only there look different), and a
// name that is not UTF-8, or any name in another locale, byte for byte
// (the scene's command line holds no line feed: the picker's tests show
// one);
// tomely-util's message for a document it cannot load shows the name so
// too.
#include <gtest/gtest.h>

#include <string>

#include "input/pc_keys.h"
#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"

namespace {

// Where each reader writes the document name on row 24.
struct NameField {
    const char* program;
    int first;
    int end;
};

constexpr NameField fields[] = {{"lexivant", 0, 52}, {"lexivant-util", 32, 53}, {"tomely-util", 40, 53}};

TEST(ShownNames, StatusLineOfEveryReader) {
    struct {
        const char* locale;
        const char* name;
        const char* shown;
    } cases[] = {
        {"utf-8", "caf\xC3\xA9.txt", "caf\x82.txt"},
        {"utf-8", "cafe\xCC\x81.txt", "caf\x82.txt"},
        {"utf-8",
         "new\x01"
         "A.txt",
         "new\x01"
         "A.txt"},
        {"utf-8", "esc\x1B[31m.txt", "esc\x1B[31m.txt"},
        {"utf-8", "tab\there", "tab\x09here"},
        {"utf-8", "caf\xE9.txt", "caf\xE9.txt"},
        {"c", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"c",
         "new\x02"
         "B.txt",
         "new\x02"
         "B.txt"},
    };
    for (const NameField& field : fields) {
        for (const auto& test : cases) {
            SCOPED_TRACE(std::string(field.program) + ", locale " + test.locale + ", " + test.shown);
            Scene scene = Scene(field.program).with(std::string("locale ") + test.locale);
            scene.file(test.name, "a line\r\n").arg(test.name);
            scene.snap("loaded").key(ext(scan_down)).snap("stepped").esc();
            SceneResult result = run(scene);
            std::string shown = test.shown;
            for (const char* snap : {"loaded", "stepped"})
                EXPECT_EQ(result.at(snap).text(24, field.first, field.first + static_cast<int>(shown.size())), shown)
                    << snap << "\n"
                    << result.at(snap).picture();
        }
    }
}

TEST(ShownNames, TomelyUtilCannotLoadMessage) {
    // Chosen from the viewer, a CMO file is refused with its name, shown as
    // the status line shows it. Its first byte is negative: it sorts first.
    Scene scene = Scene("tomely-util").with("locale utf-8").file("A.TXT", "x\r\n").arg("A.TXT");
    scene.file("\xC3\xA9t\xC3\xA9\n.CMO", "y\r\n").key(ext(scan_f3)).enter();
    expect_fatal_message(run(scene), "Can't Load: \x82t\x82\x0A.CMO");
}

}  // namespace
