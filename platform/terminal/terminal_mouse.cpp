// The mouse driver on the terminal's mouse reports. Reports wait in a queue
// until a status call applies them, in order, each call stopping after a
// press or a release: so a press is seen by status calls before its release,
// and a release before the next press, even when the terminal sent a burst
// of clicks in one read. A press is held as a hand holds it, for the status
// calls of the rest of its clock tick and the first one of a later tick,
// because a program may pace clicks by the clock and skip one in its first
// tick. Motion that comes before any press is applied at once, so the
// pointer follows the mouse while the program only waits for keys.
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

// Queues a report from the terminal; the decoder made sure there is room.
// Motion after motion replaces it (only the last position counts). On a
// terminal larger than the screen, a press outside the 80x25 picture is no
// click on anything: it only moves the pointer (to the nearest edge, as
// motion there does). A release there is kept, so that a press made inside
// and let go outside ends.
void term_queue_mouse_report(const MouseReport& reported) {
    if (!mouse_driver.installed)
        return;
    MouseReport report = reported;
    bool outside = report.col >= screen_columns || report.row >= screen_rows;
    if (outside && report.kind == MouseReport::Kind::press)
        report.kind = MouseReport::Kind::motion;
    if (report.kind == MouseReport::Kind::motion && !term_mouse_queue.empty()) {
        MouseReport& last = term_mouse_queue.newest();
        if (last.kind == MouseReport::Kind::motion) {
            last = report;
            return;
        }
    }
    term_mouse_queue.push(report);
}

// Applies the motion reports at the head of the queue.
void term_apply_leading_motions() {
    while (!term_press_held && !term_mouse_queue.empty() && term_mouse_queue.oldest().kind == MouseReport::Kind::motion)
        apply_report(term_mouse_queue.pop());
}

// For a program that waits for a key without asking the mouse: when the
// queue is too full for the decoder to go on, every queued report goes to
// the driver at once, in order, so that the keys behind them can come. No
// status call would have seen them, as a DOS driver that nobody asks keeps
// only the last state.
void term_unblock_keys_behind_reports() {
    if (term_mouse_queue.room() >= static_cast<size_t>(decoder_events_per_sequence))
        return;
    while (!term_mouse_queue.empty())
        apply_report(term_mouse_queue.pop());
    term_press_held = false;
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
        } else if (report.kind == MouseReport::Kind::release) {
            break;  // this call reports the buttons up, before any later press
        }
    }
    term_present();
    *buttons = mouse_driver.buttons;
    *x = static_cast<uint16_t>(mouse_driver.x);
    *y = static_cast<uint16_t>(mouse_driver.y);
}
