// The full reader's box and display-line formatter (draw_box, paint_attr,
// format_line), run directly on the scripted machine's video memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/harness/video_memory_reading.h"

namespace {

// Columns 1 to 3 are painted, both ends included, and cells 0 and 4 must keep 70h. A cell holds
// its colour in the high byte and its character in the low one, so 7065h becomes 0865h, still an
// e.
TEST(PaintAttr, KeepsCharactersAndZeroMeansShadow) {
    fresh_screen();
    char text[] = "hello";
    put_text(0, 5, 0, text, 0x70, 0);
    paint_attr(1, 3, 0, 0);
    EXPECT_EQ(video_base[0], 0x7068);
    EXPECT_EQ(video_base[1], 0x0865);
    EXPECT_EQ(video_base[3], 0x086C);
    EXPECT_EQ(video_base[4], 0x706F);
}

// The whole picture of a box, row by row, as characters and attributes.
struct BoxCase {
    const char* name;
    uint16_t top, height, left, right;
    // This is right + 4, but at most 79: 70 gives 74, while 76 and 77 would give 80 and 81.
    int right_shadow_end;  // last column of the right shadow (inclusive)
    bool bottom_shadow;
};

TEST(DrawBox, FrameInteriorAndShadows) {
    const BoxCase cases[] = {
        {"closing box", 7, 9, 10, 70, 74, true},
        {"right edge near the screen edge", 5, 3, 40, 77, 79, true},
        {"right edge at 76", 5, 3, 40, 76, 79, true},
        {"bottom at row 23 has no bottom shadow", 20, 3, 10, 30, 34, false},
    };
    for (const BoxCase& test : cases) {
        SCOPED_TRACE(test.name);
        fresh_screen();
        draw_box(test.top, test.height, test.left, test.right, "Box", 0x1E);
        // 'top', 'height' and 'left' describe the interior, while 'right' is the column of the
        // frame itself. Top 7 and height 9 give frame rows 6 and 16 around interior rows 7 to 15;
        // left 10 and right 70 give frame columns 9 and 70.
        int top = test.top - 1, bottom = test.top + test.height;
        EXPECT_EQ(ch(test.left - 1, top), 0xD6);
        EXPECT_EQ(ch(test.right, top), 0xB7);
        EXPECT_EQ(ch(test.left - 1, bottom), 0xD3);
        EXPECT_EQ(ch(test.right, bottom), 0xBD);
        EXPECT_EQ(chars(top, test.left, test.left + 3), "Box");
        EXPECT_EQ(ch(test.left + 3, top), 0x00);
        EXPECT_EQ(ch(test.left + 4, top), 0xC4);
        EXPECT_EQ(ch(test.right - 1, top), 0xC4);
        EXPECT_EQ(ch(test.left, bottom), 0xC4);
        EXPECT_EQ(ch(test.right - 1, bottom), 0xC4);
        // The 1Eh passed in colours the interior only; the frame and title have the frame colour,
        // 1Fh.
        EXPECT_EQ(attr(test.left, top), 0x1F);
        for (int row = test.top; row < bottom; row++) {
            EXPECT_EQ(ch(test.left - 1, row), 0xBA);
            EXPECT_EQ(ch(test.right, row), 0xBA);
            EXPECT_EQ(video_base[row * 80 + test.left], 0x1E20);
            EXPECT_EQ(video_base[row * 80 + test.right - 1], 0x1E20);
        }
        // Right shadow on the interior rows and the bottom edge, none on the top edge.
        for (int row = top; row <= bottom; row++)
            for (int c = test.right + 1; c < 80; c++) {
                bool shadowed = row > top && c <= test.right_shadow_end;
                EXPECT_EQ(attr(c, row), shadowed ? 0x08 : 0x07) << "row " << row << " column " << c;
                EXPECT_EQ(ch(c, row), ' ');
            }
        // Bottom shadow: from left + 1 through right + 4, clipped at 79.
        if (bottom + 1 < 25)
            for (int c = 0; c < 80; c++) {
                bool shadowed = test.bottom_shadow && c >= test.left + 1 && c <= test.right_shadow_end;
                EXPECT_EQ(attr(c, bottom + 1), shadowed ? 0x08 : 0x07) << "column " << c;
            }
        // With the bottom at row 23 this row would be 25, past the end of the screen, so it is not
        // read.
        if (bottom + 2 < 25) {
            for (int c = 0; c < 80; c++)
                EXPECT_EQ(video_base[(bottom + 2) * 80 + c], 0x0720) << "the next row is untouched";
        }
    }
}

TEST(DrawBox, LongTitleIsCutAtTheFrame) {
    fresh_screen();
    draw_box(5, 2, 10, 20, "A title far longer than the box", 0);
    // Ten columns lie between the frame's sides, so ten characters remain. A title that is cut
    // leaves no 0 byte, and the corner at column 20 stays whole.
    EXPECT_EQ(chars(4, 10, 20), "A title fa");
    EXPECT_EQ(ch(20, 4), 0xB7);
    EXPECT_EQ(attr(10, 5), 0x70) << "interior 0 means the text body colour";
}

// The two arguments add up to the index of the line: (1, 0) reads line_table[1] and (0, 2) reads
// line_table[2]. A sum of 3, equal to line_count, or of -1 lies outside the table and gives
// blanks.
TEST(FormatLine, BlanksForControlBytesAndPastTheEnd) {
    char first[] = "\tA\rB\n";
    char second[] = "x\x1Ay\x01\xE1";
    char third[200];
    memset(third, 'z', 199);
    third[199] = 0;
    line_table[0] = first;
    line_table[1] = second;
    line_table[2] = third;
    line_count = 3;

    format_line(0, 0);
    EXPECT_EQ(std::string(line_buffer, 6), " A B  ");
    // The buffer is filled up to 128 characters however short the line is, so old text cannot show
    // behind it.
    EXPECT_EQ(strlen(line_buffer), 128u);
    format_line(1, 0);
    EXPECT_EQ(std::string(line_buffer, 6), "x y\x01\xE1 ") << "other control bytes and 80h-FFh are kept";
    format_line(0, 2);
    EXPECT_EQ(std::string(line_buffer), std::string(128, 'z')) << "at most 128 bytes of a line";
    format_line(3, 0);
    EXPECT_EQ(std::string(line_buffer), std::string(128, ' ')) << "a line past the end";
    format_line(0, -1);
    EXPECT_EQ(std::string(line_buffer), std::string(128, ' '));
    // The table still points at this test's local arrays, which are about to go; a count of 0 puts
    // them out of reach.
    line_count = 0;
}

}  // namespace
