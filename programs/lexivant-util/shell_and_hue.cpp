// The 2.2 edition's DOS shell and page hues. F2 drops to DOS under a banner
// on a cleared screen, or runs the shell command named on the command line
// over the page; either way the same page comes back. F6 steps the page
// colour; titles, boxes and the status line keep theirs.
#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// What the interpreter's ECHO writes at the top of the cleared screen.
constexpr char shell_banner[] = "DOS SHELL - Type EXIT to return to LEXIVANT";

}  // namespace

// Without a shell command: the interpreter's own ECHO writes the banner and
// its COMMAND starts the user's shell, which returns on EXIT. With one: the
// command goes to the interpreter as written. Nothing is shown when either
// cannot be run.
void run_shell() {
    if (shell_program_given) {
        run_shell_command(shell_program);
        return;
    }
    hand_screen_over();
    fill_cells(0x07, 0, 2000);
    set_cursor(0, 0);
    dos_builtin(DosBuiltin::echo, shell_banner);
    dos_builtin(DosBuiltin::interactive_shell, nullptr);
    take_screen_back();
}

// Black on light grey, light green on black, bright white on black, light
// grey on blue, and back; any other colour starts again at the first.
void hue_cycle() {
    switch (text_body_colour) {
    case 0x70: text_body_colour = 0x0A; break;
    case 0x0A: text_body_colour = 0x0F; break;
    case 0x0F: text_body_colour = 0x17; break;
    default: text_body_colour = 0x70; break;
    }
}
