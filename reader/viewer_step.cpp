// The viewer step every program takes: one event awaited and handed to the
// program's own key and click handling, then the page rows painted by the
// program's row rule with the mark of the found text, and the status line;
// and the moves that every viewer makes alike.
#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// The click zones of a viewer without line arrows: the right edge of the
// page rows (row 0 the start, rows 1 to last_page_up_row page up, the rest
// down to the last page row page down, the last page row the end) and the
// scroll bar on the status row.
constexpr uint16_t right_edge_column = 78;
constexpr uint16_t last_page_row = 23;
constexpr uint16_t last_page_up_row = 12;
constexpr uint16_t status_row = 24;
constexpr uint16_t scroll_bar_column = 62;

// Paints rows repaint_from..23. The mark of the found text is kept within
// row 0: its cells left of the rules' first column (a match that began on
// the line before) and right of column 79 are not painted.
void paint_rows(const ViewerRules& rules) {
    for (uint16_t row = repaint_from; row < 24; row++) {
        format_line(row, top_line);
        uint16_t attribute = rules.row_attribute(line_buffer, top_line + row);
        uint16_t high = static_cast<uint16_t>(attribute << 8);
        uint16_t* cells = video_base + row * 80;
        cells[0] = static_cast<uint16_t>(high | ' ');
        for (int i = 0; i < 79; i++)
            cells[1 + i] = static_cast<uint16_t>(high | static_cast<unsigned char>(line_buffer[i]));
        if (row == 0 && find_column != 0) {
            int first = find_column - find_length + 1;
            int last = find_column > 79 ? 79 : find_column;
            if (first < rules.mark_first_column)
                first = rules.mark_first_column;
            if (last >= first)
                paint_attr(static_cast<uint16_t>(first), static_cast<uint16_t>(last - first + 1), 0, 0);
        }
    }
}

}  // namespace

void page_up() {
    top_line -= 23;
    if (top_line < 0)
        top_line = 0;
}

bool line_up() {
    if (top_line <= 0)
        return false;
    top_line--;
    return true;
}

// End stops at line 1, not 0, in a document shorter than a page.
void go_to_end() {
    top_line = line_count - 24;
    if (top_line < 1)
        top_line = 1;
}

void handle_key_table(const KeyEntry* table, size_t count) {
    uint8_t code = read_key_byte();
    if (code == key_extended)
        code = read_key_byte();
    for (size_t i = 0; i < count; i++) {
        if (table[i].code == code) {
            table[i].action();
            return;
        }
    }
    repaint_from = repaint_status_only;
}

void click_page_zones(void (*page_down)(), void (*menu_item)(uint16_t column)) {
    uint16_t column = click_col;
    uint16_t row = click_row;
    if (column >= right_edge_column && row <= last_page_row) {
        if (row == 0) {
            top_line = 0;
        } else if (row == last_page_row) {
            go_to_end();
        } else {
            mouse_menu_shown = 0;
            if (row <= last_page_up_row)
                page_up();
            else
                page_down();
        }
    } else if (row == status_row && column >= scroll_bar_column) {
        top_line = scroll_bar_line(column);
        if (top_line > line_count)
            top_line = line_count;
    } else if (mouse_menu_shown) {
        menu_item(column);
    }
}

int32_t scroll_bar_line(uint16_t column) {
    int32_t line = static_cast<int32_t>(line_count / 16) * (column - 63);
    return line < 0 ? 0 : line;
}

void run_viewer_step(int32_t target, const ViewerRules& rules) {
    repaint_from = repaint_all;
    if (target >= 0) {
        top_line = target;
    } else {
        wait_event();
        if (key_waiting) {
            rules.handle_key();
            mouse_menu_shown = 0;
        } else if (left_click || right_click) {
            rules.handle_click();
            left_click = 0;
        }
    }
    mouse_hide();
    paint_rows(rules);
    paint_status_line(rules.thumb_threshold, rules.start_mark);
    mouse_show();
}
