// The steps every program's mouse poll and idle wait are made of: clicks
// from button changes, the pointer's character over the hot zones, and the
// idle wait's loop with its clock text, screen saver and repeat throttle.
// Each program's mouse_poll and wait_event put them together its own way.
#include "input/input.h"

uint16_t poll_buttons(uint16_t right_button) {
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

    if (right_button && button_state == 0 && buttons == 2) {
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
    return previous_row;
}

uint16_t edge_zone_character(uint16_t column, uint16_t row) {
    if (row == 24 && column >= 63)
        return 0x02;  // a face
    if (column < 78 || row >= 24)
        return 0;
    if (row >= 2 && row <= 12)
        return 0x18;  // arrow up
    if (row >= 13 && row <= 22)
        return 0x19;  // arrow down
    return 0x2A;      // an asterisk
}

void update_zone_pointer(uint16_t (*zone_character)(uint16_t column, uint16_t row), uint16_t previous_row) {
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
}

void idle_wait(uint16_t rules) {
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
                if ((rules & idle_starts_saver) && idle_minutes > 5 && !modal_open) {
                    screen_saver();
                    idle_minutes = 0;
                }
            }
            format_clock_text();
            if (clock_reading.hundredths > remembered_hundredths + 1)
                remembered_hundredths = clock_reading.hundredths;
        }
        if (mouse_present) {
            // A left click while the button was already down at the last
            // poll is a held button's repeat (a caller set button_state back
            // to 0); a click of a button that was up is a new press.
            bool held_before = pointer_buttons == 1;
            mouse_poll();
            if (rules & idle_throttles_repeat) {
                if (click_col > 76)
                    repeat_throttle = 1;
                // A press still held on the line arrows is taken at most
                // once per clock tick: it is left for a later poll to see
                // again. A new press is taken at once: its release may
                // come at the very next poll, as when the terminal sends
                // press and release together, and the click would be lost.
                if (button_state == 1 && left_click && held_before && repeat_throttle &&
                    clock_reading.hundredths == remembered_hundredths) {
                    button_state = 0;
                    left_click = 0;
                }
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
