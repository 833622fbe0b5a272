// End-to-end tests of UTF-8 documents: each reader started on one in a
// tmux pane (a UTF-8 terminal) shows its characters as the PC character set
// has them, and finds an accented word typed as the terminal sends it; the
// editions print its own characters in every locale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// A case's name from its program's: lexivant_util for lexivant-util.
std::string program_case_name(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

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
                         program_case_name);

// The locale's character set, as the first of LC_ALL, LC_CTYPE and LANG
// that is set names it: the glyphs of the PC set go out as UTF-8 (the
// scroll bar's shades) where the name says UTF-8, installed or not, and as
// their nearest ASCII where it says another set or C.
class LocaleCharacterSet : public TmuxCase {
protected:
    LocaleCharacterSet() : TmuxCase("locale-e2e") {}
};

TEST_F(LocaleCharacterSet, TheFirstLocaleNameSetSaysIt) {
    struct {
        const char* environment;
        bool utf8;
    } cases[] = {
        {"LC_ALL= LC_CTYPE= LANG=xx_YY.UTF-8", true},
        {"LC_ALL= LC_CTYPE= LANG=C.utf8", true},
        {"LC_ALL=C LANG=C.UTF-8", false},
        {"LC_ALL= LC_CTYPE=C LANG=C.UTF-8", false},
        {"LC_ALL= LC_CTYPE= LANG=en_US.ISO-8859-1", false},
    };
    write_file("DOC.TXT", "one\ntwo\n");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.environment);
        open_pane("cd " + shell_quote(directory) + " && " + program_command("lexivant", "DOC.TXT", test.environment) +
                      "; sleep 60",
                  80, 25);
        ASSERT_TRUE(wait_for([&] { return row(24).find("DOC.TXT") != std::string::npos; })) << whole_screen();
        EXPECT_EQ(row(24).find("\xE2\x96\x91") != std::string::npos, test.utf8) << row(24);
        next_server();
    }
}

// An edition's printout of the UTF-8 document to a file: the document's
// own characters whatever the locale, padded to 78 characters; a PC
// document leaves as its bytes, or in a UTF-8 locale as its glyphs' UTF-8.
class Utf8Printout : public TmuxCase, public ::testing::WithParamInterface<const char*> {
protected:
    Utf8Printout() : TmuxCase("utf8-print-e2e") {}
};

TEST_P(Utf8Printout, TheDocumentsOwnCharactersInEveryLocale) {
    std::string program = GetParam();
    // lexivant-util asks what and how to print (ENTER, C); tomely-util prints at once.
    std::string print_keys = program == "lexivant-util" ? "1b 4f 53 0d 43" : "1b 4f 53";
    const std::string pc_document = "Caf\x82 \xB0\n";
    struct {
        const char* locale;
        const std::string* document;
        std::string first_line;  // the printout's first line, without its padding
        size_t characters;       // what that line shows
    } cases[] = {
        {"C.UTF-8", &document,
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9 menu ",
         10},
        {"C", &document,
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9 menu ",
         10},
        {"C", &pc_document, "Caf\x82 \xB0 ", 7},
        {"C.UTF-8", &pc_document, "Caf\xC3\xA9 \xE2\x96\x91 ", 7},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.locale) + (test.document == &document ? ", UTF-8 document" : ", PC document"));
        unlink(path("out.prn").c_str());
        write_file("DOC.TXT", *test.document);
        open_pane("cd " + shell_quote(directory) + " && " +
                      program_command(
                          program, "DOC.TXT",
                          std::string("LC_ALL=") + test.locale + " LEXIVANT_PRINTER=" + shell_quote(path("out.prn"))) +
                      "; sleep 60",
                  80, 25);
        ASSERT_TRUE(wait_for([&] { return row(24).find("DOC.TXT") != std::string::npos; })) << whole_screen();
        send_hex(print_keys);
        std::string expected = test.first_line + std::string(78 - test.characters, ' ') + "\r\n";
        ASSERT_TRUE(wait_for([&] { return read_file("out.prn").size() > expected.size(); }));
        EXPECT_EQ(read_file("out.prn").substr(0, expected.size()), expected);
        if (test.document == &document) {
            std::string printed = read_file("out.prn");
            EXPECT_NE(printed.find(" price \xE2\x82\xAC 5 \xE4\xB8\xAD "), std::string::npos)
                << "what the PC set lacks leaves as itself";
        }
        next_server();
    }
}

// Whether the bytes are UTF-8 throughout.
bool valid_utf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; k++)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

TEST_P(Utf8Printout, ACharacterAtTheCutLeavesWhole) {
    // A line whose character on the edition's cut is an e acute (the 81st
    // character of lexivant-util's display line, the 79th of tomely-util's
    // wrap): the printout is UTF-8 throughout, in the lines the screen
    // shows.
    std::string program = GetParam();
    std::string print_keys = program == "lexivant-util" ? "1b 4f 53 0d 43" : "1b 4f 53";
    size_t before = program == "lexivant-util" ? 80 : 78;
    write_file("DOC.TXT", std::string(before, 'x') +
                              "\xC3\xA9"
                              "tail\n");
    open_pane("cd " + shell_quote(directory) + " && " +
                  program_command(program, "DOC.TXT", "LEXIVANT_PRINTER=" + shell_quote(path("out.prn"))) +
                  "; sleep 60",
              80, 25);
    ASSERT_TRUE(wait_for([&] { return row(24).find("DOC.TXT") != std::string::npos; })) << whole_screen();
    EXPECT_EQ(row(1), " tail") << "the screen's second line";
    send_hex(print_keys);
    // The first line shows 79 or 81 characters, more than the 78 a printed
    // line is padded to.
    std::string expected = std::string(before, 'x') + "\xC3\xA9\r\n" + "tail" + std::string(74, ' ') + "\r\n";
    // The page's form feed, then the printout's own.
    ASSERT_TRUE(wait_for([&] { return read_file("out.prn").find("\f\f") != std::string::npos; }));
    std::string printed = read_file("out.prn");
    EXPECT_TRUE(valid_utf8(printed));
    EXPECT_EQ(printed.substr(0, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Editions, Utf8Printout, ::testing::Values("lexivant-util", "tomely-util"), program_case_name);

// A UTF-16 text with its mark, as programs of another system save it, in
// each reader; and a Latin-1 document with LEXIVANT_CHARSET=latin1.
class OtherEncodings : public TmuxCase, public ::testing::WithParamInterface<const char*> {
protected:
    OtherEncodings() : TmuxCase("encodings-e2e") {}

    void start(const std::string& name, const std::string& environment = "") {
        open_pane(
            "cd " + shell_quote(directory) + " && " + program_command(GetParam(), name, environment) + "; sleep 60", 80,
            25);
        ASSERT_TRUE(wait_for([&] { return row(24).find(name) != std::string::npos; })) << whole_screen();
    }
};

TEST_P(OtherEncodings, Utf16TextWithItsMark) {
    // "Ondřej Nový" and a box, UTF-16 little-endian with CR LF.
    const char16_t text[] = u"Ond\u0159ej Nov\u00FD \u2500\r\n second\r\n";
    std::string bytes = "\xFF\xFE";
    for (size_t i = 0; text[i]; i++) {
        bytes += static_cast<char>(text[i] & 0xFF);
        bytes += static_cast<char>(text[i] >> 8);
    }
    write_file("WIN.TXT", bytes);
    start("WIN.TXT");
    EXPECT_EQ(row(0), " Ondrej Novy \u2500") << whole_screen();
    EXPECT_EQ(row(1), "  second");
    send_hex("1b 1b");
}

TEST_P(OtherEncodings, Latin1WithItsSetting) {
    write_file("LATIN.TXT", "abw\xE4rts \xE9t\xE9 \x93quoted\x94\n");
    start("LATIN.TXT", "LEXIVANT_CHARSET=latin1");
    EXPECT_EQ(row(0), " abw\u00E4rts \u00E9t\u00E9 \"quoted\"") << whole_screen();
    send_hex("1b 1b");
    next_server();
    start("LATIN.TXT");
    EXPECT_EQ(row(0), " abw\u03A3rts \u0398t\u0398 \u00F4quoted\u00F6") << "without it, the bytes as PC text";
    send_hex("1b 1b");
}

TEST_P(OtherEncodings, FindWithCyrillicTyped) {
    // Урок typed as the terminal sends it: every letter stands in the field
    // as the square the page shows, and the search finds the line that
    // holds it, not an earlier " 1.2".
    write_file("RU.TXT",
               "\xD0\x92\xD0\xB2\xD0\xB5\xD0\xB4\n text\n \xD1\x81\xD0\xBC. 1.2\n \xD0\xA3\xD1\x80\xD0\xBE\xD0\xBA 1.2 "
               "here\n end\n");
    start("RU.TXT");
    std::string typed = "66 d0 a3 d1 80 d0 be d0 ba";
    typed += std::string(GetParam()) == "tomely-util" ? " 1b 5b 43" : " 20";  // tomely-util's field takes no blank
    send_hex(typed + " 31 2e 32");
    ASSERT_TRUE(wait_for([&] { return row(24).find("\u25A0\u25A0\u25A0\u25A0 1.2") != std::string::npos; }))
        << whole_screen();
    send_hex("0d");
    EXPECT_TRUE(wait_for([&] { return row(0) == "  \u25A0\u25A0\u25A0\u25A0 1.2 here"; })) << whole_screen();
    send_hex("1b 1b 1b");
}

INSTANTIATE_TEST_SUITE_P(Programs, OtherEncodings, ::testing::Values("lexivant", "lexivant-util", "tomely-util"),
                         program_case_name);

}  // namespace
