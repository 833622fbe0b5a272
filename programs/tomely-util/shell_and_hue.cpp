// The 1.4 edition's shell program key and page colour: F2 runs the program
// named on the command line over the saved page; F6 steps the page colour.
#include "features/features.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/reader.h"
#include "screen/screen.h"

void run_shell_program() {
    run_shell_command(shell_program);
}

// Black on light grey, light green on black, bright white on black, and
// back; box interiors and the status line keep their colours.
void hue_cycle() {
    if (text_body_colour == 0x70)
        text_body_colour = 0x0A;
    else if (text_body_colour == 0x0A)
        text_body_colour = 0x0F;
    else
        text_body_colour = 0x70;
    repaint_from = repaint_all;
}
