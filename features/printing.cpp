// The page printer every printing program shares: one page of 60 display
// lines, as the program's own format_line builds them, with a line end after
// each and a form feed after the page. Each program asks its own questions
// and paces the pages its own way (its print_document).
#include <cstring>

#include "features/features.h"
#include "reader/reader.h"
#include "screen/screen.h"

// A page is always written whole, also after a failed write or once the
// range has ended, so the last page is filled up with blank lines.
void print_page(FILE* printer, int32_t* next_line, int32_t end_line, uint16_t* stop) {
    for (int i = 0; i < page_lines; i++) {
        set_cursor(0, 24);
        format_line(0, *next_line);
        ++*next_line;
        if (*next_line >= end_line)
            *stop = 1;
        size_t length = strlen(line_buffer);
        if (fwrite(line_buffer, 1, length, printer) != length || fputc('\n', printer) == EOF)
            *stop = 1;
    }
    fputc('\f', printer);
}
