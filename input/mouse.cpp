// The mouse driver calls over the mouse state (input_state.cpp's). Every
// call does nothing while no driver is present; show and hide track the
// pointer so they never nest.
#include "input/input.h"
#include "platform/platform.h"

void mouse_init() {
    mouse_present = 0;
    // The vector is tested first, because the reset itself goes through interrupt 33h and needs a
    // handler there.
    if (!dos_mouse_vector_set())
        return;
    if (int33_reset() != 0xFFFF)
        return;
    // Set before the calls below, which return at once while it is 0.
    mouse_present = 1;
    mouse_set_position(40, 12);
    mouse_show();
    mouse_set_range(0, 80, 0, 25);
}

void mouse_hide() {
    if (mouse_present && pointer_shown) {
        int33_hide_pointer();
        pointer_shown = 0;
    }
}

void mouse_show() {
    if (mouse_present && !pointer_shown) {
        int33_show_pointer();
        pointer_shown = 1;
    }
}

void mouse_set_position(uint16_t column, uint16_t row) {
    if (!mouse_present)
        return;
    // Column 40 becomes pixel 312, which mouse_status reads back as column 39, while click_col
    // keeps 40.
    int33_set_position(static_cast<uint16_t>((column - 1) * 8), static_cast<uint16_t>((row - 1) * 8));
    click_col = column;
    click_row = row;
}

void mouse_set_range(uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) {
    if (!mouse_present)
        return;
    // Rows 0 to 25 give pixels 1-199, so status rows stay within 0-24.
    int33_set_vertical_range(static_cast<uint16_t>(top * 8 + 1), static_cast<uint16_t>(bottom * 8 - 1));
    int33_set_horizontal_range(static_cast<uint16_t>(left * 8 + 1), static_cast<uint16_t>(right * 8 - 1));
}

MouseStatus mouse_status() {
    uint16_t buttons = 0, x = 0, y = 0;
    int33_get_status(&buttons, &x, &y);
    return MouseStatus{static_cast<uint16_t>(y / 8), static_cast<uint16_t>(x / 8), buttons};
}

void mouse_set_pointer_char(uint16_t character) {
    if (!mouse_present)
        return;
    // The driver ANDs the cell with the first mask and XORs the second: 0741h becomes 7041h, the
    // same character with its colours swapped. A zero first mask drops the cell entirely.
    if (character == 0)
        int33_set_text_pointer(0x7FFF, 0x7700);
    else
        int33_set_text_pointer(0x0000, static_cast<uint16_t>(0x0F00 | (character & 0xFF)));
}
