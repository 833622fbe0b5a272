// The 1.4 edition's boxes and marks in its fixed colours: every box interior
// 70h and every shadow and mark 07h, whatever the caller asks, and the right
// shadow always three columns wide; a mark does not touch the pointer.
#include "screen/screen.h"

constexpr uint16_t box_interior = 0x70;
constexpr uint16_t shadow_and_mark = 0x07;
constexpr uint16_t shadow_width = 3;

// A mark in the fixed colour.
void paint_attr(uint16_t column, uint16_t count, uint16_t row, uint16_t) {
    recolour_cells(column, count, row, shadow_and_mark);
}

// A box in the fixed colours; callers keep right at most 76, since the
// shadow is not clipped.
void draw_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title, uint16_t) {
    draw_framed_box(top, height, left, right, title, box_interior, shadow_and_mark, shadow_width);
}
