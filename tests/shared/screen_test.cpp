// The screen primitives, the name test and the line number texts, run
// directly on the scripted machine's video memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/harness/video_memory_reading.h"

namespace {

// The arguments run start column, end column, row, text, attribute, fill. "Title" takes columns 10
// to 14, column 15 gets 00h, and the fill covers 16 to 29, as the end column 30 is exclusive.
TEST(PutText, TitleThenBlankThenFill) {
    fresh_screen();
    char title[] = "Title";
    put_text(10, 30, 3, title, 0x1F, 0xC4);
    EXPECT_EQ(chars(3, 10, 15), "Title");
    EXPECT_EQ(ch(15, 3), 0x00) << "the cell just past the text holds 00h";
    for (int c = 16; c < 30; c++)
        EXPECT_EQ(ch(c, 3), 0xC4) << "column " << c;
    EXPECT_EQ(ch(30, 3), ' ') << "the end column is not written";
    EXPECT_EQ(ch(9, 3), ' ');
    // The attribute covers all 20 cells, the 00h cell and the fill included.
    for (int c = 10; c < 30; c++)
        EXPECT_EQ(attr(c, 3), 0x1F);
}

TEST(PutText, ControlCharacterCutsTheCallersText) {
    fresh_screen();
    // An array and not a literal, because put_text writes a terminator into the text it is given.
    char text[] = "abc\tdef";
    put_text(0, 10, 0, text, 0x70, ' ');
    EXPECT_EQ(chars(0, 0, 3), "abc");
    EXPECT_EQ(ch(3, 0), 0x00);
    EXPECT_EQ(chars(0, 4, 10), "      ");
    EXPECT_EQ(strlen(text), 3u) << "the caller's text is cut at the tab";
}

// As signed chars these bytes are negative, so a signed test for characters below blank would
// wrongly cut the text at its first byte.
TEST(PutText, FillZeroAndHighBytes) {
    fresh_screen();
    char text[] = "\xDB\xB0";
    put_text(0, 5, 1, text, 0x0E, 0);
    EXPECT_EQ(ch(0, 1), 0xDB) << "80h-FFh are ordinary characters";
    EXPECT_EQ(ch(1, 1), 0xB0);
    for (int c = 2; c < 5; c++)
        EXPECT_EQ(ch(c, 1), 0x00);
    EXPECT_EQ(attr(4, 1), 0x0E);
}

// Start 5 with end 5, then start 6 with end 4: put_text must return before it looks for control
// characters, or the 01h would cut the text to length 1.
TEST(PutText, NothingWhenTheEndIsNotGreater) {
    fresh_screen();
    char text[] = "a\x01z";
    put_text(5, 5, 2, text, 0x70, 'x');
    put_text(6, 4, 2, text, 0x70, 'x');
    EXPECT_EQ(chars(2, 0, 10), std::string(10, ' '));
    EXPECT_EQ(attr(5, 2), 0x07);
    EXPECT_EQ(strlen(text), 3u) << "the text is left unchanged";
}

// The third argument is an end and not a count: cells 1 and 2 are blanked and cell 3 keeps its
// 7078h, attribute 70h in the high byte and 'x' (78h) in the low.
TEST(FillCells, BlanksWithTheAttribute) {
    fresh_screen();
    char text[] = "xxxxx";
    put_text(0, 5, 0, text, 0x70, 0);
    fill_cells(0x1E, 1, 3);
    EXPECT_EQ(video_base[0], 0x7078);
    EXPECT_EQ(video_base[1], 0x1E20);
    EXPECT_EQ(video_base[2], 0x1E20);
    EXPECT_EQ(video_base[3], 0x7078);
}

TEST(SaveScreen, OneBufferTheLastSaveWins) {
    fresh_screen();
    put_char(0, 0, 'A', 0x70);
    save_screen();
    put_char(0, 0, 'B', 0x70);
    save_screen();
    put_char(0, 0, 'C', 0x70);
    restore_screen();
    EXPECT_EQ(ch(0, 0), 'B');
}

TEST(DetectVideo, MonochromeForcesTheFrameColour) {
    // Set before the call, as detect_video takes the frame colour from the scheme.
    colour_scheme.frame_colour = 0x4E;
    detect_video();
    if (is_monochrome)
        EXPECT_EQ(frame_colour, 0x0A);
    else
        EXPECT_EQ(frame_colour, 0x4E) << "the colour adapter keeps the frame colour";
    EXPECT_EQ(bios_get_video_mode(), is_monochrome ? 7 : 3);
}

// No dot is needed, so "NOTEXE" matches; a name under three characters never does, and a trailing
// blank counts as a character.
TEST(HasExtension, LastThreeCharactersInAnyCase) {
    struct {
        const char* name;
        const char* extension;
        uint16_t expected;
    } cases[] = {
        {"GAME.EXE", "EXE", 1}, {"game.exe", "EXE", 1},  {"Game.ExE", "EXE", 1}, {"READ.COM", "COM", 1},
        {"x.cmo", "CMO", 1},    {"NOTEXE", "EXE", 1},    {"EXE", "EXE", 1},      {"XE", "EXE", 0},
        {"", "EXE", 0},         {"GAME.EXE ", "EXE", 0}, {"DOC.TXT", "EXE", 0},  {"file.ex\xC9", "EXE", 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(has_extension(test.extension, test.name), test.expected) << test.name;
}

// One call fills both texts. A sixth digit is dropped from the left, so 123456 shows as 23456.
TEST(FormatLineNumber, FiveLowestDigitsZeroFilled) {
    struct {
        int32_t n;
        const char* label;
        const char* count;
    } cases[] = {{0, "LIN#00000", " 00000"},
                 {434, "LIN#00434", " 00434"},
                 {10000, "LIN#10000", " 10000"},
                 {32767, "LIN#32767", " 32767"},
                 {123456, "LIN#23456", " 23456"}};
    for (const auto& test : cases) {
        format_line_number(test.n);
        EXPECT_STREQ(line_label, test.label);
        EXPECT_STREQ(count_text, test.count);
    }
}

}  // namespace
