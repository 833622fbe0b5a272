// The full reader's boxes and marks in its colour scheme: a box's interior
// in the attribute asked for (0: the text body colour), its shadows and the
// recoloured spans of marks in the shadow colour, the pointer kept as it was.
#include "input/input.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

constexpr uint16_t shadow_width = 4;

void paint_attr(uint16_t column, uint16_t count, uint16_t row, uint16_t attribute) {
    if (attribute == 0)
        attribute = shadow_colour;
    with_pointer_hidden([&] { recolour_cells(column, count, row, attribute); });
}

void draw_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title,
              uint16_t interior_attribute) {
    if (interior_attribute == 0)
        interior_attribute = text_body_colour;
    draw_framed_box(top, height, left, right, title, interior_attribute, shadow_colour, shadow_width);
}
