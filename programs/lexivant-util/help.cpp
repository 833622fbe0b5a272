// The 2.2 edition's help and about screens, one per call: mode 0 the help
// screen, 1 the about screen, help_for_find the help screen over the find
// prompt, which puts the prompt back and leaves the closing key to the
// prompt's edit loop. Rows that start with a blank show in 70h, the others
// in 71h; the clock on the bottom frame is 1Fh on both adapters.
#include "features/features.h"
#include "input/input.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "screen/screen.h"

namespace {

// Row k is shown on screen row k + 2, as it stands.
constexpr const char* help_rows[text_screen_rows] = {
    "NAVIGATE:",
    "   Use page up, down, home, end arrows, or select the highlight",
    " list and go directly to a topic title.",
    "   If using mouse, use scroll arrows at RHS or use file bar.",
    "   Mouse Menu at Lower LH corner gives functions:",
    "F2 = SHELL:",
    "   If a shell has been loaded, F2 will run it; else DOS shell.",
    "F10 = HIGHLIGHT LIST:",
    "   If highlighted lines have been marked in the text, this list",
    " shows these and lets you go to a chosen line.",
    "F4 = PRINT:",
    "   Turn your printer on and ensure it is loaded with paper, then",
    " hit F4. Option selections appear before printing starts.",
    "F6 = HUE:",
    "   Three background hue combinations are selectable.",
    "F= FIND:",
    "   Type the word, ENTER starts the Find scan of the file, alt F",
    "  starts from current line. ENTER or LH mouse button resumes",
    "  search, or ESC or RH button to quit, \"B\"=back to last match.",
    "AltA=About; <ESC> or QUIT box on mouse menu QUITS the program",
};

// Rows 10-19 are the program's own lines: its credits, true to its licence
// (LICENSE), and where faults are reported.
constexpr const char* about_rows[text_screen_rows] = {
    "ABOUT THIS SOFTWARE:",
    " ",
    " LEXIVANT is a text reader designed to be included with",
    " long documents for distribution. It is mouseable, and its",
    " use of highlighted titles for indexing gives it a built-",
    " in menu of topic titles. It also includes a fast FIND",
    " and can handle files up to 10,000 lines long.",
    " ",
    " Future versions may include colour text mode graphics or",
    " hypertext shells, depending on user demand.",
    " ",
    " This utility edition keeps the document on disk and reads",
    " each line again as it is shown, so it needs little memory.",
    " ",
    " Copyright (c) 2026-2027 lexivant; free software, MIT licence:",
    " anyone may use, copy, change, give away or sell it, alone or",
    " with any document, if the copyright notice and the licence go",
    " with every copy. It comes with no warranty.",
    " Comments and reports of faults are welcome: please send them",
    " to the maintainers, maintainers@lexivant.invalid.",
};

constexpr uint16_t plain_rows = 0x70;
constexpr uint16_t heading_rows = 0x71;
constexpr uint16_t clock_attribute = 0x1F;

}  // namespace

void help_about_screens(int16_t mode) {
    mouse_menu_armed = 0;
    left_click = 0;
    bool about = mode == 1;
    draw_text_screen({about ? "ABOUT LEXIVANT:" : "LEXIVANT HELP:", about ? about_rows : help_rows, 0x70, plain_rows,
                      heading_rows, " Lines"});
    wait_on_text_screen(69, 23, clock_attribute, mode != help_for_find);
    if (mode == help_for_find) {
        mouse_hide();
        restore_screen();
        mouse_show();
    }
    mouse_menu_shown = 0;
    mouse_menu_armed = 1;
}
