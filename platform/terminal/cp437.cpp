// The code page 437 tables: the glyph each byte of video memory shows on a
// UTF-8 terminal, its nearest ASCII for any other terminal, and the way back
// from a typed Unicode character to the byte the programs compare against.
#include "platform/terminal/cp437.h"

constexpr uint32_t cp437_to_unicode[256] = {
    // 00h shows as a blank; 01h-1Fh are the PC's glyphs for the control codes.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    // FFh is the no-break space; it shows as a blank.
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  // F8-FF
};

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

// The CP437 byte for a typed Unicode code point, or -1 when there is none.
int unicode_to_cp437(uint32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F)
        return static_cast<int>(code_point);
    if (code_point == 0x00A0)
        return 0xFF;
    if (code_point < 0x80)
        return -1;
    for (int ch = 0x80; ch <= 0xFE; ch++) {
        if (cp437_to_unicode[ch] == code_point)
            return ch;
    }
    return -1;
}
