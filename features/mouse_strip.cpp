// The utility editions' mouse menu strip: a title row and an item bar in the
// bottom-left corner, opened while the pointer is there, with the pointer
// held on the bar until an item or a right click ends it. Each edition
// gives its own bar text and decides in its mouse poll when the strip opens
// and closes; the viewer runs the item clicked.
#include "features/features.h"
#include "input/input.h"
#include "screen/screen.h"

void open_mouse_strip(const char* bar_text) {
    put_copy(0, 40, 22, "MouseMenu:", frame_colour, 0);
    // Row 23 in the driver's 1-based count is row 22; the range then holds
    // the pointer on row 23.
    mouse_set_position(1, 23);
    mouse_set_range(0, 40, 23, 24);
    put_copy(0, 40, 23, bar_text, frame_colour, 0);
    mouse_menu_shown = 1;
}
