// Video memory read directly, for the unit tests of the routines that store
// into it (the screen primitives, a program's boxes and formatter): a fresh
// colour screen with the default scheme, and a cell's character and
// attribute, by column and row.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

// A fresh colour screen of 0720h cells with the default scheme.
inline void fresh_screen() {
    colour_scheme = ColourScheme{0x70, 0x1F, 0x30, 0x08, 0x18};
    detect_video();
}

inline uint8_t ch(int col, int row) {
    return video_base[row * 80 + col] & 0xFF;
}

inline uint8_t attr(int col, int row) {
    return video_base[row * 80 + col] >> 8;
}

// The characters of columns from..to-1 of a row.
inline std::string chars(int row, int from, int to) {
    std::string text;
    for (int c = from; c < to; c++)
        text += static_cast<char>(ch(c, row));
    return text;
}
