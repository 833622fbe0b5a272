// The 1.4 edition's document index: load_document reads the open document
// once, cutting it into word-wrapped display lines (the wrap rule,
// cutting_rule.cpp) whose offsets go into line_offsets, and paints the first
// 24 of them as it finds them; format_line reads one display line again
// from the file. The lines are cut by bytes; a UTF-8 document is shown in
// the PC character set.
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/pipe_text.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// Bytes read from the file at a time: a few pages' worth, so that the
// first page, painted as its lines are cut, shows at the next read. A
// document file's stream reads the file a buffer at a time whatever a read
// asks for, so larger reads would make no fewer reads of the file; they
// would only make the window, on the stack, larger.
constexpr size_t read_size = 4096;

// Paints a display line found while indexing on its row: its shown bytes,
// control bytes as blanks, from column 1; column 0 keeps the cleared
// screen's blank.
void paint_found_line(uint16_t row, const unsigned char* bytes, uint16_t shown) {
    for (uint16_t i = 0; i < shown; i++)
        line_buffer[i] = bytes[i] < 0x20 ? ' ' : static_cast<char>(bytes[i]);
    line_buffer[shown] = 0;
    put_text(1, 80, row, line_buffer, text_body_colour, 0);
}

// A UTF-8 document's first screen again, its lines translated, once the
// loader has found what the document is (it painted the bytes as they came).
void paint_first_screen_translated() {
    for (int16_t n = 0; n < 24 && n < line_count; n++) {
        format_line(0, n);
        put_text(1, 80, static_cast<uint16_t>(n), line_buffer, text_body_colour, 0);
    }
}

}  // namespace

// The text after the file's last line feed is the last display line, ending
// at file_size: no byte of the document is left out of the index.
uint16_t load_document() {
    begin_index();
    bool nothing_to_show = file_size == 0;
    uint16_t setting = charset_setting();
    Utf8Check check{};

    // window[at] is the first byte of the display line to cut next, at file
    // offset window_offset + at; the window always holds a whole display
    // line's worth of bytes from there, or the rest of the file.
    unsigned char window[read_size + wrap_width];
    size_t held = 0;
    size_t at = 0;
    int32_t window_offset = 0;
    bool file_ended = false;
    int16_t n = 0;
    while (!nothing_to_show) {
        // A line whose line feed has come is cut at once: a pipe that
        // waits shows every whole line it gave.
        if (held - at < wrap_width && !file_ended && !memchr(window + at, '\n', held - at)) {
            memmove(window, window + at, held - at);
            window_offset += static_cast<int32_t>(at);
            held -= at;
            at = 0;
            size_t got = dos_read(document_file, reinterpret_cast<char*>(window + held), read_size);
            file_ended = got == 0;
            utf8_check(&check, window + held, got);
            held += got;
            if (n == 0 && window_offset == 0 && starts_like_program(window, held, setting != charset_pc))
                nothing_to_show = true;
            continue;
        }
        if (held == at || n > display_line_limit)
            break;
        DisplayLineCut cut = cut_display_line(window + at, held - at);
        if (n < 24)
            paint_found_line(static_cast<uint16_t>(n), window + at, cut.shown);
        at += cut.length;
        n++;
        line_offsets[n] = window_offset + static_cast<int32_t>(at);
        if (!cut.complete)
            break;
    }

    line_count = n;
    if (document_piped && !nothing_to_show)
        nothing_to_show = end_piped_index(static_cast<uint32_t>(line_offsets[n]));
    if (end_index(check, nothing_to_show, paint_first_screen_translated)) {
        file_is_open = 0;
        return 1;
    }
    if (line_count > display_line_limit) {
        report_refusal(document_name, "more than 9,998 display lines");
        fatal_error("Can't Load: ");
    }
    return 0;
}

void format_line(uint16_t row, int32_t top) {
    format_indexed_line(row, top);
}
