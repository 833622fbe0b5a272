// Fuzz target for the 2.2 edition's loader: the input is the whole document
// file. The cutting rule runs over it first as a pure step; a document that
// the loader would refuse through the fatal path (too many long lines, too
// many display lines) is checked there and not loaded, since the fatal path
// ends the process. Every other document is written to a file, opened as
// start-up opens it and loaded; then the line offsets must be the cutting
// rule's, the titles colon lines that start a physical line, the first page
// the loader's painting and every display line read again from the file.
// Titles are judged as the page shows the line, so a line painted as a
// title is the one listed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_document.h"
#include "tests/lexivant-util/lexivant_util_cutting.h"

namespace {

char document_path[] = "/tmp/fuzz_load_document_22-XXXXXX";

// Stops the run with a message when a property fails.
void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_load_document_22", what);
}

// The store as start-up finds it.
void empty_store() {
    line_count = 0;
    title_count = 0;
    colon_titles = 0;
    long_line_count = 0;
}

void check_offsets(const lexivant_util::CutDocument& expected) {
    check(line_count == static_cast<int>(expected.offsets.size()) - 1, "one display line per cut");
    for (int i = 0; i <= line_count; i++)
        check(line_offsets[i] == expected.offsets[i], "the offsets are the cutting rule's");
    for (int i = 0; i < line_count; i++) {
        int32_t length = line_offsets[i + 1] - line_offsets[i];
        check(length >= 1 && length <= max_display_bytes, "a display line holds 1 to 400 bytes");
    }
}

// What a display line of the bytes shows: its bytes, or a UTF-8 or
// Latin-1 document's characters as PC codes, control bytes as blanks (a
// character's glyph among the control codes stays).
std::string shown_of(const uint8_t* bytes, size_t length) {
    std::string shown(reinterpret_cast<const char*>(bytes), length);
    shown.resize(translate_text(document_charset, bytes, length, reinterpret_cast<unsigned char*>(&shown[0]), length,
                                controls_as_blanks));
    if (shown.size() > static_cast<size_t>(max_display_line))
        shown.resize(max_display_line);
    return shown;
}

// Whether display line 'line' is a colon title as the page shows it: its
// first shown character is the colon (after a UTF-8 document's byte-order
// mark or a mark with nothing to join, too).
bool shows_colon_first(const uint8_t* data, int line) {
    int32_t start = line_offsets[line];
    std::string shown = shown_of(data + start, static_cast<size_t>(line_offsets[line + 1] - start));
    return !shown.empty() && shown[0] == ':';
}

// Titles: exactly the display lines that start a physical line (at the
// start of the file or after a line feed) and show a colon first, in
// order, the first 100 of them.
void check_titles(const uint8_t* data) {
    check(title_count <= title_limit, "at most 100 titles");
    check((colon_titles != 0) == (title_count > 0), "colon_titles says whether there are titles");
    int expected = 0;
    for (int line = 0; line < line_count && expected < title_limit; line++) {
        int32_t start = line_offsets[line];
        if ((start != 0 && data[start - 1] != '\n') || !shows_colon_first(data, line))
            continue;
        check(expected < title_count, "every colon title is listed");
        check(title_index[expected] == line, "the titles are the colon lines, in order");
        expected++;
    }
    check(expected == title_count, "nothing else is listed");
}

// The first page: each of the first 24 display lines from column 1, as it
// shows; a colon title in 30h, its colon a blank.
void check_first_page(const uint8_t* data) {
    for (int row = 0; row < 24 && row < line_count; row++) {
        const uint16_t* cells = video_base + row * 80;
        int32_t start = line_offsets[row];
        std::string shown = shown_of(data + start, static_cast<size_t>(line_offsets[row + 1] - start));
        bool title = !shown.empty() && shown[0] == ':';
        check((cells[1] >> 8) == (title ? colon_title_colour : page_colour_start), "the row's colour rule");
        for (size_t k = title ? 1 : 0; k < shown.size() && k < 79; k++)
            check(static_cast<uint8_t>(cells[1 + k] & 0xFF) == static_cast<uint8_t>(shown[k]),
                  "the row shows the line");
    }
}

// format_line reads each display line again: what it shows, padded to 78;
// past the end 78 blanks.
void check_format_line(const uint8_t* data) {
    for (int line = 0; line <= line_count; line++) {
        format_line(0, line);
        size_t length = strlen(line_buffer);
        std::string shown;
        if (line < line_count)
            shown =
                shown_of(data + line_offsets[line], static_cast<size_t>(line_offsets[line + 1] - line_offsets[line]));
        check(length == (shown.size() > 78 ? shown.size() : 78), "a display line is 78 to 81 characters");
        check(memcmp(line_buffer, shown.data(), shown.size()) == 0, "the line read again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_load_document_22");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t cut_charset = charset_cut_in(data, size, charset_setting());
    lexivant_util::CutDocument expected = lexivant_util::cut_document(data, size, cut_charset);
    if (expected.long_lines > max_long_lines || static_cast<int>(expected.offsets.size()) - 1 > display_line_limit)
        return 0;

    write_document_file(document_path, data, size, "fuzz_load_document_22");
    empty_store();
    text_body_colour = page_colour_start;
    fill_cells(text_body_colour, 0, 2000);
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    uint16_t nothing = load_document();
    if (nothing) {
        check(size == 0 || expected.executable, "only an empty file or a program shows nothing");
        check(document_file == nullptr, "the loader closes a file it shows nothing of");
        return 0;
    }
    check(!expected.executable && size > 0, "a program or an empty file is not shown");
    check(long_line_count == expected.long_lines, "the long lines counted");
    check_offsets(expected);
    check_titles(data);
    check_first_page(data);
    check_format_line(data);
    fclose(document_file);
    document_file = nullptr;
    return 0;
}
