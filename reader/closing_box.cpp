// The closing box of a program's normal end, alike in every program but for
// what its ClosingBox says: drawn with the program's own box (draw_box) and
// title, and kept on the screen for the shell's prompt under it.
#include "input/input.h"
#include "reader/reader.h"
#include "screen/screen.h"

// The wait is a busy loop by design: the clock is read again and again
// until its seconds have changed twice; writing the maker's line over and
// over is a pause of its own.
void show_closing_box(const ClosingBox& box) {
    mouse_hide();
    fill_cells(0x07, 0, 2000);
    draw_box(7, 9, 10, 70, program_title, box.interior_attribute);
    if (box.credit)
        put_copy(21, 60, 11, box.credit, box.credit_attribute, 0);
    for (uint16_t i = 0; box.maker && i < box.maker_writes; i++)
        put_copy(51, 68, 16, box.maker, frame_colour, 0);
    if (box.wait_attribute) {
        put_copy(31, 64, 14, "...Please Wait", box.wait_attribute, 0);
        uint16_t last_second = clock_reading.second;
        int changes = 0;
        while (changes < 2) {
            for (volatile uint16_t round = 0; round < box.delay_rounds; round = static_cast<uint16_t>(round + 1)) {
            }
            read_clock();
            if (clock_reading.second != last_second) {
                last_second = clock_reading.second;
                changes++;
            }
        }
        fill_cells(0x70, 14 * 80 + 31, 14 * 80 + 64);
    }

    mouse_hide();
    set_cursor(0, 24);
    show_cursor();
}
