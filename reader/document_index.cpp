// The document index of the utility editions: the file offset of every
// display line of a document that stays on disk, and the reading of one
// display line again from the open file.
#include <climits>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

int32_t line_offsets[max_lines];
uint32_t file_size;

namespace {

// Reads the bytes of display line 'line' from 'start' (a file offset) up to
// 'end' into bytes; returns how many could be read. A record read of the
// file as it is now, which presents nothing: a page painted line by line
// goes to the screen whole.
size_t read_line_bytes(int32_t start, int32_t end, unsigned char* bytes) {
    if (end - start <= 0 || start < 0)
        return 0;
    size_t length = static_cast<size_t>(end - start);
    if (length > max_display_line)
        length = max_display_line;
    return dos_read_at(document_file, static_cast<uint32_t>(start), reinterpret_cast<char*>(bytes), length);
}

// The file's size, taken by seeking to its end; 0 when it cannot be told.
uint32_t size_of_document() {
    if (fseek(document_file, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(document_file);
    if (size <= 0)
        return 0;
    return size > static_cast<long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

void begin_index() {
    if (line_count != 0)
        memset(line_offsets, 0, sizeof line_offsets[0] * static_cast<size_t>(line_count));
    line_count = 0;
    mouse_hide();
    put_copy(39, 80, 24, "Loading...", 0x9F, 0);
    file_size = size_of_document();
    fseek(document_file, 0, SEEK_SET);
    line_offsets[0] = 0;
}

uint16_t end_index(const Utf8Check& check, uint16_t nothing_to_show, void (*paint_first_screen)()) {
    document_charset = decide_charset(check);
    if (document_charset == charset_utf8 && !nothing_to_show)
        paint_first_screen();
    mouse_show();
    if (nothing_to_show) {
        fclose(document_file);
        document_file = nullptr;
    }
    return nothing_to_show;
}

void report_nothing_to_show() {
    report_refusal(document_name, file_size == 0 ? "empty" : program_file_reason);
}

// Bytes that cannot be read (the file shrank since it was indexed) leave
// their blanks, so a line is never made of bytes from elsewhere, nor of
// bytes the file no longer holds.
uint16_t format_indexed_line(uint16_t row, int32_t top) {
    memset(line_buffer, ' ', 78);
    line_buffer[78] = 0;
    int32_t line = top + row;
    if (line < 0 || line >= line_count)
        return 0;
    int32_t length = line_offsets[line + 1] - line_offsets[line];
    if (length <= 0)
        return 0;
    if (length > max_display_line)
        length = max_display_line;
    unsigned char bytes[max_display_line];
    size_t got = read_line_bytes(line_offsets[line], line_offsets[line + 1], bytes);
    size_t shown = static_cast<size_t>(length);
    if (document_charset == charset_utf8)
        shown = got = translate_utf8(bytes, got, bytes, got);
    if (shown > 78) {
        memset(line_buffer + 78, ' ', shown - 78);
        line_buffer[shown] = 0;
    }
    for (size_t i = 0; i < got; i++)
        line_buffer[i] = bytes[i] < 0x20 ? ' ' : static_cast<char>(bytes[i]);
    return static_cast<uint16_t>(shown);
}

// The cutting, the blanks and the padding are the screen's, counted in
// characters, so a UTF-8 document prints in the same lines and columns as
// it shows.
size_t format_printed_line(int32_t line) {
    if (document_charset != charset_utf8 || line < 0 || line >= line_count) {
        format_indexed_line(0, line);
        return strlen(line_buffer);
    }
    unsigned char bytes[max_display_line] = {};
    size_t got = read_line_bytes(line_offsets[line], line_offsets[line + 1], bytes);
    size_t shown = translate_utf8(bytes, got, bytes, 0);
    size_t length = 0;
    for (size_t i = 0; i < got; i++)
        line_buffer[length++] = bytes[i] < 0x20 ? ' ' : static_cast<char>(bytes[i]);
    for (; shown < 78; shown++)
        line_buffer[length++] = ' ';
    line_buffer[length] = 0;
    return length;
}

uint16_t shown_columns(int32_t line, int32_t end) {
    if (document_charset != charset_utf8)
        return static_cast<uint16_t>(end - line_offsets[line]);
    unsigned char bytes[max_display_line];
    size_t got = read_line_bytes(line_offsets[line], end, bytes);
    return static_cast<uint16_t>(translate_utf8(bytes, got, bytes, 0));
}

// The text's own repeats tell how much of it is still matched after a
// mismatch, so no occurrence is missed ("ab" in "aab") and no byte is read
// twice; the document is read from the start line's offset in blocks.
uint16_t search_index(int32_t start_line, const char* text, size_t length) {
    uint16_t no_match = static_cast<uint16_t>(line_count + 1);
    find_column = 0;
    if (start_line < 0 || start_line >= line_count || length == 0 || !document_file)
        return no_match;
    if (length > max_search_bytes)
        length = max_search_bytes;
    // kept[k]: how much of the text is still matched after a mismatch once
    // k + 1 of its bytes were.
    size_t kept[max_search_bytes] = {0};
    for (size_t i = 1, k = 0; i < length; i++) {
        while (k > 0 && text[i] != text[k])
            k = kept[k - 1];
        if (text[i] == text[k])
            k++;
        kept[i] = k;
    }

    constexpr size_t block_size = 16384;
    int32_t offset = line_offsets[start_line];
    int32_t end = line_offsets[line_count];
    if (fseek(document_file, offset, SEEK_SET) != 0)
        return no_match;
    int32_t line = start_line;
    size_t matched = 0;
    unsigned char block[block_size];
    while (offset < end) {
        size_t wanted = static_cast<size_t>(end - offset) < block_size ? static_cast<size_t>(end - offset) : block_size;
        size_t got = fread(block, 1, wanted, document_file);
        if (got == 0)
            return no_match;
        for (size_t i = 0; i < got; i++, offset++) {
            while (line + 1 < line_count && offset >= line_offsets[line + 1])
                line++;
            unsigned char b = block[i];
            if (b == 0x00 || b == 0xFF) {
                matched = 0;
                continue;
            }
            char folded = static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            while (matched > 0 && folded != text[matched])
                matched = kept[matched - 1];
            if (folded == text[matched])
                matched++;
            if (matched == length) {
                find_column = shown_columns(line, offset + 1);
                return static_cast<uint16_t>(line + 1);
            }
        }
    }
    return no_match;
}
