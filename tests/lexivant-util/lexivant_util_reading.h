// The 2.2 edition's side of its scene tests: a scene of lexivant-util
// started on a document, its fixed colours, and what its status line and
// page rows show.
#pragma once

#include <string>

#include "tests/harness/harness.h"

namespace lexivant_util {

constexpr int page_colour = 0x70;   // text body colour at start
constexpr int title_colour = 0x30;  // colon title lines
constexpr int frame = 0x1F;         // frame colour, status line texts
constexpr int program_title_attribute = 0x17;
constexpr int mark = 0x07;  // the found-text mark, shadows
constexpr int ticks_per_minute = 1092;

const std::string program_title = "LEXIVANT UTILITY 2.2-9/95";

// A scene of the reader started on the document, made as a file of that
// name in the run directory and named on the command line. (A scene that
// moves the mouse at once gives start-up's one poll an idle tick first, so
// that the move reaches the viewer, not start-up.)
inline Scene reading(const std::string& document, const std::string& name = "DOC.TXT") {
    return Scene("lexivant-util").file(name, document).arg(name);
}

// The top line as the status line's counter shows it ("LIN#" and five
// digits in columns 53-61).
inline int top_of(const Screen& screen) {
    return std::stoi(screen.text(24, 57, 62));
}

// The display line shown on a page row: columns 1-79 without the blanks at
// the end.
inline std::string row_text(const Screen& screen, int row) {
    return screen.shown(row, 1);
}

}  // namespace lexivant_util
