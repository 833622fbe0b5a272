// The program's Ctrl-Break handler: set through DOS function 25h for
// interrupt 23h, called by the backend when the program is to end by a
// break. Here it is a routine of the program, called outside any signal
// handler, so it may use every service.
#include "platform/common/dos_break.h"

#include "platform/platform.h"

void (*dos_break_vector)();
volatile sig_atomic_t dos_break_running;

void dos_set_break_handler(void (*handler)()) {
    dos_break_vector = handler;
}

void call_break_handler() {
    void (*handler)() = dos_break_vector;
    if (!handler || dos_break_running)
        return;
    dos_break_vector = nullptr;
    dos_break_running = 1;
    handler();
    dos_break_running = 0;
}
