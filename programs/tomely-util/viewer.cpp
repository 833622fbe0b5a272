// The 1.4 edition's viewer: one step waits for a key or a left click,
// moves through the document or hands the event to a feature, and repaints
// the page rows that changed and the status line right of the document
// name. Pages are painted in one colour with the found text marked in 07h.
//
// One key table serves plain and extended keys alike, so the plain
// characters whose codes are scan codes of the table act as those keys:
// "I" is PgUp, "Q" PgDn, "H" Up, "P" Down, "G" Home, "O" End, "@" F6, ";"
// F1, "<" F2, "=" F3 and ">" F4; Ctrl-F9 (66h) is "f".
#include <iterator>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// The status line's rules (paint_status_line): the thumb stands still in a
// document of up to thumb_threshold display lines, and "Home" marks its
// start. The mark of the found text is never left of column 1.
constexpr int16_t thumb_threshold = 100;
constexpr char start_mark[] = "Home";
constexpr uint16_t mark_first_column = 1;

// Find's field on the status row.
constexpr uint16_t find_field_column = 6;
constexpr uint16_t find_field_row = 24;
constexpr uint16_t find_field_width = 12;

// The plain characters of the key table: Find's letters.
constexpr uint8_t key_find_small = 'f';  // also the code of Ctrl-F9
constexpr uint8_t key_find_capital = 'F';

// The line on row 23 becomes the new row 0, written at once, so only rows
// 1-23 are repainted. Page down goes on to line_count, an empty page.
void page_down() {
    format_line(23, top_line);
    top_line += 23;
    if (top_line > line_count)
        top_line = line_count;
    repaint_from = repaint_below_top;
    // The line's control bytes are blanks already; a code below 20h is a
    // character's glyph, which shows.
    put_codes(1, 80, 0, line_buffer, text_body_colour, 0);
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

// The picker over the current directory: files only, or with its
// subdirectories.
void open_picker(uint8_t mask) {
    pick_from_viewer(mask);
}

// F2: the shell program; without one, the picker for files. The shell
// program is refused in a secure run, as a key the table does not have.
void shell_or_files() {
    if (shell_program_given && secure_mode)
        repaint_from = repaint_status_only;
    else if (shell_program_given)
        run_shell_program();
    else
        open_picker(0);
}

void files_and_directories() {
    open_picker(dos_attribute_directory);
}

void find() {
    find_prompt(find_field_column, find_field_row, find_field_width, find_text);
}

void print() {
    mouse_hide();
    print_document();
    mouse_show();
}

// The item of the open mouse menu under a click at the column; then the
// pointer is free again. The items' columns do not quite follow the words
// of the bar (column 22, the second L of SHELL, is DIREC), as designed;
// SHELL without a shell program, or in a secure run, only closes the menu.
void mouse_menu_item(uint16_t column) {
    if (column <= 6) {
        help_box();
    } else if (column <= 12) {
        find();
    } else if (column <= 17) {
        print();
    } else if (column <= 21) {
        if (shell_program_given && !secure_mode)
            run_shell_program();
    } else if (column <= 30) {
        files_and_directories();
        repaint_from = repaint_all;
    } else if (column <= 39) {
        quit_requested = 1;
    }
    mouse_set_range(0, 80, 0, 25);
    mouse_set_position(40, 12);
    mouse_menu_shown = 0;
}

// Searched in this order.
constexpr KeyEntry key_table[] = {
    {scan_page_up, page_up},
    {scan_page_down, page_down},
    {scan_up, [] { line_up(); }},  // whether the page moved is not asked
    {scan_down, line_down},
    {scan_home, go_home},
    {scan_end, go_to_end},
    {key_escape, quit},
    {scan_f6, hue_cycle},
    {scan_f1, help_box},
    {scan_f2, shell_or_files},
    {scan_f3, files_and_directories},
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

// All lines in one colour: this edition has no title lines.
uint16_t row_attribute(char*, int32_t) {
    return text_body_colour;
}

constexpr ViewerRules viewer_rules = {handle_key,      handle_click, row_attribute,
                                      thumb_threshold, start_mark,   mark_first_column};

}  // namespace

void viewer_step(int32_t target) {
    run_viewer_step(target, viewer_rules);
}
