// The 2.2 edition's Find: the prompt on row 24 (its field and its run are
// shared), the search text taken from the field cells before the cursor,
// the search over the open document file, and the answers after a match:
// "B" back to the match shown before it, ESC to end, any other key on.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "util22/util22.h"

namespace {

// F1 in the field: the help screen over the prompt, which puts the prompt
// back; the key that closes it is the edit loop's. The pointer is shown
// meanwhile, so that a click closes the help screen too.
void help_in_field() {
    save_screen();
    mouse_show();
    help_about_screens(help_for_find);
}

// find_upper and find_lower from the text as the document holds it (its
// UTF-8 form in a UTF-8 document): ASCII letters as capitals and as small
// letters, every other byte as it is.
void make_case_copies(const char* text, uint16_t length) {
    char bytes[find_bytes_limit];
    size_t count = length;
    if (document_charset == charset_utf8)
        count = utf8_of_pc_text(text, length, bytes);
    else
        memcpy(bytes, text, length);
    for (size_t i = 0; i < count; i++) {
        char c = bytes[i];
        find_upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        find_lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    find_upper[count] = 0;
    find_lower[count] = 0;
}

// The next match from the start line on, shown at the top; the match shown
// before it is kept for "B".
int32_t next_match(SearchPass* pass) {
    uint16_t result = scan_document(pass->start);
    if (result > line_count)
        return -1;
    pass->start = result;
    pass->earlier_line = pass->shown_line;
    pass->earlier_column = pass->shown_column;
    pass->shown_line = result - 1;
    pass->shown_column = find_column;
    return result - 1;
}

// After a shown match: "B" shows the match before it again, as often as it
// is pressed (before the second match, the document from line 0 without a
// mark), and the next search goes on from the line after that one; ESC
// ends; any other key searches on. An extended key counts by its scan code,
// and a click repeats the last key read (before any, it searches on).
uint16_t answer(SearchPass* pass) {
    for (;;) {
        uint16_t extended = 0;
        uint8_t key = await_answer(pass, 1, &extended);
        if (key != 'B' && key != 'b')
            return key != key_escape;
        find_column = pass->earlier_column;
        pass->start = pass->earlier_line + 1;
        viewer_step(pass->earlier_line < 0 ? 0 : pass->earlier_line);
    }
}

// The text is the field's cells before the cursor, code 00h as a blank; the
// cells behind the cursor do not count, so Home then ENTER searches nothing.
// ENTER searches from display line 0, Alt-F from the top line, the start
// line included.
void search_from_field(uint16_t column, uint16_t row, uint16_t width, const FieldEdit& edit) {
    uint16_t length = edit.cursor > width ? width : edit.cursor;
    if (length == 0)
        return;
    char text[find_text_limit];
    read_field_text(column, row, length, text);
    make_case_copies(text, length);
    SearchPass pass{};
    pass.start = edit.from_top_line ? top_line : 0;
    pass.direction = 1;
    pass.shown_line = -1;
    pass.earlier_line = -1;
    run_search_passes(text, length, 52, &pass, next_match, answer);
}

// Whether a document byte matches character k of the search text: the
// letter in either case, any other byte only itself; 00h and FFh match
// nothing.
bool matches(int byte, uint16_t k) {
    if (byte == 0x00 || byte == 0xFF)
        return false;
    return byte == static_cast<unsigned char>(find_upper[k]) || byte == static_cast<unsigned char>(find_lower[k]);
}

}  // namespace

// The prompt at column 6 of row 24, 44 cells wide, whatever is asked.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text) {
    line_offsets[line_count + 1] = static_cast<int32_t>(file_size);
    run_find_prompt(column, row, width, initial_text, help_in_field, search_from_field);
}

// The document is read once from the start line's offset to its end. A
// match may run on from one display line into the next; it is complete at
// its last byte, so a match that ends the document is found too. After a
// failed attempt the scan goes on as if from one byte after the attempt's
// start ("ab" is found in "aab"): how much of the text is matched again
// then is told by the text's own repeats (kept_after), not by reading the
// bytes once more.
uint16_t scan_document(int32_t start) {
    if (start >= line_count + 1)
        return static_cast<uint16_t>(start);
    uint16_t length = static_cast<uint16_t>(strlen(find_upper));
    if (length == 0) {
        find_column = 0;
        return static_cast<uint16_t>(line_count + 1);
    }
    // kept_after[k]: the longest start of the text that is also an end of
    // its first k + 1 characters, letters alike in either case.
    uint16_t kept_after[find_bytes_limit] = {0};
    for (uint16_t i = 1, kept = 0; i < length; i++) {
        while (kept > 0 && find_upper[i] != find_upper[kept])
            kept = kept_after[kept - 1];
        if (find_upper[i] == find_upper[kept])
            kept++;
        kept_after[i] = kept;
    }

    int32_t line = start < 0 ? 0 : start;
    int32_t end = line_offsets[line_count];
    DocumentBytes reader{};
    reader.position = static_cast<uint32_t>(line_offsets[line]);
    if (fseek(document_file, line_offsets[line], SEEK_SET) == 0) {
        uint16_t k = 0;
        while (static_cast<int32_t>(reader.position) < end) {
            int32_t offset = static_cast<int32_t>(reader.position);
            int byte = read_document_byte(&reader);
            if (byte == cut_end_of_file)
                break;
            while (line + 1 < line_count && offset >= line_offsets[line + 1])
                line++;
            while (k > 0 && !matches(byte, k))
                k = kept_after[k - 1];
            if (matches(byte, k))
                k++;
            if (k == length) {
                find_column = shown_columns(line, offset + 1);
                return static_cast<uint16_t>(line + 1);
            }
        }
    }
    find_column = 0;
    return static_cast<uint16_t>(line_count + 1);
}
