// The mouse driver on the terminal's mouse reports. Reports wait in a queue
// until a status call applies them, in order, each call stopping after a
// press or a release: so a press is seen by a status call before its
// release, and a release before the next press, even when the terminal sent
// a burst of clicks in one read. A press is seen by exactly one status call
// before the release behind it is applied, so a click sent in one read is one
// click, never a button held down. Motion at the head of the queue is
// applied at once, so the pointer follows the mouse while the program only
// waits for keys.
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

// Applies one report to the driver: motion and a press move the pointer to
// the reported cell (held inside the range), a press sets its button, a
// release clears it (a release of no button in particular: every button).
// A release is no movement: the terminal repeats the cell of the press in
// it, and the program may have moved the pointer since (off a menu it just
// closed), where a mouse on a PC leaves it.
void apply_report(const MouseReport& report) {
    if (report.kind != MouseReport::Kind::release)
        mouse_driver_move(report.col * 8, report.row * 8);
    if (report.kind == MouseReport::Kind::press)
        mouse_driver.buttons |= button_bit(report.button);
    else if (report.kind == MouseReport::Kind::release)
        mouse_driver.buttons =
            report.button == MouseReport::Button::none ? 0 : mouse_driver.buttons & ~button_bit(report.button);
}

}  // namespace

// Queues a report from the terminal; the decoder made sure there is room.
// Motion after motion replaces it (only the last position counts). On a
// terminal larger than the screen, motion and a press outside the 80x25
// picture are nothing: no click on anything and no movement, so the pointer
// stays where it was last seen in the picture rather than being pulled onto
// its edge (where the strip or the scroll bar would take it). A release there
// is kept, so that a press made inside and let go outside ends.
void term_queue_mouse_report(const MouseReport& report) {
    if (!mouse_driver.installed)
        return;
    bool outside = report.col >= screen_columns || report.row >= screen_rows;
    if (outside && report.kind != MouseReport::Kind::release)
        return;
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
    while (!term_mouse_queue.empty() && term_mouse_queue.oldest().kind == MouseReport::Kind::motion)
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
    // This call reports the button down (or up) before any report after it.
    while (!term_mouse_queue.empty()) {
        MouseReport report = term_mouse_queue.pop();
        apply_report(report);
        if (report.kind != MouseReport::Kind::motion)
            break;
    }
    term_present_unless_starting();
    *buttons = mouse_driver.buttons;
    *x = static_cast<uint16_t>(mouse_driver.x);
    *y = static_cast<uint16_t>(mouse_driver.y);
}
