// What every program's viewer shows alike, which is shared code: the status
// line right of the document name (paint_status_line) and a page of a
// numbered document (numbered_lines), each line from column 1 after the
// blank column 0.
#pragma once

#include <cstdio>
#include <string>

#include "tests/harness/harness.h"

// Columns 53-79 of row 24 cell by cell: "LIN#" and the top line in five
// digits, the scroll bar's track, the thumb at thumb_column in 0Eh, and the
// mark ("Start", "Home", "End" or none) written over them, all but the
// thumb in the frame attribute.
inline void expect_status_line(const Screen& screen, int top, int thumb_column, const std::string& mark, int frame) {
    uint16_t expected[80] = {};
    char counter[16];
    snprintf(counter, sizeof counter, "LIN#%05d", top);
    for (int c = 0; c < 9; c++)
        expected[53 + c] = static_cast<uint16_t>(frame << 8 | static_cast<uint8_t>(counter[c]));
    const char track[] = " \xDB\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB";
    for (int c = 62; c < 79; c++)
        expected[c] = static_cast<uint16_t>(frame << 8 | static_cast<uint8_t>(track[c - 62]));
    expected[79] = static_cast<uint16_t>(frame << 8);
    expected[thumb_column] = static_cast<uint16_t>(0x0E << 8 | 0xB2);
    int mark_column = mark == "End" ? 75 : 64;
    for (size_t c = 0; c < mark.size(); c++)
        expected[mark_column + c] = static_cast<uint16_t>(frame << 8 | static_cast<uint8_t>(mark[c]));
    for (int c = 53; c < 80; c++) {
        char cells[48];
        snprintf(cells, sizeof cells, "column %d: %04X, expected %04X", c, screen.cells[24 * 80 + c], expected[c]);
        EXPECT_EQ(screen.cells[24 * 80 + c], expected[c]) << cells << "\n" << screen.text(24);
    }
}

// Rows 0-23 show lines top.. of numbered_lines(lines) from column 1, and
// blank rows past its end.
inline void expect_numbered_page(const Screen& screen, int lines, int top) {
    for (int row = 0; row < 24; row++) {
        int line = top + row;
        std::string expected = line < lines ? " Line " + std::to_string(line + 1) : "";
        EXPECT_EQ(screen.shown(row), expected) << "row " << row << "\n" << screen.picture();
    }
}
