// The screen saver's motion: three trailing copies of a text bounce across a
// black screen until a key is pressed. Each program gives its own text,
// shades and right-hand turning point (its screen_saver variant).
#include <cstring>

#include "input/input.h"
#include "input/pc_keys.h"
#include "screen/screen.h"

namespace {

struct SaverCopy {
    uint16_t column;
    uint16_t row;
};

// Writes one copy of the text.
void write_copy(const SaverLook& look, SaverCopy copy, uint16_t attribute) {
    uint16_t length = static_cast<uint16_t>(strlen(look.text));
    put_copy(copy.column, static_cast<uint16_t>(copy.column + length), copy.row, look.text, attribute, 0);
}

}  // namespace

// The key that ends the saver is read and discarded; pasted text is no
// such key, also when the saver comes over a text field.
void run_screen_saver(const SaverLook& look) {
    uint16_t field_paste = paste_accepted;
    accept_pasted_text(0);
    uint16_t length = static_cast<uint16_t>(strlen(look.text));
    SaverCopy newest = {0, 0};
    SaverCopy middle = {1, 1};
    SaverCopy oldest = {2, 2};
    int column_step = 2;
    int row_step = 1;

    mouse_hide();
    save_screen();
    fill_cells(0x00, 0, 2000);
    write_copy(look, newest, 0x07);

    uint16_t last_hundredths = clock_reading.hundredths;
    uint16_t changes = 0;
    while (!key_is_waiting()) {
        if (clock_reading.hundredths != last_hundredths) {
            last_hundredths = clock_reading.hundredths;
            changes++;
            if (changes % 3 == 0) {
                uint16_t cell = static_cast<uint16_t>(oldest.row * 80 + oldest.column);
                fill_cells(0x07, cell, static_cast<uint16_t>(cell + length));
                oldest = middle;
                middle = newest;
                newest.column = static_cast<uint16_t>(newest.column + column_step);
                if (column_step > 0 && newest.column > look.right_turn)
                    column_step = -2;
                else if (column_step < 0 && newest.column == 0)
                    column_step = 2;
                newest.row = static_cast<uint16_t>(newest.row + row_step);
                if (row_step > 0 && newest.row >= 24)
                    row_step = -1;
                else if (row_step < 0 && newest.row == 0)
                    row_step = 1;
                write_copy(look, newest, look.newest_attribute);
                write_copy(look, middle, look.middle_attribute);
                write_copy(look, oldest, look.oldest_attribute);
            }
        }
        read_clock();
    }
    if (read_key_byte() == key_extended)
        read_key_byte();
    restore_screen();
    mouse_show();
    accept_pasted_text(field_paste);
}
