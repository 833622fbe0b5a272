// The full reader's side of its scene tests: a scene of lexivant started on
// a document, its default colours, and the line counter that its status line
// shows. Each program's tests read that program's screens through a header
// of their own like this one, in that program's room of tests/, in a
// namespace named after the program, so that the same words (reading,
// top_of) mean each program's own screens wherever they are read.
#pragma once

#include <string>

#include "tests/harness/harness.h"

namespace lexivant {

constexpr int default_body = 0x70;       // text body colour
constexpr int default_frame = 0x1F;      // frame colour
constexpr int default_highlight = 0x30;  // highlight colour
constexpr int default_shadow = 0x08;     // shadow colour, which also marks found text

// A scene of the reader started on the document, made as a file of that
// name in the run directory and named on the command line.
inline Scene reading(const std::string& document, const std::string& name = "DOC.TXT") {
    return Scene("lexivant").file(name, document).arg(name);
}

// The viewer's line counter on the status line: "LIN#" and the top line in
// five digits, columns 53-61 of row 24.
inline std::string line_counter(const Screen& screen) {
    return screen.text(24, 53, 62);
}

// The top line as the line counter shows it: the five digits after "LIN#".
inline int top_of(const Screen& screen) {
    return std::stoi(screen.text(24, 57, 62));
}

}  // namespace lexivant
