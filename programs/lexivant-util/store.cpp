// The 2.2 edition's document store: the loader that reads the open file once,
// records where each display line starts (line_offsets) and paints the first
// 24 as they arrive; the display line read again from the file; and the
// spaced titles of a document without colon titles. The file stays open
// while the document is shown.
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/pipe_text.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int first_screen_rows = 24;  // the display lines the loader paints

// Paints screen row n from the 'length' bytes of its display line in
// line_buffer, from column 1 on (column 0 keeps the cleared screen's blank).
// A colon title is painted in the title colour with its colon as a blank.
void paint_loaded_row(uint16_t n, uint16_t length) {
    line_buffer[length] = 0;
    bool title = line_buffer[0] == ':';
    uint16_t attribute = title ? colon_title_colour : text_body_colour;
    put_text(1, 80, n, line_buffer, attribute, 0);
    if (title)
        put_char(1, n, ' ', attribute);
}

// A UTF-8 document's first screen again, its lines translated, once the
// loader has found what the document is (it painted the bytes as they came).
void paint_first_screen_translated() {
    for (int16_t n = 0; n < first_screen_rows && n < line_count; n++)
        paint_loaded_row(static_cast<uint16_t>(n), format_indexed_line(static_cast<uint16_t>(n), 0));
}

// A colon title as the page shows it: in a UTF-8 document a line whose bytes
// start with characters that take no cell (a byte-order mark, a mark with
// no letter before it to join) shows the colon first, and is painted and
// listed as a title like a line that starts with the colon byte. A line
// that starts with a byte of 80h or above is gathered here while it is
// read, and judged by its translation once its display line ends.
struct ShownTitles {
    uint16_t index[title_limit];  // the titles if the document is UTF-8
    uint16_t count;
    unsigned char bytes[max_display_line];  // the display line being judged
    uint16_t length;
    bool judging;  // the display line starts a physical line with such a byte
};

// Takes the byte at 'column' of display line n, and the cut's step for it.
void judge_shown_title(ShownTitles* shown, uint16_t n, uint16_t column, int byte, uint16_t step,
                       bool starts_physical_line) {
    if (column == 0) {
        shown->judging = starts_physical_line && byte >= 0x80;
        shown->length = 0;
    }
    if (shown->judging && byte != cut_end_of_file && shown->length < max_display_line)
        shown->bytes[shown->length++] = static_cast<unsigned char>(byte);
    bool title = (step & cut_title) != 0;
    if (shown->judging && (step & cut_line_end)) {
        unsigned char first = 0;
        title = translate_utf8(shown->bytes, shown->length, &first, 1) > 0 && first == ':';
    }
    if (title && shown->count < title_limit)
        shown->index[shown->count++] = n;
}

}  // namespace

int read_document_byte(DocumentBytes* reader) {
    if (reader->next == reader->length) {
        reader->length = dos_read(document_file, reinterpret_cast<char*>(reader->bytes), sizeof reader->bytes);
        reader->next = 0;
        if (reader->check)
            utf8_check(reader->check, reader->bytes, reader->length);
        if (reader->length == 0)
            return cut_end_of_file;
    }
    reader->position++;
    return reader->bytes[reader->next++];
}

// The bytes of the first screen are kept as they are read: control bytes as
// blanks, the end of the file as FFh (a blank on the screen).
uint16_t load_document() {
    begin_index();
    uint16_t nothing_to_show = file_size == 0;

    Utf8Check check{};
    DocumentBytes reader{};
    reader.check = &check;
    LineCut cut{};
    cut.utf8_text = charset_setting() != charset_pc;
    ShownTitles shown{};
    uint16_t load_done = 0;
    while (!load_done && !nothing_to_show) {
        uint16_t n = cut.line;
        uint16_t column = cut.column;
        bool starts_physical_line = !cut.in_long_line;
        int byte = read_document_byte(&reader);
        // A pipe's end right after a line end ends the document there, as
        // a file's size does: no empty display line after the last one.
        if (byte == cut_end_of_file && column == 0 && n > 0)
            break;
        uint16_t step = cut_byte(&cut, byte);
        if ((step & cut_title) && title_count < title_limit)
            title_index[title_count++] = n;
        if (cut.utf8_text)
            judge_shown_title(&shown, n, column, byte, step, starts_physical_line);
        if (step & cut_executable) {
            nothing_to_show = 1;
            break;
        }
        if (n < first_screen_rows)
            line_buffer[column] = byte == cut_end_of_file ? '\xFF' : byte > 0x1F ? static_cast<char>(byte) : ' ';
        if (!(step & cut_line_end))
            continue;

        if ((step & cut_long_line) && ++long_line_count > max_long_lines) {
            report_refusal(document_name, "more than 100 long lines");
            fatal_error("Too many long lines");
        }
        if (n < first_screen_rows)
            paint_loaded_row(n, static_cast<uint16_t>(column + 1));
        line_offsets[n + 1] = static_cast<int32_t>(reader.position);
        if (byte == cut_end_of_file || reader.position >= file_size)
            load_done = 1;
        if (cut.line > display_line_limit)
            load_done = 1;
    }

    line_count = static_cast<int16_t>(cut.line);
    if (document_piped && !nothing_to_show)
        nothing_to_show = end_piped_index(static_cast<uint32_t>(reader.position));
    if (end_index(check, nothing_to_show, paint_first_screen_translated))
        return 1;
    if (document_charset == charset_utf8) {
        title_count = shown.count;
        memcpy(title_index, shown.index, shown.count * sizeof shown.index[0]);
    }
    // A document that is too long is refused only once its first 9,999
    // display lines have been read.
    if (line_count > display_line_limit) {
        report_refusal(document_name, "more than 9,998 display lines");
        fatal_error("Can't Load: ");
    }
    fseek(document_file, line_offsets[23], SEEK_SET);
    if (title_count > 0)
        colon_titles = 1;
    return 0;
}

void format_line(uint16_t row, int32_t top) {
    format_indexed_line(row, top);
}

// Display line 0 is never a spaced title.
void build_spaced_titles() {
    auto length = [](int line) { return line_offsets[line + 1] - line_offsets[line]; };
    for (int i = 1; i < line_count - 5 && title_count < title_limit; i++) {
        if (length(i - 1) < 4 && length(i) > 4 && length(i + 1) < 3)
            title_index[title_count++] = static_cast<uint16_t>(i);
    }
}
