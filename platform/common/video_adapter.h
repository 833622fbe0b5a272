// The video adapter's own state (video memory, mode, cursor) and the BIOS
// video calls that only read or change it, shared by every backend. Each
// backend gives the equipment word and sets the video mode, starting from
// video_adapter_reset(), with what the mode set means for it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct VideoAdapterState {
    uint16_t cells[screen_cells];  // text video memory, behind either segment
    uint8_t mode;                  // the video mode last set, or the power-on mode
    uint8_t cursor_row;            // cursor position on page 0
    uint8_t cursor_column;
    uint8_t cursor_start_line;  // cursor shape: start line with 20h set hides it
    uint8_t cursor_end_line;
};

// The one adapter.
extern VideoAdapterState video_adapter;

// What setting a mode does, as the BIOS does it: the screen cleared to
// blanks in 07h, the cursor home in the mode's usual shape.
void video_adapter_reset(uint8_t mode);
