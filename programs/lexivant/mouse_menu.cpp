// The full reader's mouse menu: a two-row strip in the bottom-left corner
// that opens by itself while the pointer is over that corner and closes
// when it leaves. Only the strip lives here; the viewer step runs the item
// that is clicked.
//
// Invariant: while mouse_menu_shown is set, menu_rows_save holds rows 22-23
// as they were before the strip covered them.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

namespace {

constexpr char mouse_menu_text[] = " F1 , F6 , F7 ,Find , Menu  ,Exit  ";
constexpr char mouse_menu_title[] = "MOUSE MENU:";

// The strip's rows and its end column (exclusive).
constexpr uint16_t title_row = 22;
constexpr uint16_t bar_row = 23;
constexpr uint16_t strip_end = 37;

// Moves the pointer to a 1-based position, taking a column left of the
// screen as column 1: the driver would otherwise read it as a position far
// to the right.
void place_pointer(int column, uint16_t row) {
    mouse_set_position(static_cast<uint16_t>(column < 1 ? 1 : column), row);
}

// Saves rows 22-23, draws the strip over them and puts the pointer on the
// bar row; 'column' is the 1-based column the pointer is moved to.
void open_mouse_menu(int column, uint16_t end, uint16_t row, const char* bar_text) {
    if (!mouse_present)
        return;
    mouse_hide();
    memcpy(menu_rows_save, video_base + title_row * 80, sizeof menu_rows_save);
    put_copy(0, end, row, bar_text, frame_colour, 0);
    put_copy(0, end, static_cast<uint16_t>(row - 1), mouse_menu_title, frame_colour, 0);
    mouse_show();
    // Row 24 in the driver's 1-based count is the bar row 23.
    place_pointer(column, static_cast<uint16_t>(row + 1));
}

// Puts rows 22-23 back as they were under the strip.
void close_mouse_menu() {
    mouse_hide();
    put_back_menu_rows();
    mouse_menu_shown = 0;
    mouse_show();
}

}  // namespace

void put_back_menu_rows() {
    memcpy(video_base + title_row * 80, menu_rows_save, sizeof menu_rows_save);
}

// Row 24 below the strip counts as inside the corner; column 36 keeps an open
// strip open but does not open it.
void mouse_menu_hover() {
    if (!mouse_present || !pointer_shown)
        return;
    if (!mouse_menu_armed || modal_open)
        return;
    uint16_t row = pointer_row;
    uint16_t column = pointer_col;

    if (!mouse_menu_shown) {
        if (row >= title_row && column < 36) {
            open_mouse_menu(column - 1, strip_end, bar_row, mouse_menu_text);
            mouse_menu_shown = 1;
        }
        return;
    }
    if (column > 36 || row < title_row) {
        close_mouse_menu();
        return;
    }
    if (right_click) {
        // The strip is given up without putting the rows back: the next
        // repaint of the page replaces them. The click itself goes on to the
        // viewer or the running feature, at a position where nothing lies.
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        mouse_set_range(0, 80, 0, 25);
        place_pointer(click_col, 20);
    }
}
