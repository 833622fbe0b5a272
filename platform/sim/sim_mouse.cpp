// The scripted machine's mouse driver: reset, the show/hide counter, the
// position held inside the range, the buttons and the text pointer masks.
// Scene events move the pointer to a text cell and press or release buttons;
// when they are applied is the event queue's business (sim_machine.cpp).
#include <algorithm>

#include "platform/sim/sim_state.h"

namespace {

// Keeps the pointer inside the current range (minimum never above maximum).
void clamp_position() {
    sim_mouse_x = std::clamp(sim_mouse_x, sim_mouse_min_x, sim_mouse_max_x);
    sim_mouse_y = std::clamp(sim_mouse_y, sim_mouse_min_y, sim_mouse_max_y);
}

}  // namespace

void sim_apply_mouse_event(const SimEvent& event) {
    switch (event.kind) {
    case SimEventKind::move:
        sim_mouse_x = event.value * 8;
        sim_mouse_y = event.row * 8;
        clamp_position();
        break;
    case SimEventKind::press:
        sim_mouse_buttons = static_cast<uint16_t>(sim_mouse_buttons | event.value);
        break;
    case SimEventKind::release:
        sim_mouse_buttons = static_cast<uint16_t>(sim_mouse_buttons & ~event.value);
        break;
    default:
        break;
    }
}

// A driver is installed when the scene has the mouse on.
bool dos_mouse_vector_set() {
    return sim_mouse_present;
}

// The driver's defaults: pointer hidden, centred, full range, default masks.
uint16_t int33_reset() {
    if (!sim_mouse_present)
        return 0;
    sim_mouse_counter = -1;
    sim_mouse_min_x = 0;
    sim_mouse_max_x = 639;
    sim_mouse_min_y = 0;
    sim_mouse_max_y = 199;
    sim_mouse_x = 320;
    sim_mouse_y = 100;
    sim_screen_mask = 0x77FF;
    sim_pointer_mask = 0x7700;
    return 0xFFFF;
}

// Raises the counter, never above 0 (shown).
void int33_show_pointer() {
    if (sim_mouse_counter < 0)
        sim_mouse_counter++;
}

// Lowers the counter; as many shows are needed to show the pointer again.
void int33_hide_pointer() {
    sim_mouse_counter--;
}

// Moves the pointer, held inside the range. The driver takes positions as
// signed numbers, so a negative one stops at the low limit.
void int33_set_position(uint16_t x, uint16_t y) {
    sim_mouse_x = static_cast<int16_t>(x) < 0 ? 0 : x;
    sim_mouse_y = static_cast<int16_t>(y) < 0 ? 0 : y;
    clamp_position();
}

// Like the driver, takes the limits in either order.
void int33_set_horizontal_range(uint16_t minimum, uint16_t maximum) {
    sim_mouse_min_x = std::min(minimum, maximum);
    sim_mouse_max_x = std::max(minimum, maximum);
    clamp_position();
}

// Like the driver, takes the limits in either order.
void int33_set_vertical_range(uint16_t minimum, uint16_t maximum) {
    sim_mouse_min_y = std::min(minimum, maximum);
    sim_mouse_max_y = std::max(minimum, maximum);
    clamp_position();
}

// Records the masks; the sim draws no pointer into video memory.
void int33_set_text_pointer(uint16_t screen_mask, uint16_t pointer_mask) {
    sim_screen_mask = screen_mask;
    sim_pointer_mask = pointer_mask;
}
