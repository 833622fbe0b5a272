// The about screens' credit rows, read from the screen: what they say of the
// licence agrees with LICENSE (MIT: selling and giving away alone are
// allowed), and the place they send reports of faults to is the one
// address the project has, the maintainers' of debian/control, which
// README names too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/harness.h"

namespace {

// The whole file of the source tree.
std::string source_file(const std::string& name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The address between <> on the Maintainer line of debian/control.
std::string maintainers_address() {
    std::string control = source_file("debian/control");
    size_t line = control.find("\nMaintainer:");
    if (line == std::string::npos)
        return "";
    size_t open = control.find('<', line);
    size_t close = control.find('>', open);
    size_t end = control.find('\n', line + 1);
    if (open == std::string::npos || close == std::string::npos || close > end)
        return "";
    return control.substr(open + 1, close - open - 1);
}

TEST(AboutCredits, LicenceAndTheMaintainersAddress) {
    std::string address = maintainers_address();
    ASSERT_NE(address.find('@'), std::string::npos) << "debian/control names the maintainers' address";
    EXPECT_NE(source_file("README.md").find(address), std::string::npos) << "README names " << address;
    EXPECT_NE(source_file("LICENSE").find("MIT License"), std::string::npos);

    for (const char* program : {"lexivant", "lexivant-util"}) {
        SCOPED_TRACE(program);
        SceneResult result = run(Scene(program)
                                     .file("DOC.TXT", "a line\r\n")
                                     .arg("DOC.TXT")
                                     .key(ext(scan_f9))
                                     .snap("about")
                                     .key(plain(key_blank))
                                     .esc());
        const Screen& about = result.at("about");
        ASSERT_EQ(about.text(0, 4, 19), "ABOUT LEXIVANT:") << about.picture();
        std::string rows;
        for (int row = 2; row < 22; row++) {
            rows += about.shown(row, 5, 74) + "\n";
            EXPECT_TRUE(about.ch(73, row) == ' ' || about.ch(73, row) == 0)
                << "row " << row << " reaches the frame, so its end is cut:\n"
                << about.picture();
        }
        EXPECT_NE(rows.find(address), std::string::npos) << rows;
        EXPECT_NE(rows.find("MIT licence"), std::string::npos) << rows;
        EXPECT_NE(rows.find("sell"), std::string::npos) << "the licence lets anyone sell it:\n" << rows;
        EXPECT_EQ(rows.find("charged"), std::string::npos) << "the licence forbids no charge:\n" << rows;
    }
}

}  // namespace
