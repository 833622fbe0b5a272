// A document's character set: which documents count as UTF-8 (and what the
// LEXIVANT_CHARSET setting does to that), how each kind of character is
// shown in the PC character set, and the reading of a document one
// character at a time that the full reader's loader uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/sim_state.h"
#include "reader/charset.h"
#include "reader/reader.h"

namespace {

// The environment of the program under test is the scene's; these unit
// tests set it directly.
void set_charset_setting(const char* value) {
    // The list is made on the first call and reused afterwards. Clearing it drops every other
    // variable as well, so the program under test sees either this one setting or, for a null
    // value, an empty environment.
    if (!sim_environment)
        sim_environment = new std::vector<std::string>;
    sim_environment->clear();
    if (value)
        sim_environment->push_back(std::string("LEXIVANT_CHARSET=") + value);
}

// Runs a whole document through the two steps the tests need: a zeroed Utf8Check gathers what the
// bytes show, then decide_charset turns it into a character set. The result also depends on the
// LEXIVANT_CHARSET entry left in the simulated environment, so a test has to put that in a known
// state before calling this.
uint16_t charset_of(const std::string& bytes) {
    Utf8Check check{};
    utf8_check(&check, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return decide_charset(check);
}

// A document counts as UTF-8 only when it holds at least one multibyte sequence and not one bad
// byte anywhere. Pure ASCII therefore stays with the PC set, a single FFh after 5000 good bytes
// turns the whole document back, and E2 94 at the very end fails because its third byte never
// comes. The binary case passes its length of 7, since its first byte is a NUL that would
// otherwise end the string at once.
TEST(DocumentCharset, WhichDocumentsAreUtf8) {
    struct {
        const char* name;
        std::string bytes;
        uint16_t expected;
    } cases[] = {
        {"ASCII only", "plain text\r\nand more\r\n", charset_pc},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         charset_utf8},
        {"UTF-8 without one", "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80\n", charset_utf8},
        {"a byte-order mark and ASCII",
         "\xEF\xBB\xBF"
         "plain\n",
         charset_utf8},
        {"four-byte sequence", "smile \xF0\x9F\x98\x80\n", charset_utf8},
        {"PC box drawing", "\xC9\xCD\xCD\xBB\r\n\xBA  \xBA\r\n\xC8\xCD\xCD\xBC\r\n", charset_pc},
        {"Latin-1 accents", "caf\xE9 na\xEFve\n", charset_pc},
        {"overlong form", "\xC0\xAF", charset_pc},
        {"surrogate", "\xED\xA0\x80", charset_pc},
        {"above U+10FFFF", "\xF4\x90\x80\x80", charset_pc},
        {"continuation without a start", "ok \x80 no", charset_pc},
        {"cut at the end of the document", "caf\xC3\xA9 \xE2\x94", charset_pc},
        {"valid, then one bad byte far on", "caf\xC3\xA9 " + std::string(5000, 'x') + "\xFF", charset_pc},
        {"binary junk", std::string("\x00\x01\xFE\xFF\x7F\x80\x90", 7), charset_pc},
    };
    // The expected values hold only with no setting in force, so an entry left by another test has
    // to go first.
    set_charset_setting(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(charset_of(c.bytes), c.expected) << c.name;
}

// Each forced setting is paired with bytes that the check alone would judge the other way: "cp437"
// with valid UTF-8, "utf-8" with a lone E9h, "UTF-8" in capitals with plain ASCII. An unknown
// value behaves like "auto" and leaves the decision to the bytes.
TEST(DocumentCharset, TheSettingOverridesTheCheck) {
    struct {
        const char* setting;
        std::string bytes;
        uint16_t expected;
    } cases[] = {
        {"cp437", "caf\xC3\xA9\n", charset_pc}, {"utf-8", "caf\xE9\n", charset_utf8},
        {"UTF-8", "plain\n", charset_utf8},     {"auto", "caf\xC3\xA9\n", charset_utf8},
        {"auto", "caf\xE9\n", charset_pc},      {"anything else", "caf\xC3\xA9\n", charset_utf8},
    };
    for (const auto& c : cases) {
        set_charset_setting(c.setting);
        EXPECT_EQ(charset_of(c.bytes), c.expected) << c.setting << " on " << c.bytes;
    }
    // The environment outlives this test, so the last value tried is taken out before others run.
    set_charset_setting(nullptr);
}

TEST(DocumentCharset, TheCheckTakesTheDocumentInPieces) {
    // The editions check the bytes as they index them; a sequence may fall
    // across two reads.
    const std::string text = "na\xC3\xAFve \xE2\x94\x80 \xF0\x9F\x98\x80 end";
    // Both ends are included, so the first or the second call also gets an empty piece, which must
    // change nothing. The text has sequences of two, three and four bytes; a split at 3, for
    // example, leaves C3 in the first piece and AF in the second, and the count still owed has to
    // be carried over in the same Utf8Check.
    for (size_t split = 0; split <= text.size(); split++) {
        Utf8Check check{};
        utf8_check(&check, reinterpret_cast<const unsigned char*>(text.data()), split);
        utf8_check(&check, reinterpret_cast<const unsigned char*>(text.data()) + split, text.size() - split);
        // A pending count of 0 shows that the last sequence was completed, not merely that no bad
        // byte was met.
        EXPECT_TRUE(check.multibyte && !check.invalid && check.pending == 0) << "split at " << split;
    }
}

// Translates a text with room to spare. The extra byte keeps the buffer from being empty, even for
// an empty text.
std::string translated(const std::string& utf8) {
    std::string out(utf8.size() + 1, '\0');
    size_t count = translate_utf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(),
                                  reinterpret_cast<unsigned char*>(&out[0]), out.size());
    // The count returned is that of the whole translation, even where less was stored, so cutting
    // to it gives the right string only because the buffer is at least as long as the result. Each
    // text tested here shrinks or keeps its length.
    out.resize(count);
    return out;
}

// FEh, the black square, stands for what cannot be shown. A cut sequence such as E2 94 gives one
// square, while stray continuation bytes give one square each. A broken sequence gives up only its
// own bytes: in C3 followed by "(", the bracket is still shown. Marks and joiners take no cell,
// whether or not they combine with the character before them.
TEST(DocumentCharset, EachKindOfCharacterAsShown) {
    struct {
        const char* name;
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"ASCII", "Plain 123", "Plain 123"},
        {"accented letter", "caf\xC3\xA9", "caf\x82"},
        {"umlaut and capital", "\xC3\xBC\xC3\x9C", "\x81\x9A"},
        {"pound and half", "\xC2\xA3\xC2\xBD", "\x9C\xAB"},
        {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},
        {"block shades", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88", "\xB0\xB1\xB2\xDB"},
        {"Greek letters", "\xCE\xB1\xCF\x80\xCE\xA3", "\xE0\xE3\xE4"},
        {"mathematical signs", "\xE2\x88\x9E\xE2\x89\xA4\xC2\xB7", "\xEC\xF3\xFA"},
        {"no-break space and house sign", "\xC2\xA0\xE2\x8C\x82", "\xFF\x7F"},
        {"a character the set lacks",
         "\xE2\x82\xAC"
         "5",
         "\xFE"
         "5"},
        {"a character the set shows among its control-code glyphs", "\xE2\x98\xBA\xE2\x86\x92\xC2\xA7", "\x01\x1A\x15"},
        {"combining mark, precomposed", "cafe\xCC\x81", "caf\x82"},
        {"combining mark the set cannot compose", "x\xCC\x81y", "xy"},
        {"two marks: the first composes", "e\xCC\x81\xCC\x88", "\x82"},
        {"wide character", "\xE4\xB8\xAD\xE6\x96\x87", "\xFE\xFE"},
        {"emoji", "\xF0\x9F\x98\x80!", "\xFE!"},
        {"emoji joined with a zero-width joiner", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xFE\xFE"},
        {"emoji with a variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xFE"},
        {"control bytes stay", "a\tb\r\n", "a\tb\r\n"},
        {"byte-order mark takes no cell", "\xEF\xBB\xBFHi", "Hi"},
        {"sequence cut at the end", "ab\xE2\x94", "ab\xFE"},
        {"continuation bytes at the start",
         "\x94\x80"
         "ab",
         "\xFE\xFE"
         "ab"},
        {"broken sequence", "a\xC3(b", "a\xFE(b"},
        {"today's punctuation", "It\xE2\x80\x99s \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 a dash\xE2\x80\xA6",
         "It's \"quoted\" - a dash."},
        {"a zero-width joiner among punctuation takes no cell",
         "a\xE2\x80\x8D\xE2\x80\x99"
         "b",
         "a'b"},
        {"a mark after a quote is dropped", "\xE2\x80\x99\xCC\x81x", "'x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translated(c.utf8), c.shown) << c.name;
}

// The UTF-8 form of one character.
std::string utf8_of(uint32_t code_point) {
    // Covers code points up to FFFFh, in one to three bytes; a larger one would need a fourth
    // byte, which is not made here.
    std::string out;
    // The limits 80h and 800h pick the shortest form, which matters because a longer form of the
    // same character counts as malformed UTF-8.
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        // Five bits go into the first byte and six into the second: U+00AB gives C0h + 2 = C2h,
        // then 80h + 2Bh = ABh.
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        // Four, six and six bits: U+2019 gives E2h from its top digit 2, then 80h because the
        // middle bits are zero, then 80h + 19h = 99h.
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

TEST(DocumentCharset, TypographicCharactersAsTheNearestPcCharacter) {
    struct {
        const char* what;
        std::vector<uint32_t> code_points;
        uint8_t code;
    } cases[] = {
        {"apostrophes and primes", {0x2019, 0x2018, 0x201B, 0x2032, 0x02BC, 0x00B4}, '\''},
        {"quotation marks", {0x201C, 0x201D, 0x201E, 0x201F, 0x2033}, '"'},
        {"low single quote", {0x201A}, ','},
        {"left single angle quote", {0x2039}, '<'},
        {"right single angle quote", {0x203A}, '>'},
        {"left angle quote the set has", {0x00AB}, 0xAE},
        {"right angle quote the set has", {0x00BB}, 0xAF},
        {"hyphens, minus and dashes", {0x2010, 0x2011, 0x2012, 0x2212, 0x2013, 0x2014, 0x2015, 0x00AD, 0x2043}, '-'},
        {"ellipsis", {0x2026}, '.'},
        {"bullet, as the PC's bullet among its control-code glyphs", {0x2022}, 0x07},
        {"bullet operator the set has", {0x2219}, 0xF9},
        {"hyphenation point, as the middle dot the set has", {0x2027, 0x00B7}, 0xFA},
        {"white bullet", {0x25E6}, 'o'},
        {"no-break spaces, as the PC's no-break space", {0x00A0, 0x2007, 0x202F}, 0xFF},
        {"other spaces", {0x2002, 0x2003, 0x2009, 0x200A, 0x205F, 0x3000}, ' '},
        {"slashes", {0x2044, 0x2215}, '/'},
        {"multiplication sign", {0x00D7}, 'x'},
        {"division sign the set has", {0x00F7}, 0xF6},
        {"per mille", {0x2030}, '%'},
        {"double vertical line", {0x2016}, 0xBA},
        {"less or equal, which the set has", {0x2264}, 0xF3},
        {"greater or equal, which the set has", {0x2265}, 0xF2},
        {"small tilde", {0x02DC}, '~'},
        {"no near form: the square stays", {0x2122, 0x00A9, 0x00AE, 0x20AC, 0x2020, 0x2260}, 0xFE},
    };
    for (const auto& c : cases) {
        // Each character is tried alone and then between two letters, so that a form taking more
        // than one cell, or swallowing a neighbour, is caught as well as a wrong code.
        for (uint32_t code_point : c.code_points) {
            SCOPED_TRACE(testing::Message() << c.what << ": U+" << std::hex << code_point);
            std::string utf8 = utf8_of(code_point);
            EXPECT_EQ(translated(utf8), std::string(1, static_cast<char>(c.code)));
            EXPECT_EQ(translated("a" + utf8 + "b"), std::string("a") + static_cast<char>(c.code) + "b");
        }
    }
}

// Letters the set lacks show as the PC form of their base letter, by the
// decompositions of the Unicode data; letters of scripts the set does not
// have show as the square.
TEST(DocumentCharset, LettersTheSetLacksShowAsTheirBaseLetter) {
    // A letter loses only what the PC set cannot show. In the Czech line the i with acute stays as
    // A1h while the y with acute becomes a plain y. The Vietnamese e with circumflex and dot below
    // keeps its circumflex as 88h. With marks written apart, a dot below that cannot compose is
    // passed over and the circumflex after it still joins the a, giving 83h.
    struct {
        const char* what;
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"Czech",
         "Ond\xC5\x99"
         "ej Nov\xC3\xBD, P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88",
         "Ondrej Novy, Pr\xA1lis zlutoucky kun"},
        {"Polish, with the letters a decomposition does not take apart",
         "\xC5\x81\xC3\xB3\x64\xC5\xBA, Wroc\xC5\x82\x61w, g\xC4\x99\xC5\x9Bl\xC4\x85",
         "L\xA2"
         "dz, Wroclaw, gesla"},
        {"Turkish",
         "\xC4\xB0stanbul, \xC4\xB1\xC4\x9F"
         "d\xC4\xB1r, \xC5\x9E"
         "i\xC5\x9Fli, \xC3\x87"
         "a\xC4\x9Flayan",
         "Istanbul, igdir, Sisli, \x80"
         "aglayan"},
        {"Romanian and Croatian",
         "Timi\xC8\x99oara, \xC4\x90ur\xC4\x91"
         "a",
         "Timisoara, Durda"},
        {"Vietnamese: the marks the set has stay", "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t, H\xC3\xA0 N\xE1\xBB\x99i",
         "Ti\x88ng Vi\x88t, H\x85 N\x93i"},
        {"full-width forms", "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\x91\xEF\xBC\x83", "AB1#"},
        {"Greek: the letters the set has, with their accents taken off",
         "\xCE\xB1\xCE\xAC \xCE\xA3\xCF\x83 \xCE\xA9\xE2\x84\xA6 \xCE\xBC\xCE\xB2 \xCE\xB3",
         "\xE0\xE0 \xE4\xE5 \xEA\xEA \xE6\xE1 \xFE"},
        {"Cyrillic as the square", "\xD0\xA3\xD1\x80\xD0\xBE\xD0\xBA 1.2", "\xFE\xFE\xFE\xFE 1.2"},
        {"a letter and its marks written apart",
         "e\xCC\x8C"
         "e\xCC\x81"
         "a\xCC\xA3\xCC\x82",
         "e\x82\x83"},
        {"a symbol with a mark is no letter: a not-equal sign stays the square", "\xE2\x89\xA0", "\xFE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translated(c.utf8), c.shown) << c.what;
}

// The characters the PC set shows among its control codes' glyphs show as
// those glyphs; the bracket pieces and angle brackets of man pages as the
// nearest PC character.
TEST(DocumentCharset, ControlCodeGlyphsAndTheNearestForms) {
    struct {
        uint32_t code_point;
        uint8_t code;
    } cases[] = {
        {0x263A, 0x01}, {0x263B, 0x02}, {0x2665, 0x03}, {0x2666, 0x04}, {0x2663, 0x05}, {0x2660, 0x06}, {0x2022, 0x07},
        {0x266A, 0x0D}, {0x266B, 0x0E}, {0x263C, 0x0F}, {0x25BA, 0x10}, {0x25C4, 0x11}, {0x2195, 0x12}, {0x203C, 0x13},
        {0x00B6, 0x14}, {0x00A7, 0x15}, {0x2191, 0x18}, {0x2193, 0x19}, {0x2192, 0x1A}, {0x2190, 0x1B}, {0x2194, 0x1D},
        {0x25B2, 0x1E}, {0x25BC, 0x1F}, {0x2302, 0x7F}, {0x23AA, 0xB3}, {0x239C, 0xB3}, {0x239F, 0xB3}, {0x27E8, '<'},
        {0x27E9, '>'},  {0x2329, '<'},  {0x232A, '>'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.code_point);
        EXPECT_EQ(translated(utf8_of(c.code_point)), std::string(1, static_cast<char>(c.code)));
        unsigned char shown[4];
        // The tab is a control byte of the document and has to come out as a blank, while the
        // glyph before it may have a code that is itself a control code, such as 0Dh for U+266A.
        // Blanking must therefore go by the source byte, not by the translated code. Three cells
        // are expected, which fit the room of four.
        std::string text = "a" + utf8_of(c.code_point) + "\t";
        size_t count = translate_text(charset_utf8, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                      shown, sizeof shown, controls_as_blanks);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), count),
                  std::string("a") + static_cast<char>(c.code) + " ")
            << "a glyph stays where the file's control bytes are blanks";
    }
}

// Latin-1 documents through the same table: a letter the set has as its
// glyph, one it lacks as its base letter, Windows-1252's punctuation.
TEST(DocumentCharset, Latin1DocumentsShowTheirLetters) {
    // Every byte here is one character, so bytes that would open or break a UTF-8 sequence are
    // plain letters or signs. E4h has a PC form, 84h; C0h and F5h fall back to A and o; 93h and
    // 94h become straight quotes; 80h, the euro sign, becomes the square; 95h becomes the bullet
    // glyph 07h, which stays although the tab after it turns into a blank.
    const std::string latin1 = "abw\xE4rts \xC0 \xF5 \x93quoted\x94 \x80 \x95\t";
    unsigned char shown[64];
    size_t count = translate_text(charset_latin1, reinterpret_cast<const unsigned char*>(latin1.data()), latin1.size(),
                                  shown, sizeof shown, controls_as_blanks);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), count), "abw\x84rts A o \"quoted\" \xFE \x07 ");
}

TEST(DocumentCharset, TranslationStopsStoringAtTheRoomGiven) {
    const std::string utf8 = "caf\xC3\xA9 au lait";
    unsigned char out[4] = {};
    // The 13 bytes make 12 characters, and 12 is returned though only four fit. A caller can thus
    // learn the full length, but must not take the result as the number of codes stored.
    EXPECT_EQ(translate_utf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), out, 4), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "caf\x82");
}

// Everything a reader gives, read from a file of the bytes.
struct ReadBack {
    std::string codes;
    // Kept for its translated and broken values after reading; its file is already closed by the
    // time read_all returns.
    DocumentReader reader;
};

ReadBack read_all(const std::string& bytes, uint16_t charset) {
    ReadBack result{};
    result.reader.file = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), result.reader.file);
    // Brings the stream back to the first byte, and the C library also requires such a
    // repositioning between writing and reading the same stream.
    rewind(result.reader.file);
    result.reader.charset = charset;
    // The result is held in an int so that code FFh, the no-break space, is not mistaken for the
    // end of the file.
    for (int c; (c = document_read_character(&result.reader)) != EOF;)
        result.codes += static_cast<char>(c);
    fclose(result.reader.file);
    return result;
}

TEST(DocumentCharset, ReaderGivesWhatTheTranslationShows) {
    // The last two fields are flags, not counts: the second case translates two characters and
    // still expects 1. They part the undecided reader from the fixed one. Undecided, a bad byte
    // after a translation is given raw and sets broken; with the set fixed as UTF-8, the same kind
    // of byte becomes the square FEh and leaves both flags at 0.
    struct {
        const char* name;
        std::string bytes;
        uint16_t charset;
        std::string codes;
        uint16_t translated, broken;
    } cases[] = {
        {"PC text as it is", "caf\xC3\xA9\n", charset_pc, "caf\xC3\xA9\n", 0, 0},
        {"UTF-8 translated",
         "\xEF\xBB\xBF"
         "cafe\xCC\x81 \xE2\x94\x80\n",
         charset_utf8, "caf\x82 \xC4\n", 1, 0},
        {"undecided: ASCII stays", "plain\n", charset_auto, "plain\n", 0, 0},
        {"undecided: UTF-8 translated", "caf\xC3\xA9\n", charset_auto, "caf\x82\n", 1, 0},
        {"undecided: Latin-1 stays as it is", "caf\xE9\n", charset_auto, "caf\xE9\n", 0, 0},
        {"undecided: broken after a translation", "\xC3\xA9 \xE9", charset_auto, "\x82 \xE9", 1, 1},
        {"UTF-8 with a broken sequence", "a\xE9z", charset_utf8, "a\xFEz", 0, 0},
        {"a cut sequence at the end", "ab\xE2\x94", charset_utf8, "ab\xFE", 0, 0},
    };
    for (const auto& c : cases) {
        ReadBack result = read_all(c.bytes, c.charset);
        EXPECT_EQ(result.codes, c.codes) << c.name;
        EXPECT_EQ(result.reader.translated, c.translated) << c.name;
        EXPECT_EQ(result.reader.broken, c.broken) << c.name;
    }
}

TEST(DocumentCharset, LinesOfPunctuationGiveWhatCharactersGive) {
    // The full reader's loader reads lines, which take quick runs of
    // punctuation; a zero-width character or a mark after it takes the
    // full look.
    const std::string quoted = "It\xE2\x80\x99s \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 a dash\xE2\x80\xA6";
    // Zero-width characters and the mark vanish without ending the line or disturbing the
    // punctuation that follows them. In the last case 4093 letters put the three bytes of the
    // quote at offsets 4093 to 4095, so the sequence ends exactly with the 4096th byte.
    struct {
        const char* name;
        std::string bytes;
        std::string codes;
    } cases[] = {
        {"quotes, dash and ellipsis", quoted + "\n", "It's \"quoted\" - a dash.\n"},
        {"a run of them", "\xE2\x80\x9C\xE2\x80\x98\xE2\x80\xA2\xE2\x80\x93\xE2\x81\x84\xE2\x80\xAF.\n",
         "\"'\x07-/\xFF.\n"},
        {"a joiner after a quote", "x\xE2\x80\x99\xE2\x80\x8D\xE2\x80\x99\xE2\x81\xA0y\n", "x''y\n"},
        {"a mark after a dash", "\xE2\x80\x94\xCC\x81\xE2\x80\x94\n", "--\n"},
        {"the last byte of the block is cut",
         std::string(4093, 'a') + "\xE2\x80\x99"
                                  "b\n",
         std::string(4093, 'a') + "'b\n"},
    };
    for (const auto& c : cases) {
        FILE* file = tmpfile();
        fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        rewind(file);
        DocumentReader reader{};
        reader.file = file;
        reader.charset = charset_utf8;
        std::string codes;
        // Much shorter than the line of over 4000 letters, so that line arrives in several calls.
        // The pieces are joined by the length returned, and only a length of 0 ends the loop.
        char line[128];
        for (size_t got; (got = document_read_line(&reader, line, sizeof line)) > 0;)
            codes.append(line, got);
        fclose(file);
        EXPECT_EQ(codes, c.codes) << c.name;
        // The same bytes read one character at a time must agree, so the two ways of reading
        // cannot drift apart.
        EXPECT_EQ(read_all(c.bytes, charset_utf8).codes, c.codes) << c.name;
    }
}

}  // namespace

namespace {

// A UTF-16 text converted whole, and again one byte at a time.
std::string converted(const std::string& utf16, size_t piece) {
    // Carries what is unfinished between calls, such as half a unit or a high surrogate waiting
    // for its partner, so one object has to serve the whole text.
    Utf16Text text{};
    std::string out;
    // Sized for pieces of at most 64 bytes: the bound of 2 * 64 + 6 = 134 checked below fits in
    // 136. A larger piece would need a larger buffer, and a piece of 0 would never advance the
    // loop.
    unsigned char buffer[2 * 64 + 8];
    for (size_t at = 0; at < utf16.size(); at += piece) {
        size_t length = utf16.size() - at < piece ? utf16.size() - at : piece;
        size_t made = convert_utf16(&text, reinterpret_cast<const unsigned char*>(utf16.data()) + at, length, buffer);
        // The extra 6 allows for input held from earlier calls: the last byte of a surrogate pair,
        // passed alone, can release all four bytes of the character.
        EXPECT_LE(made, 2 * length + 6) << "the bound";
        out.append(reinterpret_cast<char*>(buffer), made);
    }
    // A call with no bytes marks the end of the text. It brings out whatever is still held, which
    // is where a lone surrogate or half a unit at the end becomes a replacement character.
    size_t made = convert_utf16(&text, nullptr, 0, buffer);
    out.append(reinterpret_cast<char*>(buffer), made);
    return out;
}

// The byte-order mark selects the order and comes out as the UTF-8 mark. The lengths are written
// out because the texts contain zero bytes. The pair D83Dh DE00h makes 10000h + (3Dh << 10) + 200h
// = U+1F600. A surrogate without its partner costs one replacement character, and the letter after
// it is kept.
TEST(Utf16Texts, ConvertedIntoUtf8) {
    const std::string mark_utf8 = "\xEF\xBB\xBF";
    const std::string replacement = "\xEF\xBF\xBD";
    struct {
        const char* name;
        std::string utf16;
        std::string utf8;
    } cases[] = {
        {"little-endian",
         std::string("\xFF\xFE"
                     "C\0a\0f\0\xE9\0\n\0",
                     12),
         mark_utf8 + "Caf\xC3\xA9\n"},
        {"big-endian", std::string("\xFE\xFF\0C\0a\0f\0\xE9\0\n", 12), mark_utf8 + "Caf\xC3\xA9\n"},
        {"a box and a Cyrillic letter", std::string("\xFF\xFE\x00\x25\x23\x04", 6), mark_utf8 + "\xE2\x94\x80\xD0\xA3"},
        {"a surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), mark_utf8 + "\xF0\x9F\x98\x80"},
        {"a high surrogate alone",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         mark_utf8 + replacement + "a"},
        {"a low surrogate alone",
         std::string("\xFF\xFE\x00\xDE"
                     "a\0",
                     6),
         mark_utf8 + replacement + "a"},
        {"a surrogate at the end", std::string("\xFF\xFE\x3D\xD8", 4), mark_utf8 + replacement},
        {"half a unit at the end",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         mark_utf8 + "a" + replacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converted(c.utf16, 64), c.utf8) << c.name;
        // Single bytes split every unit and every pair, so any state lost between calls would show
        // here and not with pieces of 64, which take each text whole.
        EXPECT_EQ(converted(c.utf16, 1), c.utf8) << c.name << ", a byte at a time";
    }
    EXPECT_TRUE(utf16_mark(0xFF, 0xFE));
    EXPECT_TRUE(utf16_mark(0xFE, 0xFF));
    // These are the first two bytes of the UTF-8 mark, which must not be taken for UTF-16.
    EXPECT_FALSE(utf16_mark(0xEF, 0xBB));
}

}  // namespace
