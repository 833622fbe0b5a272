// The full reader's mouse poll, idle wait and screen saver: both buttons
// click, the right edge has line arrows whose held press repeats (at most
// once per clock tick), the mouse menu opens on hover, and the saver shows
// "Please Press A Key".
#include "features/features.h"
#include "input/input.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

namespace {

// The zone character for the pointer at (column, row), or 0 outside the
// zones: the scroll bar, and the right edge by row with its line arrows.
uint16_t zone_character(uint16_t column, uint16_t row) {
    if (column >= 78 && row == 12)
        return 0x1E;  // triangle up
    if (column >= 78 && row == 13)
        return 0x1F;  // triangle down
    return edge_zone_character(column, row);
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
    uint16_t previous_row = poll_buttons(either_button_clicks);
    if (pointer_row < 24 && !modal_open)
        mouse_menu_armed = 1;
    update_zone_pointer(zone_character, previous_row);
    mouse_menu_hover();  // only while armed and no modal feature runs
}

void wait_event() {
    idle_wait(idle_starts_saver | idle_throttles_repeat);
}
