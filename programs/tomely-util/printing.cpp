// The 1.4 edition's printing: the whole document from its first display
// line, in pages of 60 lines, without questions; a key stops it after the
// current page and is then dropped. Row 24 shows "Printing" and the number
// of the page that comes next, and a printout that did not reach the
// printer says so for a moment.
#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

void print_document() {
    put_copy(0, 80, 24, "Printing", 0x07, 0);
    left_click = 0;
    mouse_hide();
    FILE* printer = open_printout();
    int32_t next_line = 0;
    uint16_t stop = printer ? 0 : 1;
    while (!stop) {
        print_page(printer, &next_line, line_count, &stop);
        format_line_number(next_line / page_lines + 1);
        put_copy(12, 15, 24, "Pg:", 0x07, 0);
        put_copy(15, 21, 24, count_text, 0x07, 0);
        if (key_is_waiting())
            stop = 1;
    }
    bool printed = close_printout(printer);
    if (key_is_waiting() && read_key_byte() == key_extended)
        read_key_byte();
    mouse_show();
    if (!printed)
        show_printer_not_ready();
}
