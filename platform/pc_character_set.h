// The PC's character set, code page 437, as the video adapter's font draws
// it: the Unicode character of each of the 256 codes of a screen cell.
// Shared by the backends (which show the glyphs) and the programs (which
// read documents written in Unicode), through platform.h.
#pragma once

#include <cstdint>

// 00h and FFh (the no-break space) draw blanks; 01h-1Fh and 7Fh are the PC's
// glyphs for the control codes (01h U+263A, 18h U+2191, 7Fh U+2302), 80h-FEh
// the accented letters, box drawing, shades, Greek and mathematical signs.
inline constexpr uint32_t pc_character_set[256] = {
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

// One code of the character set by its Unicode character.
struct PcCharacter {
    uint32_t code_point;
    uint8_t code;
};

// The codes 7Fh-FFh by their Unicode characters, in ascending order, for a
// binary search (FFh as U+00A0, the no-break space it stands for).
struct PcCharacterIndex {
    PcCharacter entries[129];
};

constexpr PcCharacterIndex make_pc_character_index() {
    PcCharacterIndex index{};
    for (int code = 0x7F; code <= 0xFF; code++) {
        uint32_t code_point = code == 0xFF ? 0x00A0 : pc_character_set[code];
        int at = code - 0x7F;
        while (at > 0 && index.entries[at - 1].code_point > code_point) {
            index.entries[at] = index.entries[at - 1];
            at--;
        }
        index.entries[at] = PcCharacter{code_point, static_cast<uint8_t>(code)};
    }
    return index;
}

inline constexpr PcCharacterIndex pc_character_index = make_pc_character_index();

// The code among 20h-FFh whose glyph is the Unicode character, or -1 when
// the character set has none: printable ASCII is itself, U+00A0 is FFh,
// U+2302 is 7Fh. The glyphs of the control codes 01h-1Fh are not among them
// (a U+263A in a text is no control code).
constexpr int pc_code_of(uint32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F)
        return static_cast<int>(code_point);
    // The control characters (C0, DEL, C1) have no glyph among 20h-FFh.
    if (code_point < 0xA0)
        return -1;
    int low = 0;
    int high = 128;
    while (low <= high) {
        int middle = (low + high) / 2;
        uint32_t found = pc_character_index.entries[middle].code_point;
        if (found == code_point)
            return pc_character_index.entries[middle].code;
        if (found < code_point)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// ---- Unicode text in the PC character set --------------------------------------
// How the programs show a character of a Unicode text (a UTF-8 document, a
// Latin-1 one, a typed key) in one cell of the PC character set. The
// tables are made from the Unicode data of utf8proc when the project is
// configured (platform/common/make_unicode_tables.cpp); the lookups are
// platform/common/unicode_characters.cpp.

// The cell shown for a character the PC set does not have: a small square.
constexpr uint8_t pc_substitute = 0xFE;

// The tables: the characters in blocks of unicode_block_size, each block's
// codes found through unicode_block_of (blocks alike are kept once).
constexpr uint32_t unicode_block_size = 128;
constexpr uint32_t unicode_last_code_point = 0x10FFFF;
extern const uint16_t unicode_block_of[(unicode_last_code_point + 1) / unicode_block_size];
extern const uint8_t unicode_block_codes[];

// The PC code that shows a character: a control character itself; a
// character the set draws as the code of its glyph (the glyphs of the
// control codes too: an arrow, a card suit, the section sign); a few
// characters the set lacks as the PC character nearest in form or meaning
// (curly quotes, dashes, the spaces, a Polish l); a letter with marks the
// set lacks as the PC form of its base letter with the marks it has (a
// Czech r with caron as r, a Vietnamese e with two marks as the PC's e with
// circumflex); a full-width or other compatibility form as its plain
// letter; anything else as pc_substitute. 0 for a character that takes no
// cell of its own (a combining mark, which joins the character before it,
// a byte-order mark, a zero-width joiner) and for U+0000. Two table reads:
// every character of a document is looked up.
inline uint8_t pc_code_showing(uint32_t code_point) {
    if (code_point < 0x80)
        return static_cast<uint8_t>(code_point);
    if (code_point > unicode_last_code_point)
        return pc_substitute;
    return unicode_block_codes[unicode_block_of[code_point / unicode_block_size] * unicode_block_size +
                               code_point % unicode_block_size];
}

// The code shown for a character shown as 'code' with a combining mark
// after it: the PC's letter with that mark where the set has it, else the
// code unchanged (the mark is not shown).
uint8_t pc_code_with_mark(uint8_t code, uint32_t mark);

// The PC code that shows a byte of a Latin-1 document (ISO 8859-1, with
// the additions of Windows-1252 in 80h-9Fh), by the rules of
// pc_code_showing; never 0 above 7Fh.
uint8_t pc_code_of_latin1(uint8_t byte);

// The PC code that a character typed on the keyboard gives as a key: the
// code that shows it (pc_code_showing), the substitute for one whose code
// would be a control key (an arrow's 1Ah is Ctrl-Z), -1 for one that
// takes no cell (a mark typed alone gives no key) and for a control
// character (a key of its own).
int pc_code_typed(uint32_t code_point);

// Which utf8proc and which version of Unicode the tables were made from.
const char* unicode_tables_version();
