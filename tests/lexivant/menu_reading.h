// Reading the full reader's highlight title menu off a snapshot: whether it
// is open, the title on a window row, the number on the top frame and the
// selected rows; in namespace lexivant with the rest of lexivant_reading.h.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace lexivant {

// Whether the menu box is on the screen: its name on the top frame.
inline bool menu_open(const Screen& screen) {
    return screen.text(0, 2, 16) == "Highlight Menu";
}

// The title written on a window row (screen rows 1-21, columns 3-75).
inline std::string window_title(const Screen& screen, int row) {
    return trimmed(screen, row, 3, 76);
}

// The number of the selected title on the top frame.
inline std::string shown_number(const Screen& screen) {
    return trimmed(screen, 0, 70, 75);
}

// The window rows shown in the highlight colour (the default unless told).
inline std::vector<int> highlighted_rows(const Screen& screen, int highlight_attribute = default_highlight) {
    std::vector<int> rows;
    for (int row = 1; row <= 21; row++)
        if (screen.attr(3, row) == highlight_attribute)
            rows.push_back(row);
    return rows;
}

}  // namespace lexivant
