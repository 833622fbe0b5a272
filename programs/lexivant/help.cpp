// The full reader's help and about screens: two boxed pages of fixed text
// (the box, the line count and the running clock are shared,
// text_screen.cpp). F1 shows help, then about; any key or click moves on;
// the key is taken and does nothing else.
#include "features/features.h"
#include "input/input.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

namespace {

// Row k is shown on screen row k + 2. The texts are written as they stand,
// not derived from the key table.
constexpr const char* help_rows[text_screen_rows] = {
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

// Rows 6-19 are the program's own credits, true to its licence (LICENSE)
// and naming where faults are reported; each starts with a blank, so all
// of them show in the text body colour.
constexpr const char* about_rows[text_screen_rows] = {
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
    " Copyright (c) 2026-2027 lexivant. It is free software under the",
    " MIT licence: anyone may use, copy, change, give away or sell it,",
    " alone or with any document, provided that the copyright notice",
    " and the licence go with every copy. It comes with no warranty.",
    " ",
    " Comments and reports of faults are welcome: please send them to",
    " the maintainers, maintainers@lexivant.invalid.",
    " ",
    " ",
};

// The two screens in the full reader's colour scheme: rows that start
// with a blank in the text body colour, the others highlighted.
TextScreen text_screen(int16_t screen) {
    return {screen == 0 ? "LEXIVANT HELP:" : "ABOUT LEXIVANT:",
            screen == 0 ? help_rows : about_rows,
            text_body_colour,
            text_body_colour,
            highlight_colour,
            " Lignes"};
}

}  // namespace

// Leaves the page covered: the caller repaints or restores it.
void help_about_screens(int16_t mode) {
    mouse_menu_armed = 0;
    left_click = 0;
    for (int16_t screen = mode; screen < 2; screen++) {
        draw_text_screen(text_screen(screen));
        wait_on_text_screen(69, 23, frame_colour, 1);
    }
    mouse_menu_shown = 0;
    mouse_menu_armed = 1;
}
