// The mouse driver calls that only change the driver's state, alike on
// every backend: reset, the show/hide counter, position and range (signed,
// held inside the range, limits in either order) and the text pointer.
#include "platform/common/mouse_driver.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

// The driver's state after a reset: pointer hidden, centred, the whole
// screen, the default text pointer. Until a backend installs the driver, no
// driver answers.
constexpr MouseDriverState driver_defaults = {false, -1, 320, 100, 0, 639, 0, 199, 0, 0x77FF, 0x7700};

}  // namespace

MouseDriverState mouse_driver = driver_defaults;

bool mouse_driver_pointer_visible() {
    return mouse_driver.installed && mouse_driver.counter >= 0;
}

void mouse_driver_move(int x, int y) {
    mouse_driver.x = std::clamp(x, mouse_driver.min_x, mouse_driver.max_x);
    mouse_driver.y = std::clamp(y, mouse_driver.min_y, mouse_driver.max_y);
}

int mouse_driver_pointer_cell() {
    int column = std::clamp(mouse_driver.x / 8, 0, screen_columns - 1);
    int row = std::clamp(mouse_driver.y / 8, 0, screen_rows - 1);
    return row * screen_columns + column;
}

bool dos_mouse_vector_set() {
    return mouse_driver.installed;
}

// The driver's defaults; the buttons stay as they are held. FFFFh says a
// mouse is there.
uint16_t int33_reset() {
    if (!mouse_driver.installed)
        return 0;
    uint16_t buttons = mouse_driver.buttons;
    mouse_driver = driver_defaults;
    mouse_driver.installed = true;
    mouse_driver.buttons = buttons;
    return 0xFFFF;
}

void int33_show_pointer() {
    if (mouse_driver.installed && mouse_driver.counter < 0)
        mouse_driver.counter++;
}

// As many shows as hides are needed to show the pointer again.
void int33_hide_pointer() {
    if (mouse_driver.installed)
        mouse_driver.counter--;
}

// Positions are signed: a negative one stops at the low limit.
void int33_set_position(uint16_t x, uint16_t y) {
    if (mouse_driver.installed)
        mouse_driver_move(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void int33_set_horizontal_range(uint16_t minimum, uint16_t maximum) {
    if (!mouse_driver.installed)
        return;
    mouse_driver.min_x = std::min(minimum, maximum);
    mouse_driver.max_x = std::max(minimum, maximum);
    mouse_driver_move(mouse_driver.x, mouse_driver.y);
}

void int33_set_vertical_range(uint16_t minimum, uint16_t maximum) {
    if (!mouse_driver.installed)
        return;
    mouse_driver.min_y = std::min(minimum, maximum);
    mouse_driver.max_y = std::max(minimum, maximum);
    mouse_driver_move(mouse_driver.x, mouse_driver.y);
}

void int33_set_text_pointer(uint16_t screen_mask, uint16_t pointer_mask) {
    if (!mouse_driver.installed)
        return;
    mouse_driver.screen_mask = screen_mask;
    mouse_driver.pointer_mask = pointer_mask;
}
