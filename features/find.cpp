// Find: the prompt on row 24, whose edit field lives only in the screen
// cells, the search passes with their continuation keys, and the search
// through the stored lines.
//
// The search text is whatever the field cells hold when ENTER is pressed:
// the keys edit cells, not a buffer, and the text is read back from them.
#include <cstdlib>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "reader/reader.h"
#include "screen/screen.h"

char* find_text;
uint16_t find_column;
uint16_t find_length;

namespace {

constexpr uint16_t prompt_row = 24;
constexpr uint16_t field_attribute = 0x0F;
constexpr uint16_t searching_attribute = 0x87;  // the search text blinks while a pass runs
constexpr uint16_t title_attribute = 0x17;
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

// How an editing session ended.
struct EditResult {
    uint16_t from_top_line;  // 1 when Alt-F asked to start at the top line
    uint16_t length;         // the length of the text read back
    char text[read_back_cells + 1];
};

// The field cell at position 'position' of the field starting at 'column'.
uint16_t* field_cell(uint16_t column, uint16_t row, uint16_t position) {
    return video_base + row * 80 + column + position;
}

// Blanks every field cell in the field attribute.
void clear_field(uint16_t column, uint16_t row, uint16_t width) {
    uint16_t was_shown = pointer_shown;
    uint16_t first = static_cast<uint16_t>(row * 80 + column);
    fill_cells(field_attribute, first, static_cast<uint16_t>(first + width));
    if (was_shown)
        mouse_show();
}

// Inserts a character at 'position', pushing the cells behind it one to the
// right; the character in the last cell falls out of the field.
void insert_cell(uint16_t column, uint16_t row, uint16_t width, uint16_t position, uint8_t character) {
    uint16_t was_shown = pointer_shown;
    mouse_hide();
    for (uint16_t i = static_cast<uint16_t>(width - 1); i > position; i--)
        *field_cell(column, row, i) = *field_cell(column, row, static_cast<uint16_t>(i - 1));
    *field_cell(column, row, position) = static_cast<uint16_t>((field_attribute << 8) | character);
    if (was_shown)
        mouse_show();
}

// Removes the cell at 'position', pulling the cells behind it one to the
// left; the last cell becomes a blank.
void remove_cell(uint16_t column, uint16_t row, uint16_t width, uint16_t position) {
    uint16_t was_shown = pointer_shown;
    mouse_hide();
    for (uint16_t i = position; i + 1 < width; i++)
        *field_cell(column, row, i) = *field_cell(column, row, static_cast<uint16_t>(i + 1));
    *field_cell(column, row, static_cast<uint16_t>(width - 1)) = static_cast<uint16_t>((field_attribute << 8) | ' ');
    if (was_shown)
        mouse_show();
}

// Just behind the last of the first 'width' cells from the field's start
// that holds a character above a blank; 0 when they are all blank.
uint16_t end_of_field_text(uint16_t column, uint16_t row, uint16_t width) {
    for (uint16_t i = width; i > 0; i--) {
        if ((*field_cell(column, row, static_cast<uint16_t>(i - 1)) & 0xFF) > 0x20)
            return i;
    }
    return 0;
}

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
    for (uint16_t i = 0; i < length; i++) {
        char c = static_cast<char>(*field_cell(column, row, i) & 0xFF);
        result->text[i] = c == 0 ? ' ' : c;
    }
    result->text[length] = 0;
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

// The edit loop: one event per pass until ENTER or ESC. The cursor may
// start beyond the text (the count an abandoned prompt left) but never
// beyond the field.
EditResult edit_field(uint16_t column, uint16_t row, uint16_t width, uint16_t cursor, uint16_t showing_previous) {
    EditResult result{};
    for (;;) {
        set_cursor(static_cast<uint16_t>(column + cursor), row);
        wait_event();
        bool enter = false;
        if (left_click) {
            enter = true;
        } else if (right_click) {
            return result;
        } else if (key_waiting) {
            uint8_t key = read_key_byte();
            if (key == 0x0D) {
                enter = true;
            } else if (key == 0x1B) {
                return result;
            } else if (key == 0x08) {
                if (cursor > 0) {
                    showing_previous = 0;
                    remove_cell(column, row, width, static_cast<uint16_t>(cursor - 1));
                    if (find_length > 0)
                        find_length--;
                    cursor--;
                }
            } else if (key >= 0x20 && key <= 0x7F) {
                if (showing_previous) {
                    showing_previous = 0;
                    cursor = 0;
                    clear_field(column, row, width);
                }
                // The last cell is reached only by pushing: typing stops one short.
                if (cursor < width - 1) {
                    insert_cell(column, row, width, cursor, key);
                    cursor++;
                    find_length++;
                }
            } else if (key == 0) {
                uint8_t scan = read_key_byte();
                bool known = true;
                switch (scan) {
                case 0x4D:
                    if (cursor + 1 < width)
                        cursor++;
                    break;
                case 0x4B:
                    if (cursor > 0)
                        cursor--;
                    break;
                case 0x47: cursor = 0; break;
                case 0x4F:
                    cursor = end_of_field_text(column, row, width);
                    find_length = cursor;
                    break;
                case 0x53:
                    // Behind the last cell there is no character to remove.
                    if (cursor < width) {
                        remove_cell(column, row, width, cursor);
                        if (find_length > 0)
                            find_length--;
                    }
                    break;
                case 0x3B: help_over_prompt(); break;
                case 0x21:
                    result.from_top_line = 1;
                    enter = true;
                    break;
                default: known = false; break;
                }
                if (known)
                    showing_previous = 0;
            }
        }
        if (enter) {
            read_back(column, row, width, cursor, &result);
            return result;
        }
    }
}

// Waits for the key that continues a search: -1 back, +1 forward, 0 to end.
// A click repeats the last continuation key ('last_key', 0 when none was
// read yet, which ends the search).
int16_t continuation(uint8_t* last_key) {
    wait_event();
    uint8_t key;
    if (key_waiting) {
        key = read_key_byte();
        if (key == 0) {
            read_key_byte();
            return 0;
        }
        *last_key = key;
    } else {
        key = *last_key;
    }
    if (key == 'B' || key == 'b')
        return -1;
    if (key == 0x0D || key == ' ')
        return 1;
    return 0;
}

// Stores the new search text and runs the passes: each shows the next
// matching line at the top of the page and waits for the continuation key.
void run_search(const EditResult& edit) {
    char* copy = static_cast<char*>(malloc(edit.length + 1u));
    if (!copy)
        return;
    memcpy(copy, edit.text, edit.length + 1u);
    free(find_text);
    find_text = copy;
    find_length = edit.length;

    int32_t start = edit.from_top_line ? top_line : 0;
    int16_t direction = 1;
    uint8_t last_key = 0;
    for (;;) {
        put_copy(6, 52, prompt_row, find_text, searching_attribute, 0);
        uint16_t found = search_lines(start, direction);
        // Deliberately, a match in line 0 is never shown: line 0 ends the search.
        if (found > line_count || found == 0)
            return;
        start = found;
        viewer_step(found);
        direction = continuation(&last_key);
        if (direction == 0)
            return;
    }
}

}  // namespace

// 'initial_text' is the previous search text (or null before the first);
// the prompt itself is always on row 24.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text) {
    uint16_t cursor = 0;
    if (initial_text && static_cast<unsigned char>(initial_text[0]) > 0x20)
        cursor = static_cast<uint16_t>(strlen(initial_text));

    // "Find:" and blanks, 51 characters; the cell behind them holds 00h.
    char label[52];
    memset(label, ' ', 51);
    memcpy(label, "Find:", 5);
    label[51] = 0;
    put_text(0, 52, prompt_row, label, field_attribute, 0);
    uint16_t showing_previous = 0;
    // Before the first search the previous text is all blanks (null here):
    // the field already shows it, but the count an abandoned prompt left
    // still places the cursor.
    if (find_length > 0 && (!find_text || find_text[0])) {
        if (find_text)
            put_copy(6, 52, prompt_row, find_text, field_attribute, 0);
        cursor = find_length;
        showing_previous = 1;
    }
    if (cursor > width)
        cursor = width;

    show_cursor();
    set_cursor(static_cast<uint16_t>(column + cursor), row);
    mouse_menu_shown = 0;
    left_click = 0;
    right_click = 0;

    EditResult edit = edit_field(column, row, width, cursor, showing_previous);
    hide_cursor();
    // ENTER, a left click or Alt-F with a text searches; Esc leaves no text.
    if (edit.length > 0)
        run_search(edit);

    put_copy(0, 26, prompt_row, program_title, title_attribute, 0);
    find_column = 0;
}

// Only the first match in a line counts, and it must end before the line's
// last stored byte (its line end, when it has one).
uint16_t search_lines(int32_t start, int16_t direction) {
    int32_t line = direction >= 0 ? start + 1 : start - 1;
    if (line < 0)
        line = 0;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(find_text);
    size_t n = text ? strlen(find_text) : 0;
    if (n == 0 || line >= line_count) {
        find_column = 0;
        return static_cast<uint16_t>(line_count + 1);
    }
    const unsigned char* lower = fold_table.to_lower;
    unsigned char first_lower = lower[text[0]];
    while (line >= 0 && line < line_count) {
        const unsigned char* stored = reinterpret_cast<const unsigned char*>(line_table[line]);
        size_t length = strlen(line_table[line]);
        if (length > n) {
            size_t last = length - n - 1;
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
