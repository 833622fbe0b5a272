// The boxed pages of fixed text every program shows as its help and about
// screens: the box, the rows, the document's line count and a running clock
// on the bottom frame, and the wait for the key or click that ends a page.
// Each program's help_about_screens gives its own texts and colours.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/reader.h"
#include "screen/screen.h"

void draw_text_screen(const TextScreen& screen) {
    draw_box(1, 22, 4, 74, screen.title, screen.interior_attribute);
    for (int k = 0; k < text_screen_rows; k++) {
        const char* row = screen.rows[k];
        uint16_t attribute = row[0] == ' ' ? screen.blank_first_attribute : screen.other_attribute;
        put_copy(5, 74, static_cast<uint16_t>(k + 2), row, attribute, 0);
    }
    format_line_number(line_count);
    put_copy(5, 11, 23, count_text, frame_colour, 0);
    put_copy(11, static_cast<uint16_t>(11 + strlen(screen.count_label)), 23, screen.count_label, frame_colour, 0);
}

// The first pass draws the clock; later passes draw it again when its
// minute has changed.
void wait_on_text_screen(uint16_t clock_column, uint16_t clock_row, uint16_t clock_attribute, uint16_t take_key) {
    uint16_t shown_minute = 0xFFFF;
    do {
        refresh_clock = 1;
        wait_event();
        if (clock_reading.minute != shown_minute) {
            put_copy(clock_column, static_cast<uint16_t>(clock_column + 5), clock_row, clock_text, clock_attribute, 0);
            shown_minute = clock_reading.minute;
        }
    } while (!key_waiting && !left_click && !right_click);
    if (take_key && key_waiting && !left_click && !right_click) {
        if (read_key_byte() == key_extended)
            read_key_byte();
    }
}
