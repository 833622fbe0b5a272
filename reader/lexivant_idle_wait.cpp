// The full reader's mouse poll, idle wait and screen saver: clicks from
// button changes, the pointer's character over the hot zones, the mouse
// menu hover, the clock text, the saver's look and the repeat throttle of
// held buttons.
#include "features/features.h"
#include "input/input.h"
#include "screen/screen.h"

namespace {

// The zone character for the pointer at (column, row), or 0 outside the
// zones: the scroll bar, and the right edge by row.
uint16_t zone_character(uint16_t column, uint16_t row) {
    if (row == 24 && column >= 63)
        return 0x02;  // a face
    if (column < 78 || row >= 24)
        return 0;
    if (row >= 2 && row <= 11)
        return 0x18;  // arrow up
    if (row == 12)
        return 0x1E;  // triangle up
    if (row == 13)
        return 0x1F;  // triangle down
    if (row >= 14 && row <= 22)
        return 0x19;  // arrow down
    return 0x2A;      // an asterisk
}

}  // namespace

// "Please Press A Key" in three shades, bouncing within columns 0-62.
void screen_saver() {
    SaverLook look = {"Please Press A Key", 0x0F, 0x07, 0x08, 60};
    if (is_monochrome) {
        look.newest_attribute = 0x07;
        look.oldest_attribute = 0x03;
    }
    run_screen_saver(look);
}

// A click is the moment a single button goes down after none was down; both
// buttons together give nothing, and a held button one click.
void mouse_poll() {
    uint16_t previous_row = pointer_row;
    left_click = 0;
    right_click = 0;
    if (mouse_present && pointer_shown) {
        MouseStatus status = mouse_status();
        pointer_row = status.row;
        pointer_col = status.column;
        pointer_buttons = status.buttons;
    }
    uint16_t buttons = pointer_buttons;

    if (button_state == 0 && buttons == 2) {
        button_state = 2;
        right_click = 1;
    }
    if (!(button_state == 1 && buttons == 1)) {
        if (buttons == 0)
            button_state = 0;
        if (button_state == 0 && buttons == 1) {
            button_state = 1;
            left_click = 1;
        }
    }
    if (left_click || right_click) {
        click_col = pointer_col;
        click_row = pointer_row;
    }
    if (pointer_row < 24 && !modal_open)
        mouse_menu_armed = 1;

    if (!pointer_shape_set) {
        uint16_t character = zone_character(pointer_col, pointer_row);
        if (character) {
            mouse_set_pointer_char(character);
            pointer_shape_set = 1;
        }
    }
    if (pointer_shape_set) {
        if ((pointer_row < 24 && pointer_col < 78) || pointer_col < 63) {
            mouse_set_pointer_char(0);
            pointer_shape_set = 0;
        } else if (pointer_row != previous_row && pointer_col >= 78) {
            pointer_shape_set = 0;
        }
    }

    mouse_menu_hover();  // only while armed and no modal feature runs
}

void wait_event() {
    uint16_t remembered_minute = clock_reading.minute;
    uint16_t remembered_hundredths = clock_reading.hundredths;
    for (;;) {
        read_clock();
        uint16_t minute = clock_reading.minute;
        bool minute_change = minute > remembered_minute || (minute == 0 && remembered_minute != 0);
        if (minute_change || refresh_clock) {
            if (minute_change) {
                idle_minutes++;
                remembered_minute = minute;
                if (idle_minutes > 5 && !modal_open) {
                    screen_saver();
                    idle_minutes = 0;
                }
            }
            format_clock_text();
            if (clock_reading.hundredths > remembered_hundredths + 1)
                remembered_hundredths = clock_reading.hundredths;
        }
        if (mouse_present) {
            mouse_poll();
            if (click_col > 76)
                repeat_throttle = 1;
            // A press still held on the line arrows is taken at most once
            // per clock tick: it is left for a later poll to see again.
            if (button_state == 1 && left_click && repeat_throttle &&
                clock_reading.hundredths == remembered_hundredths) {
                button_state = 0;
                left_click = 0;
            }
        }
        key_waiting = key_is_waiting() ? 1 : 0;
        if (key_waiting || refresh_clock || left_click || right_click) {
            idle_minutes = 0;
            break;
        }
    }
    refresh_clock = 0;
}
