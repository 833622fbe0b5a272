// The 2.2 edition's mouse poll, idle wait and idle screen: both buttons
// click, a held button never repeats, the pointer takes the zone characters
// of a right edge without line arrows, the "MouseMenu:" strip opens on hover
// (mouse_menu.cpp), and the idle screen shows "Hit A Key".
#include "input/input.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "screen/screen.h"

// "Hit A Key" in three shades on both adapters, turning back at column 69.
void screen_saver() {
    run_screen_saver({"Hit A Key", 0x0F, 0x07, 0x08, 69});
}

void mouse_poll() {
    uint16_t previous_row = poll_buttons(either_button_clicks);
    if (pointer_row < 24 && !modal_open)
        mouse_menu_armed = 1;
    update_zone_pointer(edge_zone_character, previous_row);
    mouse_menu_hover();
}

void wait_event() {
    idle_wait(idle_starts_saver);
}
