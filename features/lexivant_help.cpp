// The help and about screens: two boxed pages of fixed text with the
// document's line count and a running clock on the bottom frame. Any key or
// click moves on; the key is taken and does nothing else.
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int text_rows = 20;  // rows of text on each screen

// Row k is shown on screen row k + 2. The texts are written as they stand,
// not derived from the key table.
constexpr const char* help_rows[text_rows] = {
    "NAVIGATION:",
    " KEYS    - use  Up, Down, PgUp, PgDn, Home, End keys to navigate",
    " F10     - Menu of Highlighted titles",
    " MOUSE   - click on scrollbar, Right-Hand Side or menu",
    " ",
    "FUNCTION KEYS:",
    " F1      - HELP screen",
    " F6      - Print - turn printer on and select options to print.",
    " F7      - Change the Colours to suit preference or your monitor",
    " F9      - ABOUT LEXIVANT",
    " F10     - Highlight Title Menu - displays highlighted lines from",
    "           the text and permits their selection",
    " ",
    "SEARCHING FOR A WORD IN THE DOCUMENT:",
    "  F   &    Enter the desired text,",
    "           Press ENTER to start search, to start at beginning of",
    "           file, or ALT-F to start at current first line on screen",
    "           ENTER then continues search, B searches backward,",
    "           or ESCAPE to abandon the search.",
    " ",
};

// Rows 6-19 are the program's own credits; each starts with a blank, so all
// of them show in the text body colour.
constexpr const char* about_rows[text_rows] = {
    " LEXIVANT is a text file viewer for distribution with long text",
    " files to be run on any machine. It uses the mouse and it provides",
    " an automatically generated menu of highlighted lines. It lets you",
    " select your colours. It also provides a rapid word search. Files ",
    " up to 10,000 lines are handled. This version loads files into RAM",
    " which permits faster handling on floppy disc machines.",
    " ",
    " ",
    " LEXIVANT - the full reader of the LEXIVANT family of readers.",
    " Written by the LEXIVANT developers for the disk it came on.",
    " ",
    " LEXIVANT may be copied and given away together with the",
    " document that it shows, provided that nothing is charged",
    " for it and these lines are kept.",
    " ",
    " Comments and reports of faults are welcome: please send them",
    " to whoever gave you this disk.",
    " ",
    " ",
    " ",
};

constexpr const char* screen_titles[2] = {"LEXIVANT HELP:", "ABOUT LEXIVANT:"};

// The box, its 20 rows, and the line count on the bottom frame.
void draw_screen(uint16_t screen) {
    draw_box(1, 22, 4, 74, screen_titles[screen], text_body_colour);
    const char* const* rows = screen == 0 ? help_rows : about_rows;
    for (int k = 0; k < text_rows; k++) {
        uint16_t attribute = rows[k][0] != ' ' ? highlight_colour : text_body_colour;
        put_copy(5, 74, static_cast<uint16_t>(k + 2), rows[k], attribute, 0);
    }
    format_line_number(line_count);
    put_copy(5, 11, 23, count_text, frame_colour, 0);
    put_copy(11, 18, 23, " Lignes", frame_colour, 0);
}

// Keeps the clock on the bottom frame current until a key is waiting or a
// button goes down; then takes the key whole (a click takes none).
void wait_for_any_event() {
    uint16_t shown_minute = 0xFFFF;  // no minute: the first pass draws the clock
    do {
        refresh_clock = 1;
        wait_event();
        if (clock_reading.minute != shown_minute) {
            put_copy(69, 74, 23, clock_text, frame_colour, 0);
            shown_minute = clock_reading.minute;
        }
    } while (!key_waiting && !left_click && !right_click);
    if (key_waiting && !left_click && !right_click) {
        if (read_key_byte() == key_extended)
            read_key_byte();
    }
}

}  // namespace

// Leaves the page covered: the caller repaints or restores it.
void help_about_screens(uint16_t first_screen) {
    mouse_menu_armed = 0;
    left_click = 0;
    for (uint16_t screen = first_screen; screen < 2; screen++) {
        draw_screen(screen);
        wait_for_any_event();
    }
    mouse_menu_shown = 0;
    mouse_menu_armed = 1;
}
