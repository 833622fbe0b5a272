// The BIOS video calls that only read or change the adapter's state, alike
// on every backend.
#include "platform/common/video_adapter.h"

// Until the first reset the cells are zero words, not 0720h blanks, and dos_write_stdout() would
// keep their attribute 00h.
VideoAdapterState video_adapter = {{}, 3, 0, 0, 6, 7};

void video_adapter_reset(uint8_t mode) {
    video_adapter.mode = mode;
    // Attribute 07h over a space; teletype output later keeps this attribute.
    for (uint16_t& cell : video_adapter.cells)
        cell = 0x0720;
    video_adapter.cursor_row = 0;
    video_adapter.cursor_column = 0;
    // Restoring the shape also shows a cursor hidden by 20h.
    video_adapter.cursor_start_line = mode == 7 ? 11 : 6;
    video_adapter.cursor_end_line = mode == 7 ? 12 : 7;
}

// The same memory behind either segment.
uint16_t* bios_video_memory(uint16_t) {
    // The array is static, so the pointer stays good across mode resets.
    return video_adapter.cells;
}

uint8_t bios_get_video_mode() {
    return video_adapter.mode;
}

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    video_adapter.cursor_start_line = start_line;
    video_adapter.cursor_end_line = end_line;
}

// Stored unchecked; dos_write_stdout() clamps to the screen when it reads them back.
void bios_set_cursor_position(uint8_t row, uint8_t column) {
    video_adapter.cursor_row = row;
    video_adapter.cursor_column = column;
}

void bios_get_cursor(uint8_t* row, uint8_t* column, uint8_t* start_line, uint8_t* end_line) {
    *row = video_adapter.cursor_row;
    *column = video_adapter.cursor_column;
    *start_line = video_adapter.cursor_start_line;
    *end_line = video_adapter.cursor_end_line;
}
