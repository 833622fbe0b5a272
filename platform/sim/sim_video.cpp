// BIOS video services of the scripted machine: one video memory behind both
// segments, the equipment word the scene chose, the video mode and the
// cursor, all kept as plain state that snapshots record.
#include <string>

#include "platform/sim/sim_state.h"

// The same memory for either segment.
uint16_t* bios_video_memory(uint16_t) {
    return sim_video_cells;
}

// Bits 4-5 as the scene's display chose.
uint16_t bios_equipment_word() {
    return sim_equipment_word;
}

// Like the BIOS, a mode set clears the screen, homes the cursor and gives it
// the adapter's usual shape.
// The picture just before every mode set is kept as the snapshot "before
// mode N", so tests can read a screen that no input follows (the closing box).
void bios_set_video_mode(uint8_t mode) {
    sim_record_state("snap before mode " + std::to_string(mode));
    sim_video_mode = mode;
    for (uint16_t& cell : sim_video_cells)
        cell = 0x0720;
    sim_cursor_row = 0;
    sim_cursor_column = 0;
    bool monochrome = mode == 7;
    sim_cursor_start = monochrome ? 11 : 6;
    sim_cursor_end = monochrome ? 12 : 7;
}

// The mode last set, or the power-on mode.
uint8_t bios_get_video_mode() {
    return sim_video_mode;
}

// Records the shape; a start line with 20h set hides the cursor.
void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    sim_cursor_start = start_line;
    sim_cursor_end = end_line;
}

// Records the position of page 0.
void bios_set_cursor_position(uint8_t row, uint8_t column) {
    sim_cursor_row = row;
    sim_cursor_column = column;
}

// The position and shape last set.
void bios_get_cursor(uint8_t* row, uint8_t* column, uint8_t* start_line, uint8_t* end_line) {
    *row = sim_cursor_row;
    *column = sim_cursor_column;
    *start_line = sim_cursor_start;
    *end_line = sim_cursor_end;
}
