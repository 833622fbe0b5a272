// BIOS video services of the scripted machine: the equipment word the scene
// chose, and mode sets that keep the picture before them. The adapter's
// state is shared code, recorded by snapshots.
#include <string>

#include "platform/sim/sim_state.h"

// Bits 4-5 as the scene's display chose.
uint16_t bios_equipment_word() {
    return sim_equipment_word;
}

// The picture just before every mode set is kept as the snapshot "before
// mode N", so tests can read a screen that no input follows (the closing box).
void bios_set_video_mode(uint8_t mode) {
    sim_record_state("snap before mode " + std::to_string(mode));
    video_adapter_reset(mode);
}
