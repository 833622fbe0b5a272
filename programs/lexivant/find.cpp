// The full reader's Find: the prompt on row 24 (its edit field is shared,
// find_field.cpp), the search passes with their continuation keys, and the
// search through the stored lines.
#include <cstdlib>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t read_back_cells = 46;  // the field and the two cells behind it

// ASCII letters folded to lower case; every other byte stands for itself.
constexpr unsigned char fold_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

struct FoldTable {
    unsigned char to_lower[256];
};

constexpr FoldTable make_fold_table() {
    FoldTable table{};
    for (int c = 0; c < 256; c++)
        table.to_lower[c] = fold_byte(static_cast<unsigned char>(c));
    return table;
}

constexpr FoldTable fold_table = make_fold_table();

// The text read back when editing ended.
struct EditResult {
    uint16_t length;  // the length of the text read back
    char text[read_back_cells + 1];
};

// Builds the search text from the field cells: up to the last cell above a
// blank (the two cells behind the field included), or the cursor's count of
// cells when all are blank. Leading and inner blanks stay; code 00h reads as
// a blank.
void read_back(uint16_t column, uint16_t row, uint16_t width, uint16_t cursor, EditResult* result) {
    if (cursor >= width)
        cursor = static_cast<uint16_t>(width - 1);
    uint16_t cells = static_cast<uint16_t>(width + 2);
    if (cells > read_back_cells)
        cells = read_back_cells;
    uint16_t length = end_of_field_text(column, row, cells);
    if (length == 0)
        length = cursor;
    read_field_text(column, row, length, result->text);
    result->length = length;
}

// Shows the help and about screens over the prompt and puts the screen back.
void help_over_prompt() {
    mouse_hide();
    save_screen();
    help_about_screens(0);
    mouse_hide();
    restore_screen();
    mouse_show();
}

// The next matching line after the last one shown, in the search's
// direction, to be shown at the top.
int32_t next_match(SearchPass* pass) {
    uint16_t found = search_stored_lines(pass->start, pass->direction);
    if (found > line_count)
        return -1;
    pass->start = found;
    return found;
}

// The key that continues a search: B back, ENTER or a blank forward, any
// other key (an extended one too) ends it. A click repeats the last
// continuation key, and before any was read it ends the search.
uint16_t answer(SearchPass* pass) {
    uint16_t extended = 0;
    uint8_t key = await_answer(pass, 0, &extended);
    if (extended)
        return 0;
    if (key == 'B' || key == 'b') {
        pass->direction = -1;
        return 1;
    }
    if (key == key_enter || key == key_blank) {
        pass->direction = 1;
        return 1;
    }
    return 0;
}

// ENTER, a left click or Alt-F with a text searches, from line 0 or (Alt-F)
// from the top line.
void search_from_field(uint16_t column, uint16_t row, uint16_t width, const FieldEdit& edit) {
    EditResult result{};
    read_back(column, row, width, edit.cursor, &result);
    if (result.length == 0)
        return;
    SearchPass pass{};
    // ENTER searches from line 0 itself, Alt-F from the line after the top
    // line; each continuation from the line after (or before) the one shown.
    pass.start = edit.from_top_line ? top_line : -1;
    pass.direction = 1;
    run_search_passes(result.text, result.length, 52, &pass, next_match, answer);
}

}  // namespace

// 'initial_text' is the previous search text (or null before the first);
// the prompt itself is always on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text) {
    run_find_prompt(column, row, width, initial_text, help_over_prompt, search_from_field);
}

// Only the first match in a line counts. A line that ends with its line end
// holds the match before it; a line without one (the document's last, or a
// piece of a longer line) may hold a match up to its last byte.
uint16_t search_stored_lines(int32_t start, int16_t direction) {
    int32_t line = direction >= 0 ? start + 1 : start - 1;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(find_text);
    size_t n = text ? strlen(find_text) : 0;
    if (n == 0 || line < 0 || line >= line_count) {
        find_column = 0;
        return static_cast<uint16_t>(line_count + 1);
    }
    const unsigned char* lower = fold_table.to_lower;
    unsigned char first_lower = lower[text[0]];
    while (line >= 0 && line < line_count) {
        const unsigned char* stored = reinterpret_cast<const unsigned char*>(line_table[line]);
        size_t length = strlen(line_table[line]);
        if (length > 0 && stored[length - 1] == '\n')
            length--;
        if (length >= n) {
            size_t last = length - n;
            for (size_t p = 0; p <= last; p++) {
                if (lower[stored[p]] != first_lower)
                    continue;
                size_t i = 1;
                while (i < n && lower[stored[p + i]] == lower[text[i]])
                    i++;
                if (i == n) {
                    find_column = static_cast<uint16_t>(p + n);
                    return static_cast<uint16_t>(line);
                }
            }
        }
        line += direction;
    }
    find_column = 0;
    return static_cast<uint16_t>(line_count + 1);
}
