// End-to-end tests of UTF-8 documents: each reader started on one in a
// tmux pane (a UTF-8 terminal) shows its characters as the PC character set
// has them, and finds an accented word typed as the terminal sends it.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// Accents, box drawing, a shade, a character the PC set lacks (the euro
// sign) and a wide one, each line ending in LF.
const std::string document =
    "\xEF\xBB\xBF"
    "Caf\xC3\xA9 menu\n"
    " \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 box \xE2\x96\x91\n"
    " price \xE2\x82\xAC 5 \xE4\xB8\xAD\n"
    " plain ascii\n"
    " the caf\xC3\xA9 is open\n";

class Utf8Document : public TmuxCase, public ::testing::WithParamInterface<const char*> {
protected:
    Utf8Document() : TmuxCase("utf8-e2e") {}

    void start() {
        write_file("DOC.TXT", document);
        open_pane("cd " + shell_quote(directory) + " && " + program_command(GetParam(), "DOC.TXT") + "; sleep 60", 80,
                  25);
        ASSERT_TRUE(wait_for([&] { return row(24).find("DOC.TXT") != std::string::npos; })) << whole_screen();
    }
};

TEST_P(Utf8Document, ShowsTheCharactersAndFindsAnAccentedWord) {
    start();
    EXPECT_EQ(row(0), " Caf\u00E9 menu");
    EXPECT_EQ(row(1), "  \u250C\u2500\u2510 box \u2591");
    EXPECT_EQ(row(2), "  price \u25A0 5 \u25A0") << "what the PC set lacks is one small square";
    // Find: f, "caf" and an e acute as the terminal sends it, ENTER; then
    // ENTER again for the second match.
    send_hex("66 63 61 66 c3 a9 0d");
    ASSERT_TRUE(wait_for([&] { return row(0) == " Caf\u00E9 menu"; })) << whole_screen();
    send_hex("0d");
    EXPECT_TRUE(wait_for([&] { return row(0) == "  the caf\u00E9 is open"; })) << whole_screen();
    send_hex("1b 1b");
}

INSTANTIATE_TEST_SUITE_P(Programs, Utf8Document, ::testing::Values("lexivant", "lexivant-util", "tomely-util"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

}  // namespace
