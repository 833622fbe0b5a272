// The document index of the utility editions: the file offset of every
// display line of a document that stays on disk, and the reading of one
// display line again from the open file.
#include <climits>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// Reads the bytes of display line 'line' from 'start' (a file offset) up to
// 'end' into bytes (room for max_display_bytes); returns how many could be
// read. A record read of the file as it is now, which presents nothing: a
// page painted line by line goes to the screen whole.
size_t read_line_bytes(int32_t start, int32_t end, unsigned char* bytes) {
    if (end - start <= 0 || start < 0)
        return 0;
    size_t length = static_cast<size_t>(end - start);
    if (length > max_display_bytes)
        length = max_display_bytes;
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
    // A streamed document's size is known once it has ended: until then, no end.
    file_size = document_streamed ? UINT32_MAX : size_of_document();
    fseek(document_file, 0, SEEK_SET);
    line_offsets[0] = 0;
}

uint16_t end_piped_index(uint32_t indexed) {
    file_size = indexed;
    return indexed == 0;
}

uint16_t end_index(const Utf8Check& check, uint16_t nothing_to_show) {
    document_charset = decide_charset(check);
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

size_t display_line_codes(int32_t line, unsigned char* codes, uint16_t controls) {
    if (line < 0 || line >= line_count)
        return 0;
    size_t got = read_line_bytes(line_offsets[line], line_offsets[line + 1], codes);
    return translate_text(document_charset, codes, got, codes, got, controls);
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
    unsigned char codes[max_display_bytes];
    size_t got = display_line_codes(line, codes, controls_as_blanks);
    // The characters the line shows, though some could not be read: in PC
    // text its length in bytes.
    size_t shown = document_charset == charset_utf8 ? got : static_cast<size_t>(length);
    if (shown > max_display_line)
        shown = max_display_line;
    if (got > shown)
        got = shown;
    if (shown > 78) {
        memset(line_buffer + 78, ' ', shown - 78);
        line_buffer[shown] = 0;
    }
    memcpy(line_buffer, codes, got);
    return static_cast<uint16_t>(shown);
}

// The cutting, the blanks and the padding are the screen's, counted in
// characters, so a UTF-8 document prints in the same lines and columns as
// it shows, and each character leaves whole.
size_t format_printed_line(int32_t line) {
    if (document_charset != charset_utf8 || line < 0 || line >= line_count) {
        format_indexed_line(0, line);
        size_t length = strlen(line_buffer);
        for (size_t i = 0; i < length; i++)
            if (static_cast<unsigned char>(line_buffer[i]) < 0x20)
                line_buffer[i] = ' ';
        return length;
    }
    unsigned char bytes[max_display_bytes] = {};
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

// The text's own repeats tell how much of it is still matched after a
// mismatch, so no occurrence is missed ("ab" in "aab") and no character is
// looked at twice. The document is read from the start line's offset in
// blocks of whole display lines, each line's bytes as it shows them: a
// UTF-8 document's translated into PC codes line by line, as
// format_indexed_line translates them, so that a typed apostrophe finds a
// curly one and a character cut by the end of its line matches only the
// substitutes it shows as.
uint16_t search_index(int32_t start_line, const char* text, size_t length) {
    uint16_t no_match = static_cast<uint16_t>(line_count + 1);
    find_column = 0;
    if (start_line < 0 || start_line >= line_count || length == 0 || !document_file)
        return no_match;
    if (length > max_search_bytes)
        length = max_search_bytes;
    // kept[k]: how much of the text is still matched after a mismatch once
    // k + 1 of its characters were.
    size_t kept[max_search_bytes] = {0};
    for (size_t i = 1, k = 0; i < length; i++) {
        while (k > 0 && text[i] != text[k])
            k = kept[k - 1];
        if (text[i] == text[k])
            k++;
        kept[i] = k;
    }

    // The stream reads the file a buffer at a time whatever fread asks
    // for, so a block larger than a few pages would make no fewer reads of
    // the file, only a deeper stack. A block holds a display line's bytes
    // many times over.
    constexpr size_t block_size = 4096;
    bool translated = document_charset != charset_pc;
    if (fseek(document_file, line_offsets[start_line], SEEK_SET) != 0)
        return no_match;
    int32_t line = start_line;
    size_t matched = 0;
    unsigned char block[block_size];
    while (line < line_count) {
        // The lines that fit the block whole (one at least, of no more
        // bytes than a display line shows).
        int32_t first = line;
        int32_t last = line + 1;
        while (last < line_count && line_offsets[last + 1] - line_offsets[first] <= static_cast<int32_t>(block_size))
            last++;
        size_t span = static_cast<size_t>(line_offsets[last] - line_offsets[first]);
        if (span > block_size)
            span = block_size;
        // Through dos_read, which reads a piped document's copy a block at
        // a time (its stream has no buffer: fread would read it a byte at
        // a time).
        size_t got = 0;
        while (got < span) {
            size_t read_now = dos_read(document_file, reinterpret_cast<char*>(block) + got, span - got);
            if (read_now == 0)
                break;
            got += read_now;
        }
        for (; line < last; line++) {
            size_t from = static_cast<size_t>(line_offsets[line] - line_offsets[first]);
            size_t to = static_cast<size_t>(line_offsets[line + 1] - line_offsets[first]);
            if (to > got)
                return no_match;  // the file shrank since it was indexed
            unsigned char* codes = block + from;
            size_t count = to - from;
            if (count > static_cast<size_t>(max_display_bytes))
                count = max_display_bytes;
            count = translate_text(document_charset, codes, count, codes, count, controls_kept);
            for (size_t i = 0; i < count; i++) {
                unsigned char c = codes[i];
                // FFh is the filler of PC text's screen, where it matches
                // nothing; in a translated document it is a no-break space.
                if (c == 0x00 || (c == 0xFF && !translated)) {
                    matched = 0;
                    continue;
                }
                char folded = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
                while (matched > 0 && folded != text[matched])
                    matched = kept[matched - 1];
                if (folded == text[matched])
                    matched++;
                if (matched == length) {
                    find_column = static_cast<uint16_t>(i + 1);
                    return static_cast<uint16_t>(line + 1);
                }
            }
        }
        if (got < span)
            return no_match;
    }
    return no_match;
}
