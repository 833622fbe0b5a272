// The code page 437 tables: the glyphs shown for video memory, their UTF-8
// form, the ASCII stand-ins and the way back from typed characters.
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Decodes one UTF-8 character of 1 to 3 bytes (all the table needs); -1 when malformed.
long decode_utf8(const char* bytes, int length) {
    // Plain char may be signed, and then every byte from 80h up would be negative and pass the
    // ASCII test below.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    if (length == 1 && b[0] < 0x80)
        return b[0];
    // A first byte of C0h or C1h would encode a character below 80h in two bytes, so the form must
    // start at C2h.
    if (length == 2 && (b[0] & 0xE0) == 0xC0 && (b[1] & 0xC0) == 0x80 && b[0] >= 0xC2)
        return ((b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    // After E0h the second byte must be at least A0h, or the character would have fitted in two
    // bytes. For E2 96 88 the parts are 2000h, 580h and 8, together 2588h.
    if (length == 3 && (b[0] & 0xF0) == 0xE0 && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80 &&
        (b[0] > 0xE0 || b[1] >= 0xA0))
        return ((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    return -1;
}

TEST(Cp437Test, GlyphsOfTheBytesThatMatter) {
    // Both 00h and FFh show as a space, so the table cannot be turned round for every byte.
    struct {
        uint8_t ch;
        uint32_t code_point;
        const char* what;
    } cases[] = {
        {0x00, 0x0020, "00h shows blank"},
        {0x01, 0x263A, "smiling face"},
        {0x02, 0x263B, "dark smiling face (scroll bar pointer)"},
        {0x18, 0x2191, "arrow up"},
        {0x19, 0x2193, "arrow down"},
        {0x1E, 0x25B2, "triangle up"},
        {0x1F, 0x25BC, "triangle down"},
        {0x2A, 0x002A, "asterisk is ASCII"},
        {0x7F, 0x2302, "house"},
        {0x82, 0x00E9, "e acute"},
        {0xB0, 0x2591, "light shade"},
        {0xB3, 0x2502, "light vertical"},
        {0xC4, 0x2500, "light horizontal"},
        {0xC9, 0x2554, "double down and right"},
        {0xDB, 0x2588, "full block"},
        {0xE1, 0x00DF, "sharp s"},
        {0xFE, 0x25A0, "black square"},
        {0xFF, 0x0020, "no-break space shows blank"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(cp437_to_unicode[test.ch], test.code_point) << test.what;
}

TEST(Cp437Test, Utf8FormOfEveryByteIsItsGlyph) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. The
    // length is asserted before decoding, so the decoder reads only bytes that were written.
    for (int ch = 0; ch < 256; ch++) {
        char out[4] = {};
        int length = cp437_utf8(static_cast<uint8_t>(ch), out);
        ASSERT_GE(length, 1) << ch;
        ASSERT_LE(length, 3) << ch;
        EXPECT_EQ(decode_utf8(out, length), static_cast<long>(cp437_to_unicode[ch])) << "byte " << ch;
    }
    // The loop above compares the function with the table through this file's own decoder; this
    // fixes the actual bytes of one character independently of both.
    char out[4] = {};
    ASSERT_EQ(cp437_utf8(0xDB, out), 3);
    EXPECT_EQ(std::string(out, 3), "\xe2\x96\x88");
}

TEST(Cp437Test, GraphicsBytesRoundTrip) {
    // The range leaves out FFh, whose glyph is an ordinary space and would come back as 20h, and
    // the codes below 20h, whose glyphs come back as the substitute FEh.
    for (int ch = 0x80; ch <= 0xFE; ch++)
        EXPECT_EQ(pc_code_typed(cp437_to_unicode[ch]), ch) << "byte " << ch;
}

// A typed character is never lost: it gives the code the screen shows for
// it, the substitute where that would be a control key.
TEST(Cp437Test, TypedCharacters) {
    // The expected value is an int so that -1, no character at all, stays distinct from FFh, the
    // no-break space. Typing differs from showing a document here: U+263A is shown as 01h, but
    // typed it gives FEh.
    struct {
        uint32_t code_point;
        int expected;
        const char* what;
    } cases[] = {
        {'A', 'A', "printable ASCII is itself"},
        {' ', ' ', "space"},
        {'~', '~', "tilde"},
        {0x0A, -1, "control codes are no typed character"},
        {0x7F, -1, "delete"},
        {0x00A0, 0xFF, "no-break space"},
        {0x00FC, 0x81, "u diaeresis"},
        {0x2500, 0xC4, "box drawing"},
        {0x0159, 'r', "r with caron: its base letter, as a document shows it"},
        {0xFF21, 'A', "full-width A"},
        {0x0423, 0xFE, "a Cyrillic letter: the substitute"},
        {0x20AC, 0xFE, "euro sign: the substitute"},
        {0x1F600, 0xFE, "outside the plane: the substitute"},
        {0x263A, 0xFE, "a control-code glyph would be a control key: the substitute"},
        {0x2191, 0xFE, "arrow up glyph"},
        {0x2302, 0xFE, "house glyph: 7Fh would be Backspace"},
        {0x0301, -1, "a combining mark typed alone"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(pc_code_typed(test.code_point), test.expected) << test.what;
}

TEST(Cp437Test, AsciiStandIns) {
    // Stops at 7Eh, because 7Fh is the house glyph and not a printable ASCII character.
    for (int ch = 0x20; ch < 0x7F; ch++)
        EXPECT_EQ(cp437_to_ascii[ch], ch) << "byte " << ch;
    struct {
        uint8_t ch;
        char expected;
        const char* what;
    } cases[] = {
        {0x00, ' ', "00h blank"},         {0xFF, ' ', "FFh blank"},       {0x18, '^', "arrow up"},
        {0x19, 'v', "arrow down"},        {0x1A, '>', "arrow right"},     {0x1B, '<', "arrow left"},
        {0xB3, '|', "vertical"},          {0xBA, '|', "double vertical"}, {0xC4, '-', "horizontal"},
        {0xCD, '-', "double horizontal"}, {0xDA, '+', "corner"},          {0xC5, '+', "cross"},
        {0xB0, ':', "light shade"},       {0xDB, '#', "full block"},      {0x82, 'e', "e acute"},
        {0x8E, 'A', "A diaeresis"},       {0xA4, 'n', "n tilde"},         {0x01, '?', "smiling face"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(cp437_to_ascii[test.ch], test.expected) << test.what;
    for (int ch = 0; ch < 256; ch++)
        EXPECT_TRUE(cp437_to_ascii[ch] >= 0x20 && cp437_to_ascii[ch] < 0x7F) << "byte " << ch;
}

}  // namespace
