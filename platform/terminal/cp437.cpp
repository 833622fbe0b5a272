// The code page 437 tables: the glyph each byte of video memory shows on a
// UTF-8 terminal and its nearest ASCII for any other terminal.
#include "platform/terminal/cp437.h"

constexpr char cp437_to_ascii[256] = {
    // Only the arrows among the control-code glyphs have a near ASCII form.
    ' ', '?', '?', '?', '?',  '?', '?', '?',   // 00-07
    '?', '?', '?', '?', '?',  '?', '?', '?',   // 08-0F
    '>', '<', '?', '?', '?',  '?', '?', '?',   // 10-17
    '^', 'v', '>', '<', '?',  '?', '^', 'v',   // 18-1F
    ' ', '!', '"', '#', '$',  '%', '&', '\'',  // 20-27
    '(', ')', '*', '+', ',',  '-', '.', '/',   // 28-2F
    '0', '1', '2', '3', '4',  '5', '6', '7',   // 30-37
    '8', '9', ':', ';', '<',  '=', '>', '?',   // 38-3F
    '@', 'A', 'B', 'C', 'D',  'E', 'F', 'G',   // 40-47
    'H', 'I', 'J', 'K', 'L',  'M', 'N', 'O',   // 48-4F
    'P', 'Q', 'R', 'S', 'T',  'U', 'V', 'W',   // 50-57
    'X', 'Y', 'Z', '[', '\\', ']', '^', '_',   // 58-5F
    '`', 'a', 'b', 'c', 'd',  'e', 'f', 'g',   // 60-67
    'h', 'i', 'j', 'k', 'l',  'm', 'n', 'o',   // 68-6F
    'p', 'q', 'r', 's', 't',  'u', 'v', 'w',   // 70-77
    'x', 'y', 'z', '{', '|',  '}', '~', '?',   // 78-7F
    'C', 'u', 'e', 'a', 'a',  'a', 'a', 'c',   // 80-87
    'e', 'e', 'e', 'i', 'i',  'i', 'A', 'A',   // 88-8F
    'E', 'a', 'A', 'o', 'o',  'o', 'u', 'u',   // 90-97
    'y', 'O', 'U', 'c', 'L',  'Y', 'P', 'f',   // 98-9F
    'a', 'i', 'o', 'u', 'n',  'N', 'a', 'o',   // A0-A7
    '?', '-', '-', '?', '?',  '!', '<', '>',   // A8-AF
    ':', '#', '#', '|', '+',  '+', '+', '+',   // B0-B7
    '+', '+', '|', '+', '+',  '+', '+', '+',   // B8-BF
    '+', '+', '+', '+', '-',  '+', '+', '+',   // C0-C7
    '+', '+', '+', '+', '+',  '-', '+', '+',   // C8-CF
    '+', '+', '+', '+', '+',  '+', '+', '+',   // D0-D7
    '+', '+', '+', '#', '#',  '#', '#', '#',   // D8-DF
    'a', 's', '?', '?', '?',  '?', 'u', '?',   // E0-E7
    '?', '?', '?', '?', '?',  '?', '?', '?',   // E8-EF
    '=', '?', '>', '<', '?',  '?', '/', '~',   // F0-F7
    'o', '.', '.', '?', 'n',  '2', '#', ' ',   // F8-FF
};

// Appends the UTF-8 form of the glyph of a CP437 byte; returns the count.
int cp437_utf8(uint8_t ch, char* out) {
    uint32_t code_point = cp437_to_unicode[ch];
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    // Every glyph of the table lies in the Basic Multilingual Plane.
    out[0] = static_cast<char>(0xE0 | (code_point >> 12));
    out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
}
