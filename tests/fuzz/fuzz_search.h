// What the editions' search fuzz targets share: the input taken apart into
// a search text and a document, and the check of a search from every
// display line against a plain search of what the lines show (their bytes
// in PC text, each line translated in a UTF-8 document): the display line
// of the first match's last character and the cells the line shows up to
// it; letters alike in either case, 00h matching nothing, nor FFh in PC
// text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/features.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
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

// One character of the document as its display line shows it: its PC code,
// its line and the cells the line shows up to it.
struct ShownCharacter {
    uint8_t code;
    int line;
    uint16_t column;
};

// What the display lines show, one after the other: each line's bytes (as
// a display line holds), in a translated document each line translated on
// its own.
inline std::vector<ShownCharacter> shown_characters(const uint8_t* document) {
    std::vector<ShownCharacter> shown;
    for (int line = 0; line < line_count; line++) {
        size_t length = static_cast<size_t>(line_offsets[line + 1] - line_offsets[line]);
        if (length > static_cast<size_t>(max_display_bytes))
            length = max_display_bytes;
        std::vector<unsigned char> codes(document + line_offsets[line], document + line_offsets[line] + length);
        codes.resize(
            translate_text(document_charset, codes.data(), codes.size(), codes.data(), codes.size(), controls_kept));
        for (size_t i = 0; i < codes.size(); i++)
            shown.push_back({codes[i], line, static_cast<uint16_t>(i + 1)});
    }
    return shown;
}

// The plain search from the start of display line 'start' through what the
// lines show: the last character of the first match, or null.
inline const ShownCharacter* plain_search(const std::vector<ShownCharacter>& shown, const std::string& text,
                                          int start) {
    bool translated = document_charset != charset_pc;
    size_t from = 0;
    while (from < shown.size() && shown[from].line < start)
        from++;
    for (size_t at = from; at + text.size() <= shown.size(); at++) {
        size_t i = 0;
        while (i < text.size()) {
            uint8_t c = shown[at + i].code;
            if (c == 0x00 || (c == 0xFF && !translated) || fuzz_fold(c) != fuzz_fold(static_cast<uint8_t>(text[i])))
                break;
            i++;
        }
        if (i == text.size())
            return &shown[at + text.size() - 1];
    }
    return nullptr;
}

// The search from every start line (up to a bound that keeps a run quick)
// gives what the plain search gives.
inline void check_every_start(const uint8_t* document, const std::string& text, uint16_t (*search)(int32_t),
                              const char* target) {
    std::vector<ShownCharacter> shown = shown_characters(document);
    int starts = line_count < 200 ? line_count : 200;
    for (int start = 0; start <= starts; start++) {
        uint16_t found = search(start);
        const ShownCharacter* expected = start < line_count ? plain_search(shown, text, start) : nullptr;
        if (!expected) {
            fuzz_check(found == line_count + 1, target, "no match gives line_count + 1");
            fuzz_check(find_column == 0, target, "no match leaves no mark");
        } else {
            fuzz_check(found == expected->line + 1, target, "the match's line is that of its last character");
            fuzz_check(find_column == expected->column, target, "the mark ends behind the match's last character");
        }
    }
}
