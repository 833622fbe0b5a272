// Fuzz target for the 2.2 edition's loader: the input is the whole document
// file. The cutting rule runs over it first as a pure step; a document that
// the loader would refuse through the fatal path (too many long lines, too
// many display lines) is checked there and not loaded, since the fatal path
// ends the process. Every other document is written to a file, opened as
// start-up opens it and loaded; then the line offsets must be the cutting
// rule's, the titles colon lines that start a physical line, the first page
// the loader's painting and every display line read again from the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "util22/util22.h"

namespace {

char document_path[] = "/tmp/fuzz_load_document_22-XXXXXX";

void check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "fuzz_load_document_22: %s\n", what);
        abort();
    }
}

// The display lines' offsets as the cutting rule gives them, fed as the
// loader feeds it; whether the file starts like a program; the long lines.
struct Expected {
    std::vector<int32_t> offsets;  // entry 0 .. entry line count
    bool executable = false;
    int long_lines = 0;
};

Expected cut_whole(const uint8_t* data, size_t size) {
    Expected expected;
    expected.offsets.push_back(0);
    if (size == 0)
        return expected;
    LineCut cut{};
    for (size_t i = 0;; i++) {
        int byte = i < size ? data[i] : cut_end_of_file;
        uint16_t step = cut_byte(&cut, byte);
        if (step & cut_executable) {
            expected.executable = true;
            break;
        }
        if (step & cut_long_line)
            expected.long_lines++;
        if (step & cut_line_end) {
            int32_t end = static_cast<int32_t>(i < size ? i + 1 : size);
            expected.offsets.push_back(end);
            if (byte == cut_end_of_file || static_cast<size_t>(end) >= size || cut.line > max_display_lines_22)
                break;
        }
    }
    return expected;
}

// The store as start-up finds it.
void empty_store() {
    line_count = 0;
    title_count = 0;
    colon_titles = 0;
    long_line_count = 0;
}

void write_document(const uint8_t* data, size_t size) {
    FILE* file = fopen(document_path, "wb");
    check(file != nullptr, "the document file can be written");
    check(fwrite(data, 1, size, file) == size, "the document is written whole");
    fclose(file);
}

void check_offsets(const Expected& expected) {
    check(line_count == static_cast<int>(expected.offsets.size()) - 1, "one display line per cut");
    for (int i = 0; i <= line_count; i++)
        check(line_offsets[i] == expected.offsets[i], "the offsets are the cutting rule's");
    for (int i = 0; i < line_count; i++) {
        int32_t length = line_offsets[i + 1] - line_offsets[i];
        check(length >= 1 && length <= 81, "a display line holds 1 to 81 bytes");
    }
}

// Titles: in order, at most 100, each a line that starts with a colon at the
// start of the file or after a line feed.
void check_titles(const uint8_t* data) {
    check(title_count <= max_titles_22, "at most 100 titles");
    check((colon_titles != 0) == (title_count > 0), "colon_titles says whether there are titles");
    for (int t = 0; t < title_count; t++) {
        int line = title_index[t];
        check(line < line_count, "a title is a display line");
        check(t == 0 || line > title_index[t - 1], "titles in document order");
        int32_t start = line_offsets[line];
        check(data[start] == ':', "a title starts with a colon");
        check(start == 0 || data[start - 1] == '\n', "a title starts a physical line");
    }
}

// The first page: each of the first 24 display lines from column 1, its
// bytes with control bytes as blanks; a colon title in 30h, its colon a
// blank.
void check_first_page(const uint8_t* data) {
    for (int row = 0; row < 24 && row < line_count; row++) {
        const uint16_t* cells = video_base + row * 80;
        int32_t start = line_offsets[row];
        int32_t length = line_offsets[row + 1] - start;
        bool title = data[start] == ':';
        check((cells[1] >> 8) == (title ? title_colour_22 : page_colour_start), "the row's colour rule");
        for (int32_t k = title ? 1 : 0; k < length && k < 79; k++) {
            uint8_t byte = data[start + k];
            uint8_t shown = static_cast<uint8_t>(cells[1 + k] & 0xFF);
            check(shown == (byte < 0x20 ? ' ' : byte), "the row shows the line's bytes");
        }
    }
}

// format_line reads each display line again: its bytes, control bytes as
// blanks, padded to 78; past the end 78 blanks.
void check_format_line(const uint8_t* data) {
    for (int line = 0; line <= line_count; line++) {
        format_line(0, line);
        size_t length = strlen(line_buffer);
        int32_t bytes = line < line_count ? line_offsets[line + 1] - line_offsets[line] : 0;
        check(length == static_cast<size_t>(bytes > 78 ? bytes : 78), "a display line is 78 to 81 characters");
        for (int32_t k = 0; k < bytes; k++) {
            uint8_t byte = data[line_offsets[line] + k];
            check(static_cast<uint8_t>(line_buffer[k]) == (byte < 0x20 ? ' ' : byte), "the line read again");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    int fd = mkstemp(document_path);
    check(fd >= 0, "a temporary document file");
    close(fd);
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Expected expected = cut_whole(data, size);
    if (expected.long_lines > max_long_lines || static_cast<int>(expected.offsets.size()) - 1 > max_display_lines_22)
        return 0;

    write_document(data, size);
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
