// The program's Ctrl-Break handler (the vector of interrupt 23h), shared by
// both backends: a backend that notices a break (Ctrl-C, or an end signal)
// calls it before it ends the program.
#pragma once

#include <csignal>

extern void (*dos_break_vector)();               // the handler set by dos_set_break_handler; null for none
extern volatile sig_atomic_t dos_break_running;  // the handler runs now: a break noticed meanwhile waits for it

// Calls the program's handler, once: a later break, and one noticed while it
// runs, find none. Nothing happens when the program set none.
void call_break_handler();
