// The 2.2 edition's viewer: one step waits for a key or a click (either
// button), moves through the document or hands the event to a feature,
// and repaints the page rows that changed and the status line right of the
// document name. Pages are painted by the colon rule with the found text
// marked in 07h.
//
// One key table serves plain and extended keys alike, so the plain
// characters whose codes are scan codes of the table act as those keys:
// "I" is PgUp, "Q" PgDn, "H" Up, "P" Down, "G" Home, "O" End, "w" Ctrl-Home,
// "u" Ctrl-End, "D" F10, "@" F6, ";" F1, "C" F9, "<" F2 and ">" F4; the
// control code 1Eh is Alt-A, and Ctrl-F9 (66h) is "f".
#include <iterator>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/markdown.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// The status line's rules (paint_status_line): the thumb stands still in a
// document of up to thumb_threshold display lines, and "Home" marks its
// start. The mark of the found text may start in column 0.
constexpr int16_t thumb_threshold = 50;
constexpr char start_mark[] = "Home";
constexpr uint16_t mark_first_column = 0;

// Find's field on the status row.
constexpr uint16_t find_field_column = 6;
constexpr uint16_t find_field_row = 24;
constexpr uint16_t find_field_width = 44;

// The plain characters of the key table: Find's letters.
constexpr uint8_t key_find_small = 'f';  // also the code of Ctrl-F9
constexpr uint8_t key_find_capital = 'F';

// A page past the last line shows blank rows.
void page_down() {
    top_line += 23;
    if (top_line > line_count)
        top_line = line_count;
}

// Down goes on to line_count, an empty page, by design.
void line_down() {
    if (top_line < line_count)
        top_line++;
}

void go_home() {
    top_line = 0;
}

void quit() {
    quit_requested = 1;
    repaint_from = repaint_status_only;
}

void help() {
    help_about_screens(0);
}

void about() {
    help_about_screens(1);
}

// F2: the DOS shell, refused in a secure run as a key the table does not
// have.
void shell() {
    if (secure_mode)
        repaint_from = repaint_status_only;
    else
        run_shell();
}

void highlight_list() {
    highlight_menu_over_page(highlight_menu, 0);
}

void find() {
    find_prompt(find_field_column, find_field_row, find_field_width, find_text);
}

// Printing keeps the mouse menu and the screen saver away while it runs.
void print() {
    mouse_hide();
    modal_open = 1;
    print_document();
    modal_open = 0;
    mouse_show();
}

// The item under the column of the strip's bar " HELP, FIND,PRINT,SHELL,HILIT, QUIT";
// afterwards the pointer is free and centred and the strip may open again.
// SHELL in a secure run only closes the strip.
void mouse_menu_item(uint16_t column) {
    if (column <= 6) {
        help();
    } else if (column <= 11) {
        find();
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

// Searched in this order.
constexpr KeyEntry key_table[] = {
    {scan_page_up, page_up},
    {scan_page_down, page_down},
    {scan_up, [] { line_up(); }},  // whether the page moved is not asked
    {scan_down, line_down},
    {scan_home, go_home},
    {scan_ctrl_home, go_home},
    {scan_end, go_to_end},
    {scan_ctrl_end, go_to_end},
    {scan_f10, highlight_list},
    {key_escape, quit},
    {scan_f6, hue_cycle},
    {scan_f1, help},
    {scan_f9, about},
    {scan_alt_a, about},
    {scan_f2, shell},
    {key_find_small, find},
    {key_find_capital, find},
    {scan_f4, print},
};

void handle_key() {
    handle_key_table(key_table, std::size(key_table));
}

// The right edge pages, the scroll bar jumps; with the mouse menu open, a
// click is one of its items.
void handle_click() {
    click_page_zones(page_down, mouse_menu_item);
}

// document a heading's line is the title, shown as the file holds it.
uint16_t row_attribute(char* line, int32_t number) {
    if (document_markdown)
        return is_heading_line(number) ? colon_title_colour : text_body_colour;
    if (line[0] != ':')
        return text_body_colour;
    line[0] = ' ';
    return colon_title_colour;
}

constexpr ViewerRules viewer_rules = {handle_key,      handle_click, row_attribute,
                                      thumb_threshold, start_mark,   mark_first_column};

}  // namespace

void viewer_step(int32_t target) {
    run_viewer_step(target, viewer_rules);
}
