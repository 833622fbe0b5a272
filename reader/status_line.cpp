// The viewer's status line right of the document name, alike in every
// program but for the thumb's rule and the word at the start of the
// document: the line counter, the scroll bar ground, its thumb and the mark
// of the document's start or end; and the line number texts that the
// counter and the programs' other screens show.
#include <cstring>

#include "reader/reader.h"
#include "screen/screen.h"

// Callers pass 0-32767; only the five lowest digits are kept.
void format_line_number(int32_t n) {
    for (int i = 4; i >= 0; i--) {
        char digit = static_cast<char>('0' + n % 10);
        line_label[4 + i] = digit;
        count_text[1 + i] = digit;
        n /= 10;
    }
}

void paint_status_line(int16_t thumb_threshold, const char* start_mark) {
    char ground[] = " \xDB\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB";
    put_text(62, 80, 24, ground, frame_colour, 0);
    format_line_number(top_line);
    put_text(53, 62, 24, line_label, frame_colour, 0);

    // A view with no line (a document that could not be read) has the
    // thumb at the start.
    int32_t position = 0;
    if (line_count > thumb_threshold)
        position = ((top_line + 13) * 16) / line_count;
    else if (line_count > 0)
        position = (top_line * 16) / line_count;
    if (position > 16)
        position = 16;
    put_char(static_cast<uint16_t>(63 + position), 24, 0xB2, 0x0E);

    // The start mark covers its own cells only: the track shows on after it.
    if (top_line == 0) {
        put_copy(64, static_cast<uint16_t>(64 + strlen(start_mark)), 24, start_mark, frame_colour, 0);
    } else if (top_line >= line_count - 24) {
        put_copy(75, 78, 24, "End", frame_colour, 0);
    }
}
