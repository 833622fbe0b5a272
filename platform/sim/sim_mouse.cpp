// The scripted machine's mouse: scene events move the pointer to a text
// cell and press or release buttons; when they are applied is the event
// queue's business (sim_machine.cpp). The driver's calls are shared code.
#include "platform/sim/sim_state.h"

void sim_apply_mouse_event(const SimEvent& event) {
    switch (event.kind) {
    case SimEventKind::move: mouse_driver_move(event.value * 8, event.row * 8); break;
    case SimEventKind::press: mouse_driver.buttons = static_cast<uint16_t>(mouse_driver.buttons | event.value); break;
    case SimEventKind::release:
        mouse_driver.buttons = static_cast<uint16_t>(mouse_driver.buttons & ~event.value);
        break;
    default: break;
    }
}
