// The full reader's viewer: one step waits for a key or a click, moves
// through the document or hands the event to a feature, and repaints the
// page rows that changed and the status line.
#include <strings.h>

#include <cstdio>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "programs/lexivant/lexivant.h"
#include "reader/charset.h"
#include "reader/markdown.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// Page down: the line on row 23 becomes the new row 0, which is written at
// once, so only rows 1-23 are repainted.
void page_down() {
    if (top_line >= line_count - 24)
        return;
    format_line(23, top_line);
    top_line += 23;
    if (top_line > line_count)
        top_line = line_count;
    repaint_from = repaint_below_top;
    char first = line_buffer[0];
    bool title =
        document_markdown ? is_heading_line(top_line) : first != ' ' && first != '\n' && !is_wrapped_line(top_line);
    uint16_t attribute = (!colouring_off && title) ? highlight_colour : text_body_colour;
    // In PC text a control character ends the row's visible text until the
    // next repaint, by design; in a translated document a code below 20h is
    // a character's glyph, which shows.
    if (document_charset == charset_pc)
        put_text(1, 80, 0, line_buffer, attribute, 0);
    else
        put_codes(1, 80, 0, line_buffer, attribute, 0);
    put_char(0, 0, ' ', attribute);
}

// One line down; whether the page moved. Down stops at line_count - 2, by
// design.
bool line_down() {
    if (top_line >= line_count - 2)
        return false;
    top_line++;
    return true;
}

// The word COMMAND (in any case) names the interpreter itself, for which
// DOS's interpreter starts a second, interactive one; every other command
// goes to the interpreter as written.
void run_named_program() {
    if (!shell_program_given)
        return;
    if (strcasecmp(shell_program, "COMMAND") == 0)
        run_interactive_shell();
    else
        run_program(shell_program);
}

void start_find() {
    find_prompt(6, 24, 44, find_text);
}

// The extended keys, searched in this order.
void extended_key(uint8_t scan) {
    switch (scan) {
    case scan_page_up: page_up(); break;
    case scan_page_down: page_down(); break;
    case scan_up: line_up(); break;
    case scan_down: line_down(); break;
    case scan_home:
    case scan_ctrl_home: top_line = 0; break;
    case scan_end:
    case scan_ctrl_end: go_to_end(); break;
    case scan_f10: highlight_menu_over_page(highlight_menu, 0); break;
    case scan_alt_h: colouring_off = !colouring_off; break;
    case scan_f7: colour_dialog(); break;
    case scan_f1: help_about_screens(0); break;
    case scan_f9:
    case scan_alt_a: help_about_screens(1); break;
    case scan_f6:
        // Refused in a secure run, as a key the table does not have.
        if (secure_mode)
            repaint_from = repaint_status_only;
        else
            run_named_program();
        break;
    default: repaint_from = repaint_status_only; break;
    }
}

void handle_key() {
    uint8_t key = read_key_byte();
    if (key == key_extended) {
        extended_key(read_key_byte());
    } else if (key == 'f' || key == 'F') {
        start_find();
    } else if (key == key_escape) {
        quit_requested = 1;
        repaint_from = repaint_status_only;
    } else {
        repaint_from = repaint_status_only;
    }
}

void mouse_menu_item(uint16_t column) {
    if (column <= 4) {
        help_about_screens(0);
    } else if (column <= 9) {
        if (!secure_mode)
            run_named_program();
    } else if (column <= 14) {
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        mouse_set_position(40, 12);
        put_back_menu_rows();
        colour_dialog();
        mouse_menu_armed = 1;
    } else if (column <= 19) {
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        // The page's rows come back first, so that the strip that opens
        // again over the prompt covers them and not a copy of itself.
        put_back_menu_rows();
        start_find();
        // The pointer stayed on the bar, so the strip may have opened again
        // over the prompt, with a copy of itself as the rows under it. The
        // repaint after the click covers it: it no longer counts as shown,
        // and the pointer goes off the bar as after the F7 and Menu items,
        // so that the strip opens afresh over the page only when the
        // pointer comes back to the corner.
        if (mouse_menu_shown) {
            mouse_menu_shown = 0;
            mouse_set_position(40, 12);
        }
    } else if (column >= 22 && column <= 28) {
        mouse_menu_shown = 0;
        mouse_menu_armed = 0;
        mouse_set_position(40, 12);
        put_back_menu_rows();
        highlight_menu_over_page(highlight_menu, 1);
    } else if (column >= 29 && column <= 35) {
        quit_requested = 1;
    }
}

void handle_click() {
    uint16_t column = click_col;
    uint16_t row = click_row;
    if (column >= 78 && row >= 1 && row <= 22) {
        mouse_menu_shown = 0;
        if (row <= 11) {
            page_up();
        } else if (row >= 14) {
            page_down();
        } else if (row == 12 ? line_up() : line_down()) {
            // The line arrows on rows 12 and 13. A held button counts as a new click at the next poll, so the
            // page keeps moving line by line.
            button_state = 0;
        }
    } else if (column >= 78 && row == 0) {
        top_line = 0;
    } else if (column >= 78 && row == 23) {
        go_to_end();
    } else if (row == 24 && column >= 62) {
        top_line = scroll_bar_line(column);
        if (top_line > line_count - 2)
            top_line = line_count - 2 < 0 ? 0 : line_count - 2;
    } else if (row == 23 && mouse_menu_shown) {
        mouse_menu_item(column);
    }
}

// The viewer's title rule: a line whose formatted form starts with anything
// but a blank is painted in the highlight colour; in a Markdown document, a
// heading's line.
uint16_t row_attribute(char* line, int32_t number) {
    bool title = document_markdown ? is_heading_line(number) : line[0] != ' ' && !is_wrapped_line(number);
    return (!colouring_off && title) ? highlight_colour : text_body_colour;
}

constexpr ViewerRules viewer_rules = {handle_key, handle_click, row_attribute, 50, "Start", 0};

}  // namespace

void viewer_step(int32_t target) {
    run_viewer_step(target, viewer_rules);
}
