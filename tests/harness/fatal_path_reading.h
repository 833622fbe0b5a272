// What every program shows on its fatal path, which is shared code: the
// message alone in yellow on black at the top left of a screen cleared in
// 07h, the cursor shown at row 23, column 23, and exit status 0.
#pragma once

#include <string>

#include "tests/harness/harness.h"

inline void expect_fatal_message(const SceneResult& result, const std::string& message) {
    EXPECT_EQ(result.end, "exit 0");
    const Screen& screen = result.final;
    int length = static_cast<int>(message.size());
    EXPECT_EQ(screen.text(0, 0, length), message) << screen.picture();
    EXPECT_EQ(screen.shown(0, length), "") << screen.picture();
    for (int c = 0; c < length; c++)
        EXPECT_EQ(screen.attr(c, 0), 0x0E) << "column " << c;
    for (int row = 1; row < 25; row++)
        EXPECT_EQ(screen.shown(row), "") << "row " << row;
    EXPECT_EQ(screen.attr(40, 12), 0x07);
    EXPECT_EQ(screen.cursor_row, 23);
    EXPECT_EQ(screen.cursor_col, 23);
    EXPECT_EQ(screen.cursor_start & 0x20, 0) << "the cursor is shown";
}
