// The 1.4 edition's document index: load_document reads the open document
// once, cutting it into word-wrapped display lines (the wrap rule,
// cutting_rule.cpp) whose offsets go into line_offsets, and paints the first
// 24 of them as it finds them; format_line reads one display line again
// from the file. The lines are cut by characters (bytes in PC text); a
// UTF-8 or Latin-1 document is shown in the PC character set.
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// Bytes read from the file at a time: a few pages' worth, so that the
// first page, painted as its lines are cut, shows at the next read. A
// document file's stream reads the file a buffer at a time whatever a read
// asks for, so larger reads would make no fewer reads of the file; they
// would only make the window, on the stack, larger.
constexpr size_t read_size = 4096;

// Paints a display line found while indexing on its row: the codes its
// shown bytes show in the character set, control bytes as blanks, from
// column 1; column 0 keeps the cleared screen's blank.
void paint_found_line(uint16_t row, const unsigned char* bytes, uint16_t shown, uint16_t charset) {
    size_t codes = translate_text(charset, bytes, shown, reinterpret_cast<unsigned char*>(line_buffer), wrap_width,
                                  controls_as_blanks);
    line_buffer[codes < wrap_width ? codes : wrap_width] = 0;
    put_codes(1, 80, row, line_buffer, text_body_colour, 0);
}

// How one reading of the document into the index ended.
enum class IndexEnd {
    read,       // to its end, or to the display line past the limit
    nothing,    // it starts like a program file
    fell_back,  // a document read as UTF-8 proved not to be: it is to be read again
};

// Reads the open document from its start into the index, cutting it in
// the character set (an undecided one as UTF-8), and paints the first 24
// display lines as it finds them.
IndexEnd read_into_index(uint16_t charset, uint16_t setting, Utf8Check* check) {
    uint16_t shown_charset = charset == charset_auto || charset == charset_auto_latin1 ? charset_utf8 : charset;
    // window[at] is the first byte of the display line to cut next, at file
    // offset window_offset + at; the window holds a whole display line's
    // worth of bytes from there, or the rest of the file.
    unsigned char window[read_size + max_display_bytes];
    size_t held = 0;
    size_t at = 0;
    int32_t window_offset = 0;
    bool file_ended = false;
    int16_t n = 0;
    bool more = true;  // the line to cut next needs more bytes than the window holds
    for (;;) {
        // A line whose line feed has come is cut at once: a pipe that
        // waits shows every whole line it gave.
        if (!file_ended && (more || (held - at < max_display_bytes && !memchr(window + at, '\n', held - at)))) {
            memmove(window, window + at, held - at);
            window_offset += static_cast<int32_t>(at);
            held -= at;
            at = 0;
            size_t room = sizeof window - held < read_size ? sizeof window - held : read_size;
            size_t got = dos_read(document_file, reinterpret_cast<char*>(window + held), room);
            file_ended = got == 0;
            utf8_check(check, window + held, got);
            held += got;
            more = false;
            if (n == 0 && window_offset == 0 && starts_like_program(window, held, setting != charset_pc)) {
                line_count = 0;
                return IndexEnd::nothing;
            }
            continue;
        }
        if (held == at || n > display_line_limit)
            break;
        DisplayLineCut cut = cut_display_line(charset, window + at, held - at, file_ended);
        if (cut.broken && charset != charset_utf8)
            return IndexEnd::fell_back;
        if (!cut.complete && !file_ended) {
            more = true;
            continue;
        }
        if (n < 24)
            paint_found_line(static_cast<uint16_t>(n), window + at, cut.shown, shown_charset);
        at += cut.length;
        n++;
        line_offsets[n] = window_offset + static_cast<int32_t>(at);
        if (!cut.complete)
            break;
    }
    line_count = n;
    return IndexEnd::read;
}

}  // namespace

// The text after the file's last line feed is the last display line, ending
// at file_size: no byte of the document is left out of the index. A document
// read undecided is cut as UTF-8 until a sequence proves it is not; then it
// is read again from the start in its fallback.
uint16_t load_document() {
    begin_index();
    bool nothing_to_show = file_size == 0;
    uint16_t setting = charset_setting();
    uint16_t charset = setting;
    Utf8Check check{};
    while (!nothing_to_show) {
        check = Utf8Check{};
        IndexEnd end = read_into_index(charset, setting, &check);
        if (end == IndexEnd::nothing)
            nothing_to_show = true;
        if (end != IndexEnd::fell_back)
            break;
        charset = charset_fallback(charset);
        fseek(document_file, 0, SEEK_SET);
    }

    if (document_streamed && !nothing_to_show)
        nothing_to_show = end_piped_index(static_cast<uint32_t>(line_offsets[line_count]));
    if (end_index(check, nothing_to_show)) {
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
