// The full reader's colour dialog, in which the five colours of the scheme
// are stepped through the attribute values while a sample box shows them.
// The dialog's items and its saved colours follow the scheme's order (the
// preferences file's too): text body, frame, highlight, shadow, lowlight.

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

namespace {

// The dialog's item labels; item 5 restores or sets the defaults.
constexpr const char* item_labels[role_count + 1] = {
    " Text Body Colour", " Frame Outline Colour", " Highlight Colour",
    " Shadow Colour",    " Lowlight Colour",      " Restore  < or > Defaults",
};

constexpr int restore_item = 5;

constexpr const char* instructions[4] = {
    "Right,Left arrow keys or mouse change colour",
    "Up,Down key change which colour; Escape accepts.",
    "Or tab/shift-tab to change background only",
    "Preferences save to LEXIVANT.PRF in current directory",
};

// The screen row of a dialog item.
uint16_t item_row(int item) {
    return static_cast<uint16_t>(8 + 2 * item);
}

// Steps one colour. Stepping stays within 0-127, so the blink bit is never
// set: above 127 gives 1 (not 0), below 0 wraps to the top.
void step_colour(uint16_t* colour, int16_t step) {
    int16_t value = static_cast<int16_t>(static_cast<int16_t>(*colour) + step);
    if (value < 0)
        value = static_cast<int16_t>(value + 128);
    if (value > 127)
        value = 1;
    *colour = static_cast<uint16_t>(value);
}

void set_default_colours() {
    colour_scheme = default_colour_scheme;
    if (is_monochrome)
        frame_colour = mono_frame_colour;
}

// The item's step: a colour moves by it; on the last item a step down
// restores the colours the dialog opened with and a step up sets the
// defaults.
void apply_step(int item, int16_t step, const uint8_t* saved_colours) {
    if (step == 0)
        return;
    if (item < restore_item) {
        step_colour(&(colour_scheme.*colour_roles[item]), step);
    } else if (step < 0) {
        for (int role = 0; role < role_count; role++)
            colour_scheme.*colour_roles[role] = saved_colours[role];
    } else {
        set_default_colours();
    }
}

// The box of the six items, drawn in the current colours; its bottom frame
// and shadow carry samples of the colours that appear nowhere else.
void draw_sample_box() {
    draw_box(7, 13, 18, 52, "Colours (Box shows the changes)", text_body_colour);
    for (int item = 0; item <= restore_item; item++)
        put_copy(20, 50, item_row(item), item_labels[item], text_body_colour, 0);
    put_copy(20, 30, 20, "Frame", frame_colour, 0);
    put_copy(30, 40, 20, "Lowlight", lowlight_colour, 0);
    put_copy(30, 40, 21, "Shadow", shadow_colour, 0);
}

void unmark_item(int item) {
    uint16_t row = item_row(item);
    paint_attr(20, 30, row, text_body_colour);
    put_char(19, row, ' ', text_body_colour);
    put_char(50, row, ' ', text_body_colour);
}

void mark_item(int item) {
    uint16_t row = item_row(item);
    put_char(19, row, 0x1B, text_body_colour);  // the arrows that mark the item
    put_char(50, row, 0x1A, text_body_colour);
    paint_attr(20, 30, row, highlight_colour);
}

}  // namespace

void colour_dialog() {
    colour_dialog_used = 1;
    uint8_t saved_colours[role_count];
    for (int role = 0; role < role_count; role++)
        saved_colours[role] = static_cast<uint8_t>(colour_scheme.*colour_roles[role]);
    int item = 0;
    int previous_item = 1;
    int16_t step = 0;
    bool redraw_all = true;

    draw_box(2, 20, 4, 74, "Select Colour:", text_body_colour);
    for (int line = 0; line < 4; line++)
        put_copy(5, 70, static_cast<uint16_t>(2 + line), instructions[line], text_body_colour, 0);

    for (;;) {
        if (item > restore_item)
            item = 0;
        if (item < 0)
            item = restore_item;
        mouse_hide();
        apply_step(item, step, saved_colours);
        if (item != previous_item) {
            unmark_item(previous_item);
            previous_item = item;
        }
        if (step != 0 || redraw_all) {
            draw_sample_box();
            redraw_all = false;
        }
        mark_item(item);

        step = 0;
        mouse_menu_armed = 0;
        modal_open = 1;
        mouse_show();
        wait_event();

        if (key_waiting) {
            uint8_t key = read_key_byte();
            if (key == key_escape)
                break;
            if (key == key_tab) {
                step = static_cast<int16_t>(step + 16);
            } else if (key == key_extended) {
                switch (read_key_byte()) {
                case scan_left: step = static_cast<int16_t>(step - 1); break;
                case scan_right: step = static_cast<int16_t>(step + 1); break;
                case scan_up: item--; break;
                case scan_down: item++; break;
                case scan_shift_tab: step = static_cast<int16_t>(step - 16); break;
                default: break;
                }
            }
        } else if (right_click) {
            break;
        } else if (left_click) {
            uint16_t column = click_col;
            uint16_t row = click_row;
            if (column >= 21 && column <= 49 && row >= 8 && row <= 18) {
                // A click between two item rows steps the current item.
                step = column > 34 ? 1 : -1;
                if (row % 2 == 0)
                    item = (row - 8) / 2;
            } else if (column < 5 || column > 70 || row < 2 || row > 22) {
                break;
            }
        }
    }

    mouse_menu_armed = 1;
    modal_open = 0;
}
