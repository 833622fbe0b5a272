// The 1.4 edition's boxes, in a fixed style whatever the colour roles
// hold: interiors 70h and shadows 07h, the right shadow always three
// columns wide; and the recolouring of a span in 07h.
#include "screen/screen.h"

// Always 07h; the pointer is left alone.
void paint_attr(uint16_t column, uint16_t count, uint16_t row, uint16_t) {
    recolour_cells(column, count, row, 0x07);
}

// The interior is always 70h, whatever the caller asks; callers keep right
// at most 76, since the shadow is not clipped.
void draw_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title, uint16_t) {
    draw_framed_box(top, height, left, right, title, 0x70, 0x07, 3);
}
