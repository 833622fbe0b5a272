// BIOS video services on the terminal: which adapter the machine has (from
// the terminal's colours and the environment), the equipment word that
// tells it, and mode sets, the first of which takes the terminal into
// full-screen mode. The adapter's state is shared code; the presenter shows
// it.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace {

// Whether an environment variable holds exactly the text.
bool environment_is(const char* name, const char* text) {
    const char* value = getenv(name);
    return value && strcmp(value, text) == 0;
}

// Whether video memory is all blanks in 07h, as a mode set leaves it.
bool video_memory_cleared() {
    for (uint16_t cell : video_adapter.cells)
        if (cell != 0x0720)
            return false;
    return true;
}

}  // namespace

// Chooses the colour or the monochrome adapter: LEXIVANT_DISPLAY=colour
// forces colour; LEXIVANT_DISPLAY=mono, a non-empty NO_COLOR or a terminal
// of fewer than 8 colours gives monochrome. The start mode is the adapter's.
void term_choose_adapter() {
    if (environment_is("LEXIVANT_DISPLAY", "colour") || environment_is("LEXIVANT_DISPLAY", "color")) {
        term_colour_adapter = true;
    } else {
        const char* no_color = getenv("NO_COLOR");
        term_colour_adapter =
            !(environment_is("LEXIVANT_DISPLAY", "mono") || (no_color && no_color[0]) || terminal_colours < 8);
    }
    term_start_video_mode = term_colour_adapter ? 3 : 7;
    video_adapter_reset(term_start_video_mode);
}

// Whether the end gives the user's screen back: the program set the start
// mode last and left video memory as that mode set did.
bool term_user_screen_wanted() {
    return term_start_mode_set_last && video_memory_cleared();
}

uint16_t bios_equipment_word() {
    return term_colour_adapter ? 0x0020 : 0x0030;
}

// Sets text mode 3 or 7 (other modes are not supported and leave the mode
// as it was): clears the screen, puts the cursor home in the adapter's
// shape. The first mode set takes the terminal into full-screen mode.
void bios_set_video_mode(uint8_t mode) {
    if (mode != 3 && mode != 7)
        return;
    video_adapter_reset(mode);
    term_start_mode_set_last = mode == term_start_video_mode;
    if (!term_full_screen)
        term_enter_full_screen();
}
