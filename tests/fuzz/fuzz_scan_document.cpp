// Fuzz target for the 2.2 edition's search over the open file: the first
// input byte gives the length of the search text (1 to 12), the next bytes
// the text (21h-7Fh or a blank), and the rest is the document, loaded as
// start-up does. From every display line, scan_document must give what a
// plain search of the file's bytes gives: the display line of the first
// match's last byte and its column (in a UTF-8 document the cells the line
// shows up to there), letters alike in either case, bytes 00h and FFh
// matching nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/features.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_document.h"
#include "tests/lexivant_util_cutting.h"
#include "util22/util22.h"

namespace {

char document_path[] = "/tmp/fuzz_scan_document-XXXXXX";

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_scan_document", what);
}

uint8_t fold(uint8_t c) {
    return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// The display line that holds the byte at the offset.
int line_of(int32_t offset) {
    int line = 0;
    while (line + 1 < line_count && offset >= line_offsets[line + 1])
        line++;
    return line;
}

// The plain search from the start of display line 'start': the offset just
// after the first match, or -1.
int32_t plain_search(const uint8_t* document, const std::string& text, int start) {
    int32_t end = line_offsets[line_count];
    for (int32_t at = line_offsets[start]; at + static_cast<int32_t>(text.size()) <= end; at++) {
        size_t i = 0;
        while (i < text.size() && document[at + i] != 0x00 && document[at + i] != 0xFF &&
               fold(document[at + i]) == fold(static_cast<uint8_t>(text[i])))
            i++;
        if (i == text.size())
            return at + static_cast<int32_t>(text.size());
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_scan_document");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t length = 1 + data[0] % 12;
    if (size < 1 + length)
        return 0;
    std::string text;
    for (size_t i = 0; i < length; i++) {
        uint8_t c = data[1 + i];
        text += c >= 0x21 && c <= 0x7F ? static_cast<char>(c) : ' ';
    }
    const uint8_t* document = data + 1 + length;
    size_t document_size = size - 1 - length;
    lexivant_util::CutDocument cut = lexivant_util::cut_document(document, document_size);
    if (cut.executable || cut.long_lines > max_long_lines ||
        static_cast<int>(cut.offsets.size()) - 1 > max_display_lines_22)
        return 0;

    write_document_file(document_path, document, document_size, "fuzz_scan_document");
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    title_count = 0;
    long_line_count = 0;
    if (load_document() != 0)
        return 0;

    // The search text as Find leaves it: its letters in both cases.
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        find_upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        find_lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    find_upper[text.size()] = 0;
    find_lower[text.size()] = 0;
    line_offsets[line_count + 1] = static_cast<int32_t>(file_size);
    // Every start line, up to a bound that keeps a run quick.
    int starts = line_count < 200 ? line_count : 200;
    for (int start = 0; start <= starts; start++) {
        uint16_t found = scan_document(start);
        int32_t expected = start < line_count ? plain_search(document, text, start) : -1;
        if (expected < 0) {
            check(found == line_count + 1, "no match gives line_count + 1");
            check(find_column == 0, "no match leaves no mark");
        } else {
            int line = line_of(expected - 1);
            check(found == line + 1, "the match's line is that of its last byte");
            // In a UTF-8 document the mark counts the cells the line shows.
            uint16_t column = document_charset == charset_utf8 ? shown_columns(line, expected)
                                                               : static_cast<uint16_t>(expected - line_offsets[line]);
            check(find_column == column, "the mark ends behind the match's last byte");
        }
    }
    fclose(document_file);
    document_file = nullptr;
    return 0;
}
