// Standard output as DOS writes it to the console: teletype into video
// memory at the BIOS cursor. CR returns to column 0, LF goes to the next row
// (the screen scrolls up at the bottom), BS steps back one column, and every
// other byte is stored with the attribute already in its cell, the cursor
// advancing and wrapping to the next row. Shared by both backends.
#include "platform/common/backend.h"
#include "platform/platform.h"

namespace {

// Scrolls the screen up one row; the new bottom row is blank in the
// attribute of the cell the cursor was on, as the BIOS does.
void scroll_up(uint16_t* video, int cursor_cell) {
    uint16_t blank = static_cast<uint16_t>((video[cursor_cell] & 0xFF00) | ' ');
    for (int cell = 0; cell < screen_cells - screen_columns; cell++)
        video[cell] = video[cell + screen_columns];
    for (int cell = screen_cells - screen_columns; cell < screen_cells; cell++)
        video[cell] = blank;
}

}  // namespace

// Writes the bytes at the cursor and leaves the cursor after them.
void dos_write_stdout(const char* text, size_t length) {
    uint16_t* video = bios_video_memory(bios_get_video_mode() == 7 ? mono_video_segment : colour_video_segment);
    uint8_t row_byte, column_byte, start_line, end_line;
    bios_get_cursor(&row_byte, &column_byte, &start_line, &end_line);
    int row = row_byte < screen_rows ? row_byte : screen_rows - 1;
    int column = column_byte < screen_columns ? column_byte : screen_columns - 1;

    for (size_t i = 0; i < length; i++) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        bool next_row = false;
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            next_row = true;
        } else if (byte == '\b') {
            if (column > 0)
                column--;
        } else {
            uint16_t& cell = video[row * screen_columns + column];
            cell = static_cast<uint16_t>((cell & 0xFF00) | byte);
            if (++column == screen_columns) {
                column = 0;
                next_row = true;
            }
        }
        if (next_row) {
            if (row == screen_rows - 1)
                scroll_up(video, row * screen_columns + column);
            else
                row++;
        }
    }
    bios_set_cursor_position(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    backend_stdout_written(text, length);
}
