// The 2.2 edition's printing: two one-key questions on row 24 (what to
// print, and whether to pause after each page), then pages of 60 display
// lines to the printer, the page number on row 24, continuously or with a
// pause after each page. A printed line is the display line, 78 to 81
// characters (format_printed_line). A printout that did not reach the
// printer says so on row 24 for a moment.
#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t prompt_attribute = 0x07;

// Writes a message over row 24 from the column on.
void show(uint16_t column, const char* text) {
    put_copy(column, 80, 24, text, prompt_attribute, 0);
}

// Reads one key, waiting for it; an extended key's scan code is read too
// and the key counts as none (0).
uint8_t read_answer() {
    uint8_t key = read_key_byte();
    if (key == key_extended) {
        read_key_byte();
        return 0;
    }
    return key;
}

// The waits between pages take clicks, which the mouse poll sees only while
// the pointer is shown: it is shown for them and hidden again for the next
// page.
void wait_with_pointer() {
    mouse_show();
    wait_event();
    mouse_hide();
}

// The number of the page that line starts, counted from the document's
// first line, as count_text.
void page_number_for(int32_t line) {
    format_line_number(line / page_lines + 1);
}

}  // namespace

// Abandoned at a question, nothing reaches the printer and it is not opened.
void print_document() {
    modal_open = 1;
    int32_t next_line = 0;
    int32_t end_line = line_count;
    uint16_t continuous = 1;
    uint16_t stop = 0;
    bool abandoned = false;
    bool printed = true;

    show(0, "Ready to print? ENTER=print all,H=here on,O=one page");
    uint8_t last_key = read_answer();
    if (last_key == 'h' || last_key == 'H') {
        next_line = top_line;
    } else if (last_key == 'o' || last_key == 'O') {
        next_line = top_line;
        end_line = top_line + page_lines > line_count ? line_count : top_line + page_lines;
    } else if (last_key != key_enter) {
        abandoned = true;
    }
    if (!abandoned) {
        show(0, "C=Continuous? P=Page Pause.");
        last_key = read_answer();
        if (last_key == 'p' || last_key == 'P')
            continuous = 0;
        else if (last_key != key_enter && last_key != 'c' && last_key != 'C')
            abandoned = true;
    }
    show(0, "Printing Pg");

    if (!abandoned) {
        // Deliberately "00001" right behind "Pg" on the first page of the
        // document, and a blank and the digits for any other page.
        if (next_line == 0) {
            put_copy(11, 39, 24, "00001", prompt_attribute, 0);
        } else {
            page_number_for(next_line);
            put_copy(11, 39, 24, count_text, prompt_attribute, 0);
        }
        left_click = 0;
        mouse_hide();

        FILE* printer = open_printout();
        stop = printer ? 0 : 1;
        while (!stop) {
            print_page(printer, &next_line, end_line, &stop);
            if (continuous) {
                // One pass of the idle wait: a key (left for the end) or a
                // right click stops after this page.
                refresh_clock = 1;
                wait_with_pointer();
                if (key_waiting || right_click)
                    stop = 1;
            } else {
                show(9, "Paused,Hit a key...");
                wait_with_pointer();
                if (key_waiting || right_click)
                    last_key = read_answer();
            }
            if (last_key == key_escape)
                stop = 1;
            page_number_for(next_line);
            put_copy(9, 11, 24, "Pg:", prompt_attribute, 0);
            put_copy(11, 39, 24, count_text, prompt_attribute, 0);
        }
        printed = close_printout(printer);
    }

    // A key still waiting is dropped whole, so no half of an extended key
    // reaches the viewer.
    if (key_is_waiting())
        read_answer();
    modal_open = 0;
    mouse_show();
    if (!printed)
        show_printer_not_ready();
}
