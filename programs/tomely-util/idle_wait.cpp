// The 1.4 edition's mouse poll and idle wait: the left button alone clicks,
// once per press (no held-button repeat); the pointer changes over the
// right edge and the scroll bar; the mouse menu opens when the pointer
// comes into the bottom-left corner. There is no screen saver.
#include "input/input.h"
#include "programs/tomely-util/tomely_util.h"

// This edition has no screen saver: its idle wait never starts one.
void screen_saver() {}

// Nothing but the click flags is touched while no pointer is shown.
void mouse_poll() {
    uint16_t previous_row = poll_buttons(left_button_clicks);
    if (!mouse_present || !pointer_shown)
        return;
    update_zone_pointer(edge_zone_character, previous_row);
    if (mouse_menu_armed && !mouse_menu_shown && pointer_row >= 23 && pointer_col < 40)
        open_mouse_menu();
}

void wait_event() {
    idle_wait(idle_waits_only);
}
