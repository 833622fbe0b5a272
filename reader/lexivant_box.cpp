// The full reader's boxes: a framed box with a right and a bottom shadow,
// and the recolouring of a span that the shadows and marks use.
#include "input/input.h"
#include "screen/screen.h"

void paint_attr(uint16_t column, uint16_t count, uint16_t row, uint16_t attribute) {
    if (attribute == 0)
        attribute = shadow_colour;
    with_pointer_hidden([&] { recolour_cells(column, count, row, attribute); });
}

// The shadows change attributes only, so the page under them stays
// readable; the bottom shadow never reaches the status line.
void draw_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title,
              uint16_t interior_attribute) {
    if (interior_attribute == 0)
        interior_attribute = text_body_colour;
    uint16_t shadow_limit = right + 4 > 79 ? 79 : static_cast<uint16_t>(right + 4);
    uint16_t right_shadow = static_cast<uint16_t>(shadow_limit - right);
    with_pointer_hidden([&] {
        put_copy(left, right, static_cast<uint16_t>(top - 1), title ? title : "", frame_colour, 0xC4);
        char empty[1] = {0};
        uint16_t bottom = static_cast<uint16_t>(top + height);
        put_text(static_cast<uint16_t>(left - 1), right, bottom, empty, frame_colour, 0xC4);

        for (uint16_t row = top; row < bottom; row++) {
            fill_cells(interior_attribute, static_cast<uint16_t>(row * 80 + left),
                       static_cast<uint16_t>(row * 80 + right));
            put_char(static_cast<uint16_t>(left - 1), row, 0xBA, frame_colour);
            put_char(right, row, 0xBA, frame_colour);
            paint_attr(static_cast<uint16_t>(right + 1), right_shadow, row, shadow_colour);
        }

        put_char(right, static_cast<uint16_t>(top - 1), 0xB7, frame_colour);
        paint_attr(static_cast<uint16_t>(right + 1), right_shadow, bottom, shadow_colour);
        put_char(right, bottom, 0xBD, frame_colour);
        put_char(static_cast<uint16_t>(left - 1), bottom, 0xD3, frame_colour);
        put_char(static_cast<uint16_t>(left - 1), static_cast<uint16_t>(top - 1), 0xD6, frame_colour);

        if (bottom < 23)
            paint_attr(static_cast<uint16_t>(left + 1), static_cast<uint16_t>(shadow_limit - left), bottom + 1,
                       shadow_colour);
    });
}
