// The 2.2 edition's mouse menu: the "MouseMenu:" strip opens when the
// pointer comes to the bottom-left corner and holds the pointer on its bar
// until an item or a right click; the viewer runs the item under the click.
#include "features/features.h"
#include "input/input.h"
#include "programs/lexivant-util/lexivant_util.h"

namespace {

constexpr char strip_bar[] = " HELP, FIND,PRINT,SHELL,HILIT, QUIT";

}  // namespace

// Opens the strip when the pointer comes to rows 23-24 left of column 40;
// once it is open only a right click (or an item) ends it, since the pointer
// cannot leave the bar. Giving it up leaves rows 22-23 to the repaint, and
// the click reaches the viewer at the recorded position (12, 12), where no
// zone lies.
void mouse_menu_hover() {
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
