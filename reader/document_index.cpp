// The document index of the utility editions: the file offset of every
// display line of a document that stays on disk, and the reading of one
// display line again from the open file.
#include <cstring>

#include "reader/reader.h"

int32_t line_offsets[max_lines];
uint32_t file_size;

// Bytes that cannot be read (the file shrank since it was indexed) leave
// their blanks, so a line is never made of bytes from elsewhere.
void format_indexed_line(uint16_t row, int32_t top) {
    memset(line_buffer, ' ', 78);
    line_buffer[78] = 0;
    int32_t line = top + row;
    if (line < 0 || line >= line_count)
        return;
    int32_t length = line_offsets[line + 1] - line_offsets[line];
    if (length <= 0)
        return;
    if (length > max_display_line)
        length = max_display_line;
    if (length > 78) {
        memset(line_buffer + 78, ' ', static_cast<size_t>(length - 78));
        line_buffer[length] = 0;
    }
    if (fseek(document_file, line_offsets[line], SEEK_SET) != 0)
        return;
    size_t got = fread(line_buffer, 1, static_cast<size_t>(length), document_file);
    for (size_t i = 0; i < got; i++)
        if (static_cast<unsigned char>(line_buffer[i]) < 0x20)
            line_buffer[i] = ' ';
}
