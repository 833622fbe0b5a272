// The mouse driver's own state and the calls that only change that state
// (reset, show and hide, position, range, text pointer), shared by both
// backends. Each backend says whether a driver is installed, feeds the
// terminal's or the scene's reports in, and answers the status call.
#pragma once

#include <cstdint>

struct MouseDriverState {
    bool installed;         // a driver answers the reset
    int counter;            // show/hide counter: visible at 0, hidden below
    int x, y;               // pointer position in pixels (8 per cell)
    int min_x, max_x;       // horizontal range in pixels, inclusive
    int min_y, max_y;       // vertical range in pixels, inclusive
    uint16_t buttons;       // button bits held: 1 left, 2 right
    uint16_t screen_mask;   // software text pointer: cell AND screen_mask
    uint16_t pointer_mask;  //   XOR pointer_mask
};

// The one driver.
extern MouseDriverState mouse_driver;

// Whether the pointer is drawn: a driver, and the counter at 0.
bool mouse_driver_pointer_visible();

// Moves the pointer to a pixel position, held inside the range.
void mouse_driver_move(int x, int y);

// The cell (row * 80 + column) under the pointer.
int mouse_driver_pointer_cell();
