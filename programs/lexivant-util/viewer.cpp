// The 2.2 edition's viewer: one key table for plain and extended codes, the
// click zones of the right edge and the scroll bar (both buttons, once per
// press), the items of the mouse menu strip, and pages painted by the colon
// rule with the found text marked in 07h.
#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/markdown.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// The plain characters of the key table: Find's letters.
constexpr uint8_t key_find_small = 'f';  // also the code of Ctrl-F9
constexpr uint8_t key_find_capital = 'F';

// A page past the last line shows blank rows.
void page_down() {
    top_line += 23;
    if (top_line > line_count)
        top_line = line_count;
}

void start_find() {
    find_prompt(6, 24, 44, find_text);
}

// Printing keeps the mouse menu and the screen saver away while it runs.
void print() {
    mouse_hide();
    modal_open = 1;
    print_document();
    modal_open = 0;
    mouse_show();
}

// Reads a key and looks its code up in the one table, where a plain
// character with the code of an extended key acts as that key ("I" pages
// up, "@" is F6, ";" is F1).
void handle_key() {
    uint8_t code = read_key_byte();
    if (code == key_extended)
        code = read_key_byte();
    switch (code) {
    case scan_page_up: page_up(); break;
    case scan_page_down: page_down(); break;
    case scan_up:
        if (top_line > 0)
            top_line--;
        break;
    case scan_down:
        if (top_line < line_count)
            top_line++;
        break;
    case scan_home:
    case scan_ctrl_home: top_line = 0; break;
    case scan_end:
    case scan_ctrl_end: go_to_end(); break;
    case scan_f10: highlight_menu_over_page(highlight_menu, 0); break;
    case key_escape:
        quit_requested = 1;
        repaint_from = repaint_status_only;
        break;
    case scan_f6: hue_cycle(); break;
    case scan_f1: help_about_screens(0); break;
    case scan_f9:
    case scan_alt_a: help_about_screens(1); break;
    case scan_f2:
        // Refused in a secure run, as a key the table does not have.
        if (secure_mode)
            repaint_from = repaint_status_only;
        else
            run_shell();
        break;
    case key_find_small:
    case key_find_capital: start_find(); break;
    case scan_f4: print(); break;
    default: repaint_from = repaint_status_only; break;
    }
}

// The item under the column of the strip's bar " HELP, FIND,PRINT,SHELL,HILIT, QUIT";
// afterwards the pointer is free and centred and the strip may open again.
void mouse_menu_item(uint16_t column) {
    if (column <= 6) {
        help_about_screens(0);
    } else if (column <= 11) {
        start_find();
    } else if (column <= 16) {
        print();
    } else if (column <= 22) {
        if (!secure_mode)
            run_shell();
    } else if (column <= 30) {
        // The list is drawn over the page without saving it: the repaint puts the page back.
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        mouse_hide();
        highlight_menu();
        mouse_show();
    } else {
        quit_requested = 1;
    }
    mouse_set_range(0, 80, 0, 25);
    mouse_set_position(40, 12);
    mouse_menu_shown = 0;
    mouse_menu_armed = 1;
}

// The right edge by row: the start, pages up (rows 1-12) and down (rows
// 13-22), the end.
void right_edge_click(uint16_t row) {
    if (row == 0) {
        top_line = 0;
    } else if (row == 23) {
        go_to_end();
    } else {
        mouse_menu_shown = 0;
        if (row <= 12)
            page_up();
        else
            page_down();
    }
}

// Both buttons act alike; there are no line arrows, so every zone acts once
// per press.
void handle_click() {
    if (click_col >= 78 && click_row <= 23) {
        right_edge_click(click_row);
    } else if (click_row == 24 && click_col >= 62) {
        top_line = scroll_bar_line(click_col);
        if (top_line > line_count)
            top_line = line_count;
    } else if (mouse_menu_shown) {
        mouse_menu_item(click_col);
    }
}

// The colon rule: a display line that starts with ":" is a title, painted
// in the title colour with its colon shown as a blank. In a Markdown
// document a heading's line is the title, shown as the file holds it.
uint16_t row_attribute(char* line, int32_t number) {
    if (document_markdown)
        return is_heading_line(number) ? colon_title_colour : text_body_colour;
    if (line[0] != ':')
        return text_body_colour;
    line[0] = ' ';
    return colon_title_colour;
}

constexpr ViewerRules viewer_rules = {handle_key, handle_click, row_attribute, 50, "Home", 0};

}  // namespace

void viewer_step(int32_t target) {
    run_viewer_step(target, viewer_rules);
}
