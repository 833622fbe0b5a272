// The find prompt's edit field, shared by the readers whose Find types its
// text into the cells of the bottom row: the prompt's opening, the editing
// keys and the reading back of the cells. The state of Find (the last text,
// the mark of the last match), which every viewer reads, is
// features_state.cpp's.
//
// The field lives only in the screen cells: the keys edit cells, not a
// buffer, and the search text is read back from them when editing ends.
// While it is open it takes pasted text as typed keys.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t prompt_end = 52;  // "Find:" and the field span columns 0-51
constexpr uint16_t field_attribute = 0x0F;

// The field cell at 'position' of the field starting at 'column'.
uint16_t* field_cell(uint16_t column, uint16_t row, uint16_t position) {
    return video_base + row * 80 + column + position;
}

// Blanks every field cell in the field attribute.
void clear_field(uint16_t column, uint16_t row, uint16_t width) {
    uint16_t first = static_cast<uint16_t>(row * 80 + column);
    with_pointer_hidden([&] { fill_cells(field_attribute, first, static_cast<uint16_t>(first + width)); });
}

// Inserts a character at 'position', pushing the cells behind it one to the
// right; the character in the last cell falls out of the field.
void insert_cell(uint16_t column, uint16_t row, uint16_t width, uint16_t position, uint8_t character) {
    with_pointer_hidden([&] {
        for (uint16_t i = static_cast<uint16_t>(width - 1); i > position; i--)
            *field_cell(column, row, i) = *field_cell(column, row, static_cast<uint16_t>(i - 1));
        *field_cell(column, row, position) = static_cast<uint16_t>((field_attribute << 8) | character);
    });
}

// Removes the cell at 'position', pulling the cells behind it one to the
// left; the last cell becomes a blank.
void remove_cell(uint16_t column, uint16_t row, uint16_t width, uint16_t position) {
    with_pointer_hidden([&] {
        for (uint16_t i = position; i + 1 < width; i++)
            *field_cell(column, row, i) = *field_cell(column, row, static_cast<uint16_t>(i + 1));
        *field_cell(column, row, static_cast<uint16_t>(width - 1)) =
            static_cast<uint16_t>((field_attribute << 8) | ' ');
    });
}

// One extended key of the edit loop; false for a key the field ignores.
bool edit_extended(uint8_t scan, uint16_t column, uint16_t row, uint16_t width, uint16_t* cursor, FieldEdit* result,
                   void (*help)()) {
    switch (scan) {
    case scan_right:
        if (*cursor + 1 < width)
            ++*cursor;
        return true;
    case scan_left:
        if (*cursor > 0)
            --*cursor;
        return true;
    case scan_home: *cursor = 0; return true;
    case scan_end:
        *cursor = end_of_field_text(column, row, width);
        find_length = *cursor;
        return true;
    case scan_delete:
        // Behind the last cell there is no character to remove.
        if (*cursor < width) {
            remove_cell(column, row, width, *cursor);
            if (find_length > 0)
                find_length--;
        }
        return true;
    case scan_f1:
        // Help reads its own keys: pasted text is none of them.
        accept_pasted_text(0);
        help();
        accept_pasted_text(1);
        return true;
    case scan_alt_f:
        result->from_top_line = 1;
        result->entered = 1;
        return true;
    default: return false;
    }
}

}  // namespace

uint16_t end_of_field_text(uint16_t column, uint16_t row, uint16_t width) {
    for (uint16_t i = width; i > 0; i--) {
        if ((*field_cell(column, row, static_cast<uint16_t>(i - 1)) & 0xFF) > key_blank)
            return i;
    }
    return 0;
}

void read_field_text(uint16_t column, uint16_t row, uint16_t count, char* text) {
    for (uint16_t i = 0; i < count; i++) {
        char c = static_cast<char>(*field_cell(column, row, i) & 0xFF);
        text[i] = c == 0 ? ' ' : c;
    }
    text[count] = 0;
}

// Before the first search the previous text is all blanks (null here): the
// field already shows it, but the count an abandoned prompt left still
// places the cursor.
uint16_t open_find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text,
                          uint16_t* showing_previous) {
    uint16_t cursor = 0;
    if (initial_text && static_cast<unsigned char>(initial_text[0]) > key_blank)
        cursor = static_cast<uint16_t>(strlen(initial_text));

    // "Find:" and blanks, 51 characters; the cell behind them holds 00h.
    char label[prompt_end];
    memset(label, ' ', prompt_end - 1);
    memcpy(label, "Find:", 5);
    label[prompt_end - 1] = 0;
    put_text(0, prompt_end, row, label, field_attribute, 0);
    *showing_previous = 0;
    if (find_length > 0 && (!find_text || find_text[0])) {
        if (find_text)
            put_copy(column, prompt_end, row, find_text, field_attribute, 0);
        cursor = find_length;
        *showing_previous = 1;
    }
    if (cursor > width)
        cursor = width;

    show_cursor();
    set_cursor(static_cast<uint16_t>(column + cursor), row);
    mouse_menu_shown = 0;
    left_click = 0;
    right_click = 0;
    return cursor;
}

// The cursor may start beyond the text (the count an abandoned prompt
// left) but never beyond the field.
FieldEdit edit_find_field(uint16_t column, uint16_t row, uint16_t width, uint16_t cursor, uint16_t showing_previous,
                          void (*help)()) {
    FieldEdit result{};
    accept_pasted_text(1);
    for (;;) {
        set_cursor(static_cast<uint16_t>(column + cursor), row);
        wait_event();
        if (left_click) {
            result.entered = 1;
        } else if (right_click) {
            break;
        } else if (key_waiting) {
            uint8_t key = read_key_byte();
            if (key == key_enter) {
                result.entered = 1;
            } else if (key == key_escape) {
                break;
            } else if (key == key_backspace) {
                if (cursor > 0) {
                    showing_previous = 0;
                    remove_cell(column, row, width, static_cast<uint16_t>(cursor - 1));
                    if (find_length > 0)
                        find_length--;
                    cursor--;
                }
            } else if (key >= key_blank) {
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
            } else if (key == key_extended) {
                if (edit_extended(read_key_byte(), column, row, width, &cursor, &result, help))
                    showing_previous = 0;
            }
        }
        if (result.entered)
            break;
    }
    accept_pasted_text(0);
    result.cursor = cursor;
    return result;
}
