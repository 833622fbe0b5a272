// Fuzz target for the 1.4 edition's word-wrapping index: the input is the
// whole document file, opened and indexed as start-up does it. Checks that
// the display lines are the wrap rule applied one after another, that they
// cover every byte of the file (the text after the last line feed too),
// that the first page shows what the rule says, and that format_line reads
// each line back as 78 or 79 characters without a control byte (for a PC
// document its bytes; a UTF-8 one is shown translated). Documents
// of more than 9,998 display lines end the program by design; they are
// counted by the rule and not loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_document.h"
#include "tests/harness/cut_charset.h"

namespace {

char document_path[] = "/tmp/fuzz_wrapping_index-XXXXXX";

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_wrapping_index", what);
}

// The character set the loader cuts the document in, set for each input.
uint16_t cut_charset;

// The display lines the rule cuts from the bytes.
int rule_line_count(const uint8_t* data, size_t size) {
    int lines = 0;
    for (size_t at = 0; at < size && lines <= display_line_limit; lines++)
        at += cut_display_line(cut_charset, data + at, size - at, true).length;
    return lines;
}

// Every display line is the rule's cut at its offset, and together they are
// the whole file; the first 24 are on the page as the rule shows them (a
// line cut at its 79th character for want of a blank shows all of it, as
// format_line reads it again).
void check_index(const uint8_t* data, size_t size) {
    check(line_offsets[0] == 0, "the first line starts the file");
    for (int i = 0; i < line_count; i++) {
        size_t at = static_cast<size_t>(line_offsets[i]);
        DisplayLineCut cut = cut_display_line(cut_charset, data + at, size - at, true);
        check(line_offsets[i + 1] - line_offsets[i] == cut.length, "each line is the rule's cut");
        check(cut.length >= 1 && cut.length <= max_display_bytes, "a line holds 1 to 400 bytes");
        check(cut.complete || i == line_count - 1, "only the last line may end without a line feed or break");
        if (i < 24) {
            unsigned char shown[max_display_bytes];
            size_t codes =
                translate_text(document_charset, data + at, cut.shown, shown, sizeof shown, controls_as_blanks);
            if (codes > wrap_width)
                codes = wrap_width;
            const uint16_t* cells = video_base + i * 80;
            for (size_t c = 0; c < codes; c++)
                check((cells[1 + c] & 0xFF) == shown[c], "the first page shows the line");
            if (codes < wrap_width)
                check((cells[1 + codes] & 0xFF) == 0, "the cell after the shown text holds 00h");
            format_line(0, i);
            for (size_t c = 0; c < codes; c++)
                check(static_cast<uint8_t>(line_buffer[c]) == shown[c], "the first page shows what a repaint shows");
        }
    }
    check(static_cast<size_t>(line_offsets[line_count]) == size, "the index covers every byte of the file");
}

void check_format_line(const uint8_t* data) {
    for (int line = 0; line <= line_count; line++) {
        format_line(0, line);
        size_t length = strlen(line_buffer);
        int32_t bytes = line < line_count ? line_offsets[line + 1] - line_offsets[line] : 0;
        unsigned char shown[max_display_bytes];
        size_t codes = line < line_count
                           ? translate_text(document_charset, data + line_offsets[line], static_cast<size_t>(bytes),
                                            shown, sizeof shown, controls_as_blanks)
                           : 0;
        check(codes <= wrap_width, "a display line shows at most 79 characters");
        check(length == (codes == wrap_width ? 79u : 78u), "a display line reads back as 78 or 79 characters");
        check(memcmp(line_buffer, shown, codes) == 0, "the line's characters, controls blank");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_wrapping_index");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cut_charset = charset_cut_in(data, size, charset_setting());
    if (rule_line_count(data, size) > display_line_limit)
        return 0;
    write_document_file(document_path, data, size, "fuzz_wrapping_index");
    fill_cells(text_body_colour, 0, 2000);
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    file_is_open = 1;
    uint16_t nothing = load_document();
    bool program = starts_like_program(data, size, charset_setting() != charset_pc);
    check((nothing != 0) == (size == 0 || program), "nothing to show: an empty file or a program file");
    if (nothing) {
        check(document_file == nullptr && !file_is_open, "a refused document is closed");
        check(line_count == 0, "a refused document has no lines");
        return 0;
    }
    check(line_count == rule_line_count(data, size), "as many lines as the rule cuts");
    check_index(data, size);
    check_format_line(data);
    fclose(document_file);
    document_file = nullptr;
    file_is_open = 0;
    return 0;
}
