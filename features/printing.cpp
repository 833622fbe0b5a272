// The page printer every printing program shares: the printout opened in
// the document's character set, one page of 60 display lines as the
// printer gets them, with a line end after each and a form feed after the
// page, the printout's end, and the notice of a printout that failed. Each
// program asks its own questions and paces the pages its own way (its
// print_document).
#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int32_t notice_hundredths = 100;  // how long the notice stays: one second
constexpr int32_t hundredths_per_day = 24 * 60 * 60 * 100;

// The time of day of the last clock reading, in hundredths of a second.
int32_t clock_hundredths() {
    return ((clock_reading.hour * 60 + clock_reading.minute) * 60 + clock_reading.second) * 100 +
           clock_reading.hundredths;
}

}  // namespace

FILE* open_printout() {
    return dos_printer_open(document_charset != charset_utf8);
}

// A page is always written whole, also after a failed write or once the
// range has ended, so the last page is filled up with blank lines.
void print_page(FILE* printer, int32_t* next_line, int32_t end_line, uint16_t* stop) {
    for (int i = 0; i < page_lines; i++) {
        set_cursor(0, 24);
        size_t length = format_printed_line(*next_line);
        ++*next_line;
        if (*next_line >= end_line)
            *stop = 1;
        if (fwrite(line_buffer, 1, length, printer) != length || fputc('\n', printer) == EOF)
            *stop = 1;
    }
    fputc('\f', printer);
}

bool close_printout(FILE* printer) {
    if (!printer)
        return false;
    bool written = fputc('\f', printer) != EOF && !ferror(printer);
    return dos_printer_close(printer) == 0 && written;
}

// DOS asked its own question about a printer that was not ready; the
// reader says so and goes on.
void show_printer_not_ready() {
    uint16_t was_modal = modal_open;
    uint16_t was_armed = mouse_menu_armed;
    modal_open = 1;
    mouse_menu_armed = 0;
    with_pointer_hidden([] { put_copy(0, 80, 24, "Printer not ready", 0x07, 0); });
    left_click = 0;
    right_click = 0;
    read_clock();
    int32_t start = clock_hundredths();
    // The time passed wraps at midnight.
    while ((clock_hundredths() - start + hundredths_per_day) % hundredths_per_day < notice_hundredths) {
        refresh_clock = 1;
        wait_event();
        if (key_waiting || left_click || right_click)
            break;
    }
    modal_open = was_modal;
    mouse_menu_armed = was_armed;
}
