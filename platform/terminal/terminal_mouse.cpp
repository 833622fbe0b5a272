// The mouse driver on the terminal's mouse reports. Reports wait in a queue
// until a status call applies them, in order, stopping after a press: so a
// press is seen by status calls before its release, even when the terminal
// sent both in one read. A press is held as a hand holds it, for the status
// calls of two clock ticks (the one it came in and the next), because a
// program may pace clicks by the clock and skip one in its first tick.
// Motion that comes before any press is applied at once, so the pointer
// follows the mouse while the program only waits for keys.
#include <algorithm>

#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace {

// The driver's button bit of a reported button (the middle one has none).
uint16_t button_bit(MouseReport::Button button) {
    if (button == MouseReport::Button::left)
        return 1;
    if (button == MouseReport::Button::right)
        return 2;
    return 0;
}

// Applies one report to the driver: the pointer goes to the reported cell
// (held inside the range), a press sets its button, a release clears it
// (a release of no button in particular: every button).
void apply_report(const MouseReport& report) {
    mouse_driver_move(report.col * 8, report.row * 8);
    if (report.kind == MouseReport::Kind::press)
        mouse_driver.buttons |= button_bit(report.button);
    else if (report.kind == MouseReport::Kind::release)
        mouse_driver.buttons =
            report.button == MouseReport::Button::none ? 0 : mouse_driver.buttons & ~button_bit(report.button);
}

// Whether a held press still keeps the reports after it waiting; counts the
// status call that asks.
bool press_still_held() {
    if (!term_press_held)
        return false;
    if (term_press_held_this_tick())
        return true;
    if (!term_press_seen_later) {
        term_press_seen_later = true;
        return true;
    }
    term_press_held = false;
    return false;
}

}  // namespace

bool term_press_held_this_tick() {
    return term_press_held && term_current_tick(nullptr) == term_press_tick;
}

// Queues a report from the terminal. Motion after motion replaces it (only
// the last position counts); a full queue gives its oldest report to the
// driver at once rather than losing it.
void term_queue_mouse_report(const MouseReport& report) {
    if (!mouse_driver.installed)
        return;
    if (report.kind == MouseReport::Kind::motion && !term_mouse_queue.empty()) {
        MouseReport& last = term_mouse_queue.newest();
        if (last.kind == MouseReport::Kind::motion) {
            last = report;
            return;
        }
    }
    if (term_mouse_queue.room() == 0)
        apply_report(term_mouse_queue.pop());
    term_mouse_queue.push(report);
}

// Applies the motion reports at the head of the queue.
void term_apply_leading_motions() {
    while (!term_press_held && !term_mouse_queue.empty() && term_mouse_queue.oldest().kind == MouseReport::Kind::motion)
        apply_report(term_mouse_queue.pop());
}

void int33_get_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    term_busy_tick = -1;
    if (!mouse_driver.installed) {
        *buttons = 0;
        *x = 0;
        *y = 0;
        return;
    }
    term_service_signals();
    term_read_input(0);
    term_service_signals();
    term_mouse_polled = true;
    bool held = press_still_held();
    while (!held && !term_mouse_queue.empty()) {
        MouseReport report = term_mouse_queue.pop();
        apply_report(report);
        if (report.kind == MouseReport::Kind::press) {
            term_press_held = true;
            term_press_tick = term_current_tick(nullptr);
            term_press_seen_later = false;
            held = true;
        }
    }
    term_present();
    *buttons = mouse_driver.buttons;
    *x = static_cast<uint16_t>(mouse_driver.x);
    *y = static_cast<uint16_t>(mouse_driver.y);
}
