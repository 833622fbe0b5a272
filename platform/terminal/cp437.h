// Code page 437, the character set of the PC's text video memory, and its
// Unicode and ASCII counterparts: what the terminal shows for each byte of a
// cell, and which byte a character typed on the terminal stands for.
#pragma once

#include <cstdint>

#include "platform/pc_character_set.h"

// Unicode code point of each CP437 byte as shown on screen (the PC's
// character set of platform.h).
constexpr const uint32_t* cp437_to_unicode = pc_character_set;

// The nearest ASCII character of each CP437 byte, for terminals whose locale
// is not UTF-8: box drawing becomes + - |, shades # or :, arrows ^ v < >,
// accented letters their base letter, 00h and FFh a blank, the rest '?'.
extern const char cp437_to_ascii[256];

// Appends the UTF-8 form of the glyph of a CP437 byte to out (1 to 3 bytes,
// no terminating NUL) and returns the byte count.
int cp437_utf8(uint8_t ch, char* out);
