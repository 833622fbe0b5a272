// UTF-8 documents in each reader: shown in the PC character set (accents,
// box drawing, shades, today's punctuation as the nearest PC character,
// substitutes for what the set lacks, marks joined), found by Find with a
// typed accented letter or the key that types the punctuation shown
// (tomely-util: ASCII text, marked where it shows), printed as its own
// characters; and every
// other document (PC text, Latin-1, UTF-8 broken further on, or any document
// with LEXIVANT_CHARSET=cp437) shown byte for byte as before.
#include <gtest/gtest.h>

#include <string>

#include "input/pc_keys.h"
#include "tests/harness/harness.h"

namespace {

// A UTF-8 document with a byte-order mark, each line ending in CR LF. Line 5
// holds the word of the second find.
const std::string utf8_document =
    "\xEF\xBB\xBF"
    "Caf\xC3\xA9 menu\r\n"
    " \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 box \xE2\x96\x91\r\n"
    " na\xC3\xAFve \xE2\x82\xAC 5 \xE4\xB8\xAD\r\n"
    " e\xCC\x81t\xC3\xA9\r\n"
    " plain ascii\r\n"
    " the caf\xC3\xA9 is open\r\n";

// The same lines as the PC character set shows them.
const char* const shown_lines[] = {
    "Caf\x82 menu", " \xDA\xC4\xBF box \xB0", " na\x8Bve \xFE 5 \xFE",
    " \x82t\x82",   " plain ascii",           " the caf\x82 is open",
};

// The keys of a Find for "caf" and an e acute (82h, as a UTF-8 terminal
// gives it).
Scene& find_cafe(Scene& scene) {
    return scene.type("fcaf").key(plain(0x82)).enter();
}

struct ProgramCase {
    const char* program;
    uint8_t mark;  // the attribute of the found-text mark
};

constexpr ProgramCase programs[] = {{"lexivant", 0x08}, {"lexivant-util", 0x07}, {"tomely-util", 0x07}};

// Every reader shows documents so, tomely-util too (its Find takes ASCII
// characters only).
constexpr const char* readers[] = {"lexivant", "lexivant-util", "tomely-util"};

// The editions, which keep the document on disk.
constexpr const char* editions[] = {"lexivant-util", "tomely-util"};

TEST(Utf8Documents, ShownInThePcCharacterSet) {
    for (const char* program : readers) {
        SCOPED_TRACE(program);
        Scene scene = Scene(program).file("DOC.TXT", utf8_document).arg("DOC.TXT");
        scene.snap("loaded").key(ext(scan_down)).key(ext(scan_up)).snap("repainted").esc();
        SceneResult result = run(scene);
        for (const char* snap : {"loaded", "repainted"}) {
            const Screen& screen = result.at(snap);
            for (int row = 0; row < 6; row++)
                EXPECT_EQ(screen.shown(row, 1), shown_lines[row]) << snap << " row " << row;
        }
    }
}

TEST(Utf8Documents, FindTypedAccentedWord) {
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.program);
        Scene scene = Scene(program.program).file("DOC.TXT", utf8_document).arg("DOC.TXT");
        find_cafe(scene).snap("first").enter().snap("second").esc();
        SceneResult result = run(scene);
        // "Caf\x82" on line 0 in columns 1-4, then " the caf\x82" on line 5 in
        // columns 6-9: the mark covers the four characters shown.
        const Screen& first = result.at("first");
        EXPECT_EQ(first.shown(0, 1), shown_lines[0]);
        const Screen& second = result.at("second");
        EXPECT_EQ(second.shown(0, 1), shown_lines[5]);
        for (int column = 0; column < 12; column++) {
            bool in_first = column >= 1 && column <= 4;
            bool in_second = column >= 6 && column <= 9;
            EXPECT_EQ(first.attr(column, 0) == program.mark, in_first) << "first match, column " << column;
            EXPECT_EQ(second.attr(column, 0) == program.mark, in_second) << "second match, column " << column;
        }
    }
}

// Today's punctuation, which the PC set lacks, and the nearest PC
// characters that show it.
const std::string punctuation_document =
    "Today\r\n"
    "It\xE2\x80\x99s \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 a dash\xE2\x80\xA6\r\n"
    "see \xE2\x80\x90h or \xE2\x88\x92x \xE2\x80\xA2 item\xC2\xA0\xE2\x80\x93\xE2\x80\x89\xE2\x80\x98"
    "a\xE2\x80\x99\r\n"
    "\xE2\x84\xA2 \xE2\x82\xAC\r\n";

const char* const punctuation_shown[] = {
    "Today",
    "It's \"quoted\" - a dash.",
    "see -h or -x \x07 item\xFF- 'a'",
    "\xFE \xFE",
};

TEST(Utf8Documents, PunctuationShownAsTheNearestPcCharacter) {
    for (const char* program : readers) {
        SCOPED_TRACE(program);
        Scene scene = Scene(program).file("DOC.TXT", punctuation_document).arg("DOC.TXT");
        scene.snap("loaded").key(ext(scan_down)).key(ext(scan_up)).snap("repainted").esc();
        SceneResult result = run(scene);
        for (const char* snap : {"loaded", "repainted"}) {
            const Screen& screen = result.at(snap);
            for (int row = 0; row < 4; row++)
                EXPECT_EQ(screen.shown(row, 1), punctuation_shown[row]) << snap << " row " << row;
        }
    }
}

TEST(Utf8Documents, FindTypedPunctuationWhereItShows) {
    // The key that types what the screen shows finds the typographic
    // character there; the mark covers the cells shown.
    struct {
        const char* name;
        const char* typed;  // after "f"
        int line;           // the document line shown at the top
        int first, last;    // the marked columns
    } cases[] = {
        {"apostrophe", "t's", 1, 2, 4},
        {"quotation mark", "\"quoted\"", 1, 6, 13},
        {"ellipsis as a full stop", "dash.", 1, 19, 23},
        {"minus as a hyphen", "-x", 2, 11, 12},
        {"dash as a hyphen", "-", 1, 15, 15},
    };
    for (const ProgramCase& program : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program.program) + ": " + c.name);
            Scene scene = Scene(program.program).file("DOC.TXT", punctuation_document).arg("DOC.TXT");
            scene.type(std::string("f") + c.typed).enter().snap("found").esc();
            SceneResult result = run(scene);
            const Screen& found = result.at("found");
            EXPECT_EQ(found.shown(0, 1), punctuation_shown[c.line]);
            for (int column = 0; column < 40; column++)
                EXPECT_EQ(found.attr(column, 0) == program.mark, column >= c.first && column <= c.last)
                    << "column " << column;
        }
    }
}

TEST(Utf8Documents, FindTypedLetterWhereAMarkComposesIt) {
    // Line 3 spells its first e acute as an e and a combining acute: Find
    // matches the 82h the line shows, in every reader.
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.program);
        Scene scene = Scene(program.program).file("DOC.TXT", utf8_document).arg("DOC.TXT");
        scene.type("f").key(plain(0x82)).type("t").enter().snap("found").esc();
        SceneResult result = run(scene);
        const Screen& found = result.at("found");
        EXPECT_EQ(found.shown(0, 1), shown_lines[3]);
        for (int column = 0; column < 12; column++)
            EXPECT_EQ(found.attr(column, 0) == program.mark, column >= 2 && column <= 3) << "column " << column;
    }
}

TEST(Utf8Documents, OtherDocumentsShownByteForByte) {
    struct {
        const char* name;
        std::string document;
        std::string setting;  // an env item, or ""
        std::string first_row;
    } cases[] = {
        // (Two high bytes at its very start would make the editions take it
        // for a program.)
        {"PC box drawing", "=\xC9\xCD\xBB caf\x82\r\n", "", "=\xC9\xCD\xBB caf\x82"},
        {"Latin-1", "caf\xE9 na\xEFve\r\n", "", "caf\xE9 na\xEFve"},
        {"UTF-8 broken further on", "caf\xC3\xA9\r\n" + std::string(30, 'x') + "\r\nend \xE9\r\n", "", "caf\xC3\xA9"},
        {"UTF-8 read as PC text by the setting", "caf\xC3\xA9\r\n", "env LEXIVANT_CHARSET=cp437", "caf\xC3\xA9"},
        {"Latin-1 read as UTF-8 by the setting", "caf\xE9 ok\r\n", "env LEXIVANT_CHARSET=utf-8", "caf\xFE ok"},
    };
    for (const char* program : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.name);
            Scene scene = Scene(program).file("DOC.TXT", c.document).arg("DOC.TXT");
            if (!c.setting.empty())
                scene.with(c.setting);
            scene.key(ext(scan_down)).key(ext(scan_up)).snap("page").esc();
            SceneResult result = run(scene);
            EXPECT_EQ(result.at("page").shown(0, 1), c.first_row);
        }
    }
}

TEST(Utf8Documents, FoundAsciiTextIsMarkedWhereItShows) {
    // tomely-util's Find takes ASCII characters (a blank as Right moves over
    // it): the mark of "is open" stands where the line shows it, behind the
    // translated e acute.
    Scene scene = Scene("tomely-util").file("DOC.TXT", utf8_document).arg("DOC.TXT");
    scene.type("fis").key(ext(scan_right)).type("open").enter().snap("found").esc().esc();
    SceneResult result = run(scene);
    const Screen& found = result.at("found");
    EXPECT_EQ(found.shown(0, 1), shown_lines[5]);
    for (int column = 0; column < 20; column++)
        EXPECT_EQ(found.attr(column, 0) == 0x07, column >= 11 && column <= 17) << "column " << column;
}

TEST(Utf8Documents, EditionCutsCharactersNotBytes) {
    // 80 letters and an e acute are 81 characters: one display line, the
    // e acute whole (79 of them on the page); the line goes on after it.
    std::string document = std::string(80, 'x') + "\xC3\xA9 tail\r\nnext \xC3\xA9\r\n";
    SceneResult result = run(Scene("lexivant-util").file("DOC.TXT", document).arg("DOC.TXT").snap("loaded").esc());
    const Screen& screen = result.at("loaded");
    EXPECT_EQ(screen.shown(0, 1), std::string(79, 'x'));
    EXPECT_EQ(screen.shown(1, 1), " tail");
    EXPECT_EQ(screen.shown(2, 1), "next \x82");
}

TEST(Utf8Documents, EditionTakesUtf8TextForNoProgram) {
    // Two high bytes at the start make a file a DOS program to the edition,
    // unless they start a UTF-8 character of a document that may be UTF-8.
    struct {
        const char* name;
        std::string document;
        std::string setting;
        bool shown;
    } cases[] = {
        {"capital with umlaut",
         "\xC3\x9C"
         "ber\r\n",
         "", true},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "Title\r\n",
         "", true},
        {"read as PC text by the setting",
         "\xC3\x9C"
         "ber\r\n",
         "env LEXIVANT_CHARSET=cp437", false},
        {"two high bytes that start no character", "\xE9\xE9 text\r\n", "", false},
        {"MZ", "MZ\x90\x00", "", false},
    };
    for (const char* program : editions) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.name);
            Scene scene = Scene(program).file("DOC.TXT", c.document).arg("DOC.TXT");
            if (!c.setting.empty())
                scene.with(c.setting);
            SceneResult result = run(scene.snap("loaded").esc());
            EXPECT_EQ(result.snaps.count("loaded") == 1, c.shown);
        }
    }
}

// A UTF-8 document prints as its own characters in any locale, in the
// lines the screen shows (line ends and other control bytes as blanks,
// padded to 78 characters); a PC document's bytes leave as they are, or as
// their glyphs' UTF-8 in a UTF-8 locale.
TEST(Utf8Documents, EditionPrintsWhatItShows) {
    // lexivant-util asks what and how to print; tomely-util prints at once.
    struct {
        const char* program;
        const char* answers;
    } programs[] = {{"lexivant-util", "oc"}, {"tomely-util", ""}};
    // Each printed line of utf8_document: its bytes and the characters
    // they show (the byte-order mark none, e and its mark one).
    struct {
        std::string bytes;
        size_t characters;
    } lines[] = {
        {"\xEF\xBB\xBF"
         "Caf\xC3\xA9 menu  ",
         11},
        {" \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 box \xE2\x96\x91  ", 12},
        {" na\xC3\xAFve \xE2\x82\xAC 5 \xE4\xB8\xAD  ", 14},
        {" e\xCC\x81t\xC3\xA9  ", 6},
        {" plain ascii  ", 14},
        {" the caf\xC3\xA9 is open  ", 19},
    };
    std::string expected;
    for (const auto& line : lines)
        expected += line.bytes + std::string(78 - line.characters, ' ') + "\r\n";
    for (const auto& program : programs) {
        for (const char* locale : {"utf-8", "C"}) {
            SCOPED_TRACE(std::string(program.program) + " in locale " + locale);
            Scene scene = Scene(program.program).file("DOC.TXT", utf8_document).arg("DOC.TXT");
            scene.with(std::string("locale ") + locale).key(ext(scan_f4)).type(program.answers).esc();
            SceneResult result = run(scene);
            EXPECT_EQ(result.printed.substr(0, expected.size()), expected);
        }
        SCOPED_TRACE(std::string(program.program) + ", a PC document");
        Scene scene = Scene(program.program).file("DOC.TXT", "Caf\x82 \xB0\r\n").arg("DOC.TXT");
        SceneResult pc_text = run(scene.with("locale C").key(ext(scan_f4)).type(program.answers).esc());
        EXPECT_EQ(pc_text.printed.substr(0, 8), "Caf\x82 \xB0  ");
        scene = Scene(program.program).file("DOC.TXT", "Caf\x82 \xB0\r\n").arg("DOC.TXT");
        SceneResult glyphs = run(scene.with("locale utf-8").key(ext(scan_f4)).type(program.answers).esc());
        EXPECT_EQ(glyphs.printed.substr(0, 11), "Caf\xC3\xA9 \xE2\x96\x91  ");
    }
}

}  // namespace

namespace {

// A Russian document: only line 5 holds "Урок 1.2"; line 2 holds " 1.2"
// after other letters, the match a field without the Cyrillic letters
// would find.
const std::string russian_document =
    "\xD0\x92\xD0\xB2\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5\n"  // Введение
    " text\n"
    " \xD1\x81\xD0\xBC. 1.2 and more\n"  // см. 1.2
    " Ond\xC5\x99"
    "ej Nov\xC3\xBD\n"  // Ondřej Nový
    " more text\n"
    " \xD0\xA3\xD1\x80\xD0\xBE\xD0\xBA 1.2 here\n"  // Урок 1.2
    " end\n";

TEST(Utf8Documents, FindKeepsTypedCharactersOutsideThePcSet) {
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.program);
        bool tomely = std::string(program.program) == "tomely-util";
        Scene scene = Scene(program.program).file("DOC.TXT", russian_document).arg("DOC.TXT");
        scene.type("f").type_utf8("\xD0\xA3\xD1\x80\xD0\xBE\xD0\xBA");  // Урок
        if (tomely)
            scene.key(ext(scan_right)).type("1.2");  // its field takes no blank: Right moves over one
        else
            scene.type(" 1.2");
        scene.snap("typed").enter().snap("found").esc().esc();
        SceneResult result = run(scene);
        EXPECT_EQ(result.at("typed").shown(24, 6, 14), "\xFE\xFE\xFE\xFE 1.2") << "every letter stands in the field";
        const Screen& found = result.at("found");
        EXPECT_EQ(found.shown(0, 1), " \xFE\xFE\xFE\xFE 1.2 here") << found.picture();
        for (int column = 1; column <= 10; column++)
            EXPECT_EQ(found.attr(column, 0) == program.mark, column >= 2 && column <= 9) << "column " << column;
    }
}

TEST(Utf8Documents, FindMatchesTheBaseLetterShown) {
    // A typed r with caron is the r the page shows, and so is a typed r.
    for (const ProgramCase& program : programs) {
        for (const char* typed : {"Ond\xC5\x99"
                                  "ej",
                                  "Ondrej"}) {
            SCOPED_TRACE(std::string(program.program) + ", " + typed);
            Scene scene = Scene(program.program).file("DOC.TXT", russian_document).arg("DOC.TXT");
            scene.type("f").type_utf8(typed).enter().snap("found").esc().esc();
            SceneResult result = run(scene);
            EXPECT_EQ(result.at("found").shown(0, 1), " Ondrej Novy");
        }
    }
}

}  // namespace

namespace {

// A UTF-16 text of two lines, as a program of another system saves it.
std::string utf16_of(const std::string& ascii_and_e_acute, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii_and_e_acute) {
        unsigned char unit = c == '@' ? 0xE9 : static_cast<unsigned char>(c);  // @ stands for an e acute
        out += big_endian ? std::string(1, '\0') + static_cast<char>(unit)
                          : std::string(1, static_cast<char>(unit)) + '\0';
    }
    return out;
}

TEST(Utf8Documents, Utf16TextsAreReadConverted) {
    for (const char* program : readers) {
        for (bool big_endian : {false, true}) {
            for (bool piped : {false, true}) {
                SCOPED_TRACE(std::string(program) + (big_endian ? ", big-endian" : ", little-endian") +
                             (piped ? ", piped" : ", a file"));
                std::string document = utf16_of("Caf@ menu\r\n second line\r\n", big_endian);
                Scene scene(program);
                if (piped)
                    scene.piped(document);
                else
                    scene.file("WIN.TXT", document).arg("WIN.TXT");
                scene.snap("loaded").key(ext(scan_down)).key(ext(scan_up)).snap("repainted");
                scene.type("fsecond").enter().snap("found").esc().esc();
                SceneResult result = run(scene);
                for (const char* snap : {"loaded", "repainted"}) {
                    EXPECT_EQ(result.at(snap).shown(0, 1), "Caf\x82 menu") << snap << "\n" << result.at(snap).picture();
                    EXPECT_EQ(result.at(snap).shown(1, 1), " second line") << snap;
                }
                EXPECT_EQ(result.at("found").shown(0, 1), " second line") << "Find searches the text";
            }
        }
    }
}

TEST(Utf8Documents, Utf16WithoutAMarkStaysAsItIs) {
    // Without its mark a UTF-16 text is bytes like any other: its zero
    // bytes show as blanks in the editions; lexivant stores a line up to
    // its first zero byte.
    std::string document = std::string("H\0i\0\r\0\n\0", 8);
    SceneResult result = run(Scene("lexivant-util").file("RAW.TXT", document).arg("RAW.TXT").snap("loaded").esc());
    EXPECT_EQ(result.at("loaded").shown(0, 1), "H i");
}

TEST(Utf8Documents, FilesThatTellNoSizeAreReadToTheirEnd) {
    // A file of /proc reports size 0 and has text: it is read as a pipe is.
    for (const char* program : readers) {
        SCOPED_TRACE(program);
        SceneResult result = run(Scene(program).arg("/proc/version").snap("loaded").esc());
        EXPECT_EQ(result.at("loaded").shown(0, 1).substr(0, 13), "Linux version") << result.at("loaded").picture();
        EXPECT_EQ(result.end, "exit 0");
    }
}

}  // namespace

namespace {

TEST(Utf8Documents, FullReaderKeepsPiecesOf127Characters) {
    // 130 e acutes (260 bytes) and a line end: a piece of 127 characters,
    // then the other 3, never a character cut in two.
    std::string line;
    for (int i = 0; i < 130; i++)
        line += "\xC3\xA9";
    SceneResult result =
        run(Scene("lexivant").file("DOC.TXT", line + "\r\nnext\r\n").arg("DOC.TXT").snap("loaded").esc());
    const Screen& loaded = result.at("loaded");
    EXPECT_EQ(loaded.shown(0, 1), std::string(79, '\x82'));
    EXPECT_EQ(loaded.shown(1, 1), std::string(3, '\x82'));
    EXPECT_EQ(loaded.shown(2, 1), "next");
}

}  // namespace
