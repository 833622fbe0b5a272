// The 2.2 edition's mouse poll, idle wait and idle screen: both buttons
// click, a held button never repeats, the pointer takes the zone characters
// of a right edge without line arrows, the "MouseMenu:" strip opens on hover
// in the bottom-left corner and holds the pointer on its bar, and the idle
// screen shows "Hit A Key".
#include "features/features.h"
#include "input/input.h"
#include "screen/screen.h"

namespace {

constexpr char strip_bar[] = " HELP, FIND,PRINT,SHELL,HILIT, QUIT";

// Opens the strip when the pointer comes to rows 23-24 left of column 40;
// once it is open only a right click (or an item) ends it, since the pointer
// cannot leave the bar. Giving it up leaves rows 22-23 to the repaint, and
// the click reaches the viewer at the recorded position (12, 12), where no
// zone lies.
void strip_hover() {
    if (!mouse_present || !pointer_shown || !mouse_menu_armed)
        return;
    if (!mouse_menu_shown && !modal_open) {
        if (pointer_row >= 23 && pointer_col < 40)
            open_mouse_strip(strip_bar);
    } else if (!modal_open && right_click) {
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        mouse_set_range(0, 80, 0, 25);
        mouse_set_position(12, 12);
    }
}

}  // namespace

// "Hit A Key" in three shades on both adapters, turning back at column 69.
void screen_saver() {
    run_screen_saver({"Hit A Key", 0x0F, 0x07, 0x08, 69});
}

void mouse_poll() {
    uint16_t previous_row = poll_buttons(1);
    if (pointer_row < 24 && !modal_open)
        mouse_menu_armed = 1;
    update_zone_pointer(edge_zone_character, previous_row);
    strip_hover();
}

void wait_event() {
    idle_wait(idle_starts_saver);
}
