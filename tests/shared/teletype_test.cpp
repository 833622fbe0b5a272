// Standard output as teletype into video memory at the BIOS cursor.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

struct TeletypeCase {
    const char* name;
    int column, row;       // cursor before the write
    std::string text;      // what is written
    int check_row;         // the row to compare
    // The length of this string sets how many cells are compared, so its trailing blank also
    // checks that the cell after the text stayed blank.
    const char* expected;  // its first characters afterwards
    int end_column, end_row;
};

// The characters at the start of a row of video memory.
std::string row_start(int row, size_t length) {
    // Each cell is 16 bits, the character in the low byte and the attribute in the high byte; only
    // the character is kept.
    const uint16_t* video = bios_video_memory(colour_video_segment);
    std::string text;
    for (size_t i = 0; i < length; i++)
        text += static_cast<char>(video[row * screen_columns + i] & 0xFF);
    return text;
}

TEST(Teletype, ControlCodesWrapAndScroll) {
    // In the wrap case, a and b fill columns 78 and 79 of row 5, and c lands at column 0 of row 6,
    // leaving the cursor at column 1.
    const TeletypeCase cases[] = {
        {"plain text", 0, 0, "abc", 0, "abc ", 3, 0},
        {"CR LF", 2, 3, "ab\r\ncd", 4, "cd ", 2, 4},
        {"LF keeps the column", 0, 3, "ab\ncd", 4, "  cd ", 4, 4},
        {"BS steps back", 0, 0, "ab\bX", 0, "aX ", 2, 0},
        {"BS stops at column 0", 0, 0, "\b\bQ", 0, "Q ", 1, 0},
        {"wraps after column 79", 78, 5, "abc", 6, "c ", 1, 6},
        {"LF on the bottom row scrolls", 0, 24, "top\r\nZ", 23, "top ", 1, 24},
    };
    for (const TeletypeCase& test : cases) {
        // Setting the mode again for each case keeps text and scrolling of the case before out of
        // the comparison.
        bios_set_video_mode(3);
        // The row goes first here, while the table lists the column first.
        bios_set_cursor_position(static_cast<uint8_t>(test.row), static_cast<uint8_t>(test.column));
        dos_write_stdout(test.text.data(), test.text.size());
        std::string expected = test.expected;
        EXPECT_EQ(row_start(test.check_row, expected.size()), expected) << test.name;
        uint8_t row, column, start, end;
        bios_get_cursor(&row, &column, &start, &end);
        EXPECT_EQ(column, test.end_column) << test.name;
        EXPECT_EQ(row, test.end_row) << test.name;
    }
}

TEST(Teletype, KeepsTheAttributeAndScrollsTheWholeScreen) {
    bios_set_video_mode(3);
    uint16_t* video = bios_video_memory(colour_video_segment);
    video[0] = 0x1E00 | 'A';               // row 0: scrolled off
    video[screen_columns] = 0x1E00 | 'B';  // row 1: becomes row 0
    // Colours the cell under the cursor without a character, so the attribute found later can only
    // come from this cell.
    video[24 * screen_columns + 3] = 0x4F00;
    bios_set_cursor_position(24, 3);
    // The x goes to row 24, column 3; the line feed then scrolls it up to row 23.
    dos_write_stdout("x\n", 2);
    EXPECT_EQ(video[0], 0x1E00 | 'B');
    EXPECT_EQ(video[23 * screen_columns + 3], 0x4F00 | 'x') << "written with the cell's attribute";
    EXPECT_EQ(video[24 * screen_columns], 0x0720) << "the new bottom row is blank";
}

}  // namespace
