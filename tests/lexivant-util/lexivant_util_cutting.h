// A whole document through the 2.2 edition's cutting rule, fed to it
// character by character as the loader feeds it (the end of the file as one
// more character; the display line that reaches the file's size is the
// last): what the tests and the fuzz target compare the program with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "tests/harness/cut_charset.h"

namespace lexivant_util {

struct CutDocument {
    std::vector<int32_t> offsets;  // where each display line starts, then the end of the last
    std::vector<int> titles;       // display lines that start a colon title
    int long_lines = 0;
    bool executable = false;  // the file starts like a DOS program (nothing is cut)
};

// The cut of a whole document in a character set: charset_pc (or Latin-1)
// by bytes, charset_utf8 by UTF-8 characters.
inline CutDocument cut_document(const unsigned char* bytes, size_t size, uint16_t charset = charset_pc) {
    CutDocument cut_result;
    cut_result.offsets.push_back(0);
    if (size == 0)
        return cut_result;
    LineCut cut{};
    cut.utf8_text = 1;  // as the loader cuts when LEXIVANT_CHARSET is not cp437
    cut.by_characters = charset == charset_utf8;
    for (size_t i = 0;;) {
        uint16_t line = cut.line;
        bool broken = false;
        CutCharacter character{};
        if (cut.by_characters) {
            character = character_to_cut(charset, bytes + i, size - i, &broken);
        } else {
            character.first = i < size ? bytes[i] : cut_end_of_file;
            character.length = i < size ? 1 : 0;
            character.cells = 1;
            character.bytes[0] = static_cast<unsigned char>(character.first);
        }
        size_t start = i;
        i += character.length;
        uint16_t step = cut_character(&cut, character);
        if (step & cut_executable) {
            cut_result.executable = true;
            return cut_result;
        }
        if (step & cut_long_line)
            cut_result.long_lines++;
        if (step & cut_line_end_before) {
            cut_result.offsets.push_back(static_cast<int32_t>(start));
            line++;
        }
        if (step & cut_title)
            cut_result.titles.push_back(line);
        if (step & cut_line_end) {
            cut_result.offsets.push_back(static_cast<int32_t>(i));
            if (i >= size || cut.line > display_line_limit)
                return cut_result;
        }
        if (cut.line > display_line_limit)
            return cut_result;
    }
}

inline CutDocument cut_document(const std::string& document, uint16_t charset = charset_pc) {
    return cut_document(reinterpret_cast<const unsigned char*>(document.data()), document.size(), charset);
}

// The display lines themselves.
inline std::vector<std::string> display_lines(const std::string& document, uint16_t charset = charset_pc) {
    CutDocument cut = cut_document(document, charset);
    std::vector<std::string> lines;
    for (size_t i = 0; i + 1 < cut.offsets.size(); i++)
        lines.push_back(document.substr(static_cast<size_t>(cut.offsets[i]),
                                        static_cast<size_t>(cut.offsets[i + 1] - cut.offsets[i])));
    return lines;
}

}  // namespace lexivant_util
