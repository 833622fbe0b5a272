// The 2.2 edition's Find: the prompt on row 24 (its field and its run are
// shared), the search text taken from the field cells before the cursor,
// the search over the open document file, and the answers after a match:
// "B" back to the match shown before it, ESC to end, any other key on.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// F1 in the field: the help screen over the prompt, which puts the prompt
// back; the key that closes it is the edit loop's. The pointer is shown
// meanwhile, so that a click closes the help screen too.
void help_in_field() {
    save_screen();
    mouse_show();
    help_about_screens(help_for_find);
}

// find_upper and find_lower from the text as the screen shows it (PC
// codes, in a UTF-8 document too): ASCII letters as capitals and as small
// letters, every other code as it is.
void make_case_copies(const char* text, uint16_t length) {
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        find_upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        find_lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    find_upper[length] = 0;
    find_lower[length] = 0;
}

// The next match from the start line on, shown at the top; the match shown
// before it is kept for "B".
int32_t next_match(SearchPass* pass) {
    uint16_t result = search_open_document(pass->start);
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

}  // namespace

// The prompt at column 6 of row 24, 44 cells wide, whatever is asked.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text) {
    line_offsets[line_count + 1] = static_cast<int32_t>(file_size);
    run_find_prompt(column, row, width, initial_text, help_in_field, search_from_field);
}

// A match is complete at its last byte, so a match that ends the document
// is found too; the start line itself is searched.
uint16_t search_open_document(int32_t start) {
    if (start >= line_count + 1)
        return static_cast<uint16_t>(start);
    return search_index(start < 0 ? 0 : start, find_lower, strlen(find_lower));
}
