// The 1.4 edition's side of its scene tests: a scene of tomely-util started
// on a document, its colours, and the parts of its screens the tests read:
// the page rows, the status line and the help box's line count.
#pragma once

#include <string>

#include "tests/harness/harness.h"

namespace tomely_util {

constexpr int page_colour = 0x70;      // text_body_colour at start
constexpr int frame = 0x1F;            // frame_colour on the colour adapter
constexpr int box_interior = 0x70;     // every box's interior
constexpr int shadow = 0x07;           // every shadow, and the mark over found text
constexpr int thumb_attribute = 0x0E;  // the scroll bar's thumb
constexpr int selected_entry = 0x0F;   // the picker's top row
constexpr uint8_t thumb_character = 0xB2;

// The program's own texts on its screens.
constexpr char status_text[] = "TOMELY 1.4 Text Reader, F1=Help | ";
constexpr char closing_text[] = "Thank you for reading with TOMELY.";
constexpr char credit_line[] = "TOMELY developers";

// A scene of the program started on the document, made as a file of that
// name in the run directory and named on the command line.
inline Scene reading(const std::string& document, const std::string& name = "DOC.TXT") {
    return Scene("tomely-util").file(name, document).arg(name);
}

// A page row as the viewer shows it: columns 1-79, without the blanks at
// the end (column 0 is always blank).
inline std::string page_row(const Screen& screen, int row) {
    return screen.shown(row, 1);
}

// The top line as the status line's counter shows it: the five digits
// after "LIN#", columns 57-61.
inline int top_of(const Screen& screen) {
    return std::stoi(screen.text(24, 57, 62));
}

// The column of the scroll bar's thumb on the status line, -1 when none
// shows (a mark covers it).
inline int thumb_column(const Screen& screen) {
    for (int column = 63; column < 80; column++)
        if (screen.ch(column, 24) == thumb_character && screen.attr(column, 24) == thumb_attribute)
            return column;
    return -1;
}

// The display line count that the help box shows on its bottom edge,
// columns 23-27 of row 14.
inline int help_line_count(const Screen& screen) {
    return std::stoi(screen.text(14, 23, 28));
}

}  // namespace tomely_util
