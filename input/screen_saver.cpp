// The screen saver: three trailing copies of a text bounce across a black
// screen until a key is pressed.

#include "input/input.h"
#include "screen/screen.h"

namespace {

constexpr char saver_text[] = "Please Press A Key";
constexpr uint16_t saver_length = sizeof saver_text - 1;

struct SaverCopy {
    uint16_t column;
    uint16_t row;
};

// Writes one copy of the text.
void write_copy(SaverCopy copy, uint16_t attribute) {
    put_copy(copy.column, static_cast<uint16_t>(copy.column + saver_length), copy.row, saver_text, attribute, 0);
}

}  // namespace

// The key that ends the saver is read and discarded.
void screen_saver() {
    uint16_t newest_attribute = is_monochrome ? 0x07 : 0x0F;
    uint16_t middle_attribute = 0x07;
    uint16_t oldest_attribute = is_monochrome ? 0x03 : 0x08;
    SaverCopy newest = {0, 0};
    SaverCopy middle = {1, 1};
    SaverCopy oldest = {2, 2};
    int column_step = 2;
    int row_step = 1;

    mouse_hide();
    save_screen();
    fill_cells(0x00, 0, 2000);
    write_copy(newest, 0x07);

    uint16_t last_hundredths = clock_reading.hundredths;
    uint16_t changes = 0;
    while (!key_is_waiting()) {
        if (clock_reading.hundredths != last_hundredths) {
            last_hundredths = clock_reading.hundredths;
            changes++;
            if (changes % 3 == 0) {
                uint16_t cell = static_cast<uint16_t>(oldest.row * 80 + oldest.column);
                fill_cells(0x07, cell, static_cast<uint16_t>(cell + saver_length));
                oldest = middle;
                middle = newest;
                newest.column = static_cast<uint16_t>(newest.column + column_step);
                if (column_step > 0 && newest.column > 60)
                    column_step = -2;
                else if (column_step < 0 && newest.column == 0)
                    column_step = 2;
                newest.row = static_cast<uint16_t>(newest.row + row_step);
                if (row_step > 0 && newest.row >= 24)
                    row_step = -1;
                else if (row_step < 0 && newest.row == 0)
                    row_step = 1;
                write_copy(newest, newest_attribute);
                write_copy(middle, middle_attribute);
                write_copy(oldest, oldest_attribute);
            }
        }
        read_clock();
    }
    if (read_key_byte() == 0)
        read_key_byte();
    restore_screen();
    mouse_show();
}
