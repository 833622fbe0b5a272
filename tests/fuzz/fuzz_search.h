// What the editions' search fuzz targets share: the input taken apart into
// a search text and a document, and the check of a search from every
// display line against a plain search of the file's bytes (the display
// line of the first match's last byte and its column, in a UTF-8 document
// the cells the line shows up to there; letters alike in either case,
// bytes 00h and FFh matching nothing).
#pragma once

#include <cstdint>
#include <string>

#include "features/features.h"
#include "reader/reader.h"
#include "reader/document_index.h"
#include "reader/charset.h"
#include "tests/fuzz/fuzz_document.h"

// The first input byte gives the length of the search text (1 to 12), the
// next bytes the text (as the prompt's cells can hold it: 21h-7Fh or a
// blank), and the rest is the document. False when the input is too short.
inline bool split_search_input(const uint8_t* data, size_t size, std::string* text, const uint8_t** document,
                               size_t* document_size) {
    if (size < 2)
        return false;
    size_t length = 1 + data[0] % 12;
    if (size < 1 + length)
        return false;
    text->clear();
    for (size_t i = 0; i < length; i++) {
        uint8_t c = data[1 + i];
        *text += c >= 0x21 && c <= 0x7F ? static_cast<char>(c) : ' ';
    }
    *document = data + 1 + length;
    *document_size = size - 1 - length;
    return true;
}

inline uint8_t fuzz_fold(uint8_t c) {
    return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// The display line that holds the byte at the offset.
inline int fuzz_line_of(int32_t offset) {
    int line = 0;
    while (line + 1 < line_count && offset >= line_offsets[line + 1])
        line++;
    return line;
}

// The plain search from the start of display line 'start': the offset just
// after the first match, or -1.
inline int32_t plain_search(const uint8_t* document, const std::string& text, int start) {
    int32_t end = line_offsets[line_count];
    for (int32_t at = line_offsets[start]; at + static_cast<int32_t>(text.size()) <= end; at++) {
        size_t i = 0;
        while (i < text.size() && document[at + i] != 0x00 && document[at + i] != 0xFF &&
               fuzz_fold(document[at + i]) == fuzz_fold(static_cast<uint8_t>(text[i])))
            i++;
        if (i == text.size())
            return at + static_cast<int32_t>(text.size());
    }
    return -1;
}

// The search from every start line (up to a bound that keeps a run quick)
// gives what the plain search gives.
inline void check_every_start(const uint8_t* document, const std::string& text, uint16_t (*search)(int32_t),
                              const char* target) {
    int starts = line_count < 200 ? line_count : 200;
    for (int start = 0; start <= starts; start++) {
        uint16_t found = search(start);
        int32_t expected = start < line_count ? plain_search(document, text, start) : -1;
        if (expected < 0) {
            fuzz_check(found == line_count + 1, target, "no match gives line_count + 1");
            fuzz_check(find_column == 0, target, "no match leaves no mark");
        } else {
            int line = fuzz_line_of(expected - 1);
            fuzz_check(found == line + 1, target, "the match's line is that of its last byte");
            uint16_t column = document_charset == charset_utf8 ? shown_columns(line, expected)
                                                               : static_cast<uint16_t>(expected - line_offsets[line]);
            fuzz_check(find_column == column, target, "the mark ends behind the match's last byte");
        }
    }
}
