// The title menu every program opens on its title index: its lines in a
// box, a window of up to 21 of them moved through with the cursor keys or
// the mouse; the chosen title becomes the top line of the page. The
// selection is kept for the rest of the run, and later openings start at the
// reader's section. Each program's highlight_menu gives the box's texts and
// colours and the text of each title.
#include <cstdio>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/charset.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int window_rows = 21;      // screen rows 1-21 hold titles
constexpr int last_moving_row = 19;  // keys and the mouse keep menu_row within 0-19

// What one event did to the menu.
constexpr uint16_t menu_goes_on = 0;
constexpr uint16_t menu_done = 1;

// Box, hint and pointer range of an opening.
void open_box(const TitleMenuLook& look) {
    draw_box(1, 21, 2, 77, look.title, look.interior_attribute);
    put_copy(look.hint_first, look.hint_end, 22, look.hint, frame_colour, 0);
    mouse_set_range(1, 77, 0, 23);
    mouse_set_position(4, 1);
}

// Puts the selection on the last title at or above the page's top line,
// so that the menu opens at the section being read.
void select_current_section(int count) {
    int k = 0;
    for (int i = 0; i < count; i++) {
        if (title_index[i] <= top_line)
            k = i;
        else
            break;
    }
    if (k > last_moving_row) {
        menu_first = static_cast<int16_t>(k - last_moving_row);
        menu_row = last_moving_row;
    } else {
        menu_first = 0;
        menu_row = static_cast<int16_t>(k);
    }
}

// Holds the selection on a title and the window within the list, in this
// order; only End may leave menu_row at 20 or 21.
void apply_limits(int count) {
    if (menu_first + menu_row > count - 1)
        menu_row = static_cast<int16_t>(count - 1 - menu_first);
    if (count < window_rows || menu_first < 0)
        menu_first = 0;
    if (menu_first > count - 19)
        menu_first = static_cast<int16_t>(count - 19);
    if (menu_first < 0)
        menu_first = 0;
}

// Moves the scroll mark on the right frame from where it was drawn to where
// menu_first puts it.
void draw_scroll_mark(int marked_first, int count) {
    put_char(77, static_cast<uint16_t>(1 + marked_first * 20 / count), 0xBA, frame_colour);
    put_char(77, static_cast<uint16_t>(1 + menu_first * 20 / count), 0xFE, frame_colour);
}

// The selected title's number, counted from 0, on the top frame.
void draw_number() {
    snprintf(menu_number_text, sizeof menu_number_text, "%d", menu_first + menu_row);
    put_text(70, 75, 0, menu_number_text, frame_colour, 0);
}

// Writes one title on its window row. In PC text it is written from a
// copy, since put_text cuts its text at a control character (its line end)
// and the text must stay whole; in a translated document a code below 20h
// is a character's glyph, which shows, and only the line feed at its end
// is left out.
void draw_title(uint16_t row, const char* text, uint16_t attribute) {
    if (document_charset == charset_pc) {
        put_copy(3, 76, row, text, attribute, 0);
        return;
    }
    char codes[129];
    size_t length = strnlen(text, sizeof codes - 1);
    memcpy(codes, text, length);
    if (length > 0 && codes[length - 1] == '\n')
        length--;
    codes[length] = 0;
    put_codes(3, 76, row, codes, attribute, 0);
}

// Writes the titles of the window, the selected one in its own attribute,
// and blanks the rows below the last one.
void draw_window(const TitleMenuLook& look, int rows_used, int count) {
    int selected = menu_first + menu_row;
    int row = 1;
    for (int s = menu_first; s < menu_first + rows_used && s <= count - 1 && s - menu_first <= 20; s++, row++) {
        uint16_t attribute = s == selected ? look.selected_attribute : look.other_attribute;
        draw_title(static_cast<uint16_t>(row), look.title_text(s), attribute);
    }
    for (; row <= window_rows; row++)
        fill_cells(look.other_attribute, static_cast<uint16_t>(row * 80 + 3), static_cast<uint16_t>(row * 80 + 76));
}

// Up, and a click on the top frame.
void step_up() {
    if (menu_row > 0)
        menu_row--;
    else if (menu_first > 0)
        menu_first--;
}

// Down, and with 'frame' a click on the bottom frame, which scrolls on at
// row 19 whatever the selection and then pulls the selection back onto the
// last title.
void step_down(int count, bool frame) {
    if (count < 20) {
        if (menu_first + menu_row < count - 1)
            menu_row++;
        return;
    }
    if (menu_row < last_moving_row)
        menu_row++;
    else if (frame || menu_first + menu_row < count - 1)
        menu_first++;
    int last_kept = frame ? count - 1 : count - 2;
    if (menu_first + menu_row > last_kept)
        menu_row = static_cast<int16_t>(count - 1 - menu_first);
}

// End puts the last title on row 19 of a long list; in a list of 21 or 22
// titles it selects row 20 or 21, past where the other keys go.
void menu_end(int count) {
    menu_row = static_cast<int16_t>(count > 22 ? last_moving_row : count - 1);
    menu_first = static_cast<int16_t>(count - 1 - menu_row);
}

void menu_page_up(int count) {
    if (count <= 20) {
        menu_first = 0;
        menu_row = 0;
    } else if (menu_row == last_moving_row || menu_first + menu_row < last_moving_row) {
        menu_row = 0;
    } else {
        menu_first = static_cast<int16_t>(menu_first - last_moving_row < 0 ? 0 : menu_first - last_moving_row);
    }
}

void menu_page_down(int count) {
    if (count <= 19) {
        menu_row = static_cast<int16_t>(count - 1);
        menu_first = 0;
        return;
    }
    if (menu_row == 0)
        menu_row = last_moving_row;
    else if (menu_first + 20 < count)
        menu_first = static_cast<int16_t>(menu_first + last_moving_row);
    else
        menu_row = last_moving_row;
    if (menu_first > count - 19)
        menu_first = static_cast<int16_t>(count - 19);
    if (menu_first + menu_row > count - 2)
        menu_row = static_cast<int16_t>(count - 1 - menu_first);
}

// The selected title becomes the top line of the page.
uint16_t choose() {
    top_line = title_index[menu_first + menu_row];
    return menu_done;
}

// A left click selects a row, chooses the selected one, or steps on the
// frames; the frames clear button_state so a held button repeats. A right
// click leaves.
uint16_t handle_click(int count) {
    if (left_click) {
        int row = click_row;
        if (row == menu_row + 1)
            return choose();
        if (row >= 1 && row <= 20 && click_col < 76) {
            // The button stays latched as held: keeping it down selects once.
            menu_row = static_cast<int16_t>(row - 1 > count - 1 ? count - 1 : row - 1);
        } else if (row == 0) {
            step_up();
            button_state = 0;
        } else if (row == 21 || row == 22) {
            step_down(count, true);
            button_state = 0;
        }
        return menu_goes_on;
    }
    if (right_click)
        return menu_done;
    return menu_goes_on;
}

// Reads one key; the lookup takes the plain code or the extended code alike,
// so the capitals H, P, G, O, I and Q act as the cursor keys of those codes.
uint16_t handle_key(int count) {
    uint8_t code = read_key_byte();
    if (code == key_extended)
        code = read_key_byte();
    switch (code) {
    case scan_up: step_up(); break;
    case scan_down: step_down(count, false); break;
    case scan_home:
        menu_first = 0;
        menu_row = 0;
        break;
    case scan_end: menu_end(count); break;
    case scan_page_up: menu_page_up(count); break;
    case scan_page_down: menu_page_down(count); break;
    case key_enter: return choose();
    case key_escape: return menu_done;
    default: break;
    }
    return menu_goes_on;
}

// Keeps the page's top line within the document and gives the pointer the
// whole screen again.
void leave() {
    if (top_line < 0)
        top_line = 0;
    if (top_line > line_count)
        top_line = line_count;
    mouse_set_range(0, 80, 0, 25);
}

}  // namespace

void run_title_menu(const TitleMenuLook& look) {
    int count = title_count;
    open_box(look);
    int rows_used = count < window_rows ? count : window_rows;
    if (count > 1 && menu_used)
        select_current_section(count);
    if (count == 0) {
        leave();
        return;
    }
    menu_used = 1;

    int marked_first = 0;
    uint16_t done = menu_goes_on;
    while (!done) {
        apply_limits(count);
        mouse_hide();
        draw_scroll_mark(marked_first, count);
        marked_first = menu_first;
        if (look.shows_number)
            draw_number();
        draw_window(look, rows_used, count);
        mouse_show();

        wait_event();
        if (!key_waiting && mouse_present)
            done = handle_click(count);
        else if (key_waiting)
            done = handle_key(count);
    }
    leave();
}

void highlight_menu_over_page(void (*menu)(), uint16_t modal) {
    mouse_hide();
    save_screen();
    mouse_menu_armed = 0;
    modal_open = modal;
    menu();
    modal_open = 0;
    mouse_hide();
    restore_screen();
    mouse_show();
    mouse_set_position(40, 12);
    mouse_menu_armed = 1;
}
