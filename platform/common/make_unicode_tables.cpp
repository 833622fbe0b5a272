// Writes, on standard output, the tables through which the programs show
// Unicode text in the PC character set (platform/common/unicode_characters.cpp
// includes them). CMake builds and runs it when the project is configured,
// so the tables are made from the Unicode data of utf8proc, the library
// that terminal programs use for the same job: its canonical and
// compatibility decompositions, its general categories and its grapheme
// classes. Nothing here is a table of Unicode data; the near forms below
// are the readers' own choice of a PC cell for characters that the set
// lacks and that no decomposition leads to.
//
// What a character shows, in this order:
//   - a control character (below 20h, 7Fh) is itself;
//   - a character the PC set draws is the code of its glyph, the glyphs of
//     the control codes (arrows, card suits, the section sign) included;
//   - a character of the near-form table is the PC code written there;
//   - a combining mark, a format character (a byte-order mark, a joiner)
//     and the other characters that join the one before them take no cell
//     (0);
//   - a character whose canonical decomposition is one the set draws (an
//     ohm sign is the omega), and a letter whose canonical decomposition
//     starts with a letter the set draws, with each mark after it composed
//     where the set has the pair (a Vietnamese e with circumflex and dot
//     below is the PC's e with circumflex, a Czech r with caron the PC's r);
//   - a character whose compatibility decomposition is one such character
//     (a letter with marks) is the same (a full-width A is A, a superscript
//     three 3);
//   - every other character is the substitute, a small square.
#include <iconv.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/pc_character_set.h"

namespace {

constexpr uint8_t substitute = 0xFE;
constexpr uint32_t last_code_point = 0x10FFFF;
constexpr uint32_t block_size = unicode_block_size;

// Characters the set lacks that read best as a PC character of another
// meaning or form, one cell each. A typed key finds what it stands for, so
// ASCII comes first: quotes and primes as the apostrophe and the quotation
// mark, every hyphen, minus and dash as the hyphen-minus, the ellipsis as a
// full stop, the spaces as a blank (the no-break ones as the PC's own
// no-break space, FFh), the angle brackets as < and >, the bracket pieces of
// formulas and man pages as the vertical line; Greek letters as the PC's
// letters of the same look (mu as the micro sign, beta as the sharp s, the
// summation sign as sigma, the element sign as epsilon); the letters with a
// stroke (Polish l, Croatian d, Danish o) and the Turkish dotless i as the
// letter. The copyright,
// registered and trade mark signs keep the substitute: no single cell
// stands for them.
struct NearForm {
    uint32_t code_point;
    uint8_t code;
};

constexpr NearForm near_forms[] = {
    {0x00A6, '|'},
    {0x00AD, '-'},
    {0x00B4, '\''},
    {0x00B8, ','},
    {0x00D7, 'x'},
    {0x02B9, '\''},
    {0x02BA, '"'},
    {0x02BC, '\''},
    {0x02C6, '^'},
    {0x02C8, '\''},
    {0x02DC, '~'},
    {0x03B2, 0xE1},
    {0x03BC, 0xE6},
    {0x2000, ' '},
    {0x2001, ' '},
    {0x2002, ' '},
    {0x2003, ' '},
    {0x2004, ' '},
    {0x2005, ' '},
    {0x2006, ' '},
    {0x2007, 0xFF},
    {0x2008, ' '},
    {0x2009, ' '},
    {0x200A, ' '},
    {0x2010, '-'},
    {0x2011, '-'},
    {0x2012, '-'},
    {0x2013, '-'},
    {0x2014, '-'},
    {0x2015, '-'},
    {0x2016, 0xBA},
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201A, ','},
    {0x201B, '\''},
    {0x201C, '"'},
    {0x201D, '"'},
    {0x201E, '"'},
    {0x201F, '"'},
    {0x2024, '.'},
    {0x2026, '.'},
    {0x2027, 0xFA},
    {0x202F, 0xFF},
    {0x2030, '%'},
    {0x2032, '\''},
    {0x2033, '"'},
    {0x2034, '"'},
    {0x2035, '`'},
    {0x2036, '"'},
    {0x2039, '<'},
    {0x203A, '>'},
    {0x2043, '-'},
    {0x2044, '/'},
    {0x204E, '*'},
    {0x2053, '~'},
    {0x205F, ' '},
    {0x2208, 0xEE},
    {0x2211, 0xE4},
    {0x2212, '-'},
    {0x2215, '/'},
    {0x2216, '\\'},
    {0x2217, '*'},
    {0x2223, '|'},
    {0x223C, '~'},
    {0x2329, '<'},
    {0x232A, '>'},
    {0x239C, 0xB3},
    {0x239F, 0xB3},
    {0x23A2, 0xB3},
    {0x23A5, 0xB3},
    {0x23AA, 0xB3},
    {0x23AE, 0xB3},
    {0x23D0, 0xB3},
    {0x25E6, 'o'},
    {0x27E8, '<'},
    {0x27E9, '>'},
    {0x3000, ' '},
    {0x3008, '<'},
    {0x3009, '>'},
    // Letters with a stroke or without a dot, which no decomposition takes
    // apart: the letter itself.
    {0x00D0, 'D'},
    {0x00D8, 'O'},
    {0x00F0, 'd'},
    {0x00F8, 'o'},
    {0x0110, 'D'},
    {0x0111, 'd'},
    {0x0126, 'H'},
    {0x0127, 'h'},
    {0x0131, 'i'},
    {0x0141, 'L'},
    {0x0142, 'l'},
    {0x0166, 'T'},
    {0x0167, 't'},
    {0x0180, 'b'},
    {0x0197, 'I'},
    {0x01B5, 'Z'},
    {0x01B6, 'z'},
    {0x01E4, 'G'},
    {0x01E5, 'g'},
    {0x0268, 'i'},
};

// The code whose glyph is the character, or -1: printable ASCII itself,
// the no-break space FFh, and among the rest the glyphs of codes 01h-1Fh
// and 7Fh-FEh.
int drawn_code(uint32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F)
        return static_cast<int>(code_point);
    if (code_point < 0xA0)
        return -1;
    if (code_point == 0xA0)
        return 0xFF;
    for (int code = 1; code < 0xFF; code++)
        if ((code < 0x20 || code >= 0x7F) && pc_character_set[code] == code_point)
            return code;
    return -1;
}

// The near form of a character, or -1.
int near_form(uint32_t code_point) {
    for (const NearForm& form : near_forms)
        if (form.code_point == code_point)
            return form.code;
    return -1;
}

// The code that shows a character by itself: its glyph or its near form.
int own_code(uint32_t code_point) {
    int code = drawn_code(code_point);
    return code >= 0 ? code : near_form(code_point);
}

// Whether a character takes no cell of its own: a mark (it joins the
// character before it), a format character, or another character that the
// grapheme rules join to the one before it (an emoji's skin tone).
bool takes_no_cell(uint32_t code_point) {
    const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point));
    switch (property->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF: return true;
    default: break;
    }
    return property->boundclass == UTF8PROC_BOUNDCLASS_EXTEND || property->boundclass == UTF8PROC_BOUNDCLASS_ZWJ ||
           property->boundclass == UTF8PROC_BOUNDCLASS_SPACINGMARK ||
           property->boundclass == UTF8PROC_BOUNDCLASS_E_MODIFIER;
}

// A code and a mark, and the code of the two together.
struct Composition {
    uint8_t code;
    uint32_t mark;
    uint8_t composed;
};

// The PC letters that are another PC letter with one mark: their canonical
// decompositions, read once.
std::vector<Composition> compositions() {
    std::vector<Composition> found;
    for (int code = 0x80; code < 0xFF; code++) {
        utf8proc_int32_t parts[8];
        utf8proc_ssize_t count = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(pc_character_set[code]), parts,
                                                         8, UTF8PROC_DECOMPOSE, nullptr);
        if (count != 2)
            continue;
        int base = drawn_code(static_cast<uint32_t>(parts[0]));
        if (base > 0)
            found.push_back({static_cast<uint8_t>(base), static_cast<uint32_t>(parts[1]), static_cast<uint8_t>(code)});
    }
    return found;
}

const std::vector<Composition> pc_compositions = compositions();

// A code with a mark after it: the code of the pair, or the code itself.
uint8_t with_mark(uint8_t code, uint32_t mark) {
    for (const Composition& composition : pc_compositions)
        if (composition.code == code && composition.mark == mark)
            return composition.composed;
    return code;
}

// The code a decomposition shows: its first character's own code with
// each mark composed onto it, or -1 when that first character has none or
// more than one character takes a cell.
int decomposed_code(const utf8proc_int32_t* parts, utf8proc_ssize_t count) {
    int code = own_code(static_cast<uint32_t>(parts[0]));
    if (code < 0)
        return -1;
    for (utf8proc_ssize_t i = 1; i < count; i++) {
        uint32_t part = static_cast<uint32_t>(parts[i]);
        if (!takes_no_cell(part))
            return -1;
        code = with_mark(static_cast<uint8_t>(code), part);
    }
    return code;
}

// Whether a character is a letter (of any script): only a letter shows as
// its base letter, since the marks of a symbol can change its meaning (a
// not-equal sign is an equals sign with a stroke through it).
bool is_letter(uint32_t code_point) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(code_point))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
    }
}

// The code by a decomposition ('options' canonical or compatibility), or -1.
int code_by_decomposition(uint32_t code_point, utf8proc_option_t options) {
    utf8proc_int32_t parts[32];
    utf8proc_ssize_t count =
        utf8proc_decompose_char(static_cast<utf8proc_int32_t>(code_point), parts, 32, options, nullptr);
    if (count < 1 || count > 32 || (count == 1 && static_cast<uint32_t>(parts[0]) == code_point))
        return -1;
    if (count > 1 && !is_letter(code_point))
        return -1;
    return decomposed_code(parts, count);
}

// What a character shows (the rules at the top of the file); 0 for one
// that takes no cell.
uint8_t shown_code(uint32_t code_point) {
    if (code_point < 0x20 || code_point == 0x7F)
        return static_cast<uint8_t>(code_point);
    if (code_point >= 0xD800 && code_point <= 0xDFFF)
        return substitute;
    int code = own_code(code_point);
    if (code >= 0)
        return static_cast<uint8_t>(code);
    if (takes_no_cell(code_point))
        return 0;
    code = code_by_decomposition(code_point, UTF8PROC_DECOMPOSE);
    if (code < 0)
        code = code_by_decomposition(code_point, static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT));
    return code >= 0 ? static_cast<uint8_t>(code) : substitute;
}

// The character of a Windows-1252 byte (80h-9Fh; its other bytes are those
// of ISO 8859-1), or 0 where the code page has none. The C library's
// converter knows the code page.
uint32_t windows_1252_character(uint8_t byte) {
    iconv_t converter = iconv_open("UTF-32LE", "CP1252");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1;
    size_t out_left = 4;
    size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || out_left != 0)
        return 0;
    return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]) << 16;
}

// The code a byte of a Latin-1 document shows.
uint8_t latin1_code(int byte) {
    if (byte < 0x80)
        return static_cast<uint8_t>(byte);
    uint32_t code_point =
        byte >= 0xA0 ? static_cast<uint32_t>(byte) : windows_1252_character(static_cast<uint8_t>(byte));
    if (code_point == 0)
        return substitute;
    uint8_t code = shown_code(code_point);
    return code == 0 ? substitute : code;
}

// Writes an array of numbers, sixteen to a line.
template <typename Number>
void write_numbers(const std::vector<Number>& numbers) {
    for (size_t i = 0; i < numbers.size(); i++)
        printf("%s%u,%s", i % 16 == 0 ? "    " : "", static_cast<unsigned>(numbers[i]),
               i % 16 == 15 || i + 1 == numbers.size() ? "\n" : " ");
}

}  // namespace

int main() {
    // The codes in blocks of block_size characters; blocks alike are kept once.
    std::vector<uint16_t> block_of;
    std::vector<uint8_t> codes;
    std::map<std::vector<uint8_t>, uint16_t> blocks;
    for (uint32_t first = 0; first <= last_code_point; first += block_size) {
        std::vector<uint8_t> block;
        for (uint32_t code_point = first; code_point < first + block_size; code_point++)
            block.push_back(shown_code(code_point));
        auto known = blocks.find(block);
        if (known == blocks.end()) {
            known = blocks.emplace(block, static_cast<uint16_t>(blocks.size())).first;
            codes.insert(codes.end(), block.begin(), block.end());
        }
        block_of.push_back(known->second);
    }

    printf("// Made by platform/common/make_unicode_tables.cpp from the data of utf8proc %s\n", utf8proc_version());
    printf("// (Unicode %s) when the project was configured. Not to be edited.\n\n", utf8proc_unicode_version());
    printf("constexpr char unicode_data_version[] = \"utf8proc %s, Unicode %s\";\n\n", utf8proc_version(),
           utf8proc_unicode_version());
    printf("// The block of codes of each block of characters.\n");
    printf("const uint16_t unicode_block_of[%zu] = {\n", block_of.size());
    write_numbers(block_of);
    printf("};\n\n");
    printf("// The code each character shows, block by block; 0: no cell of its own.\n");
    printf("const uint8_t unicode_block_codes[%zu] = {\n", codes.size());
    write_numbers(codes);
    printf("};\n\n");
    printf("// The PC letters that are another PC letter with a mark.\n");
    printf("constexpr MarkComposition mark_compositions[%zu] = {\n", pc_compositions.size());
    for (const Composition& composition : pc_compositions)
        printf("    {%u, 0x%04X, %u},\n", composition.code, composition.mark, composition.composed);
    printf("};\n\n");
    std::vector<uint8_t> latin1;
    for (int byte = 0; byte < 256; byte++)
        latin1.push_back(latin1_code(byte));
    printf("// The code each byte of a Latin-1 (Windows-1252) document shows.\n");
    printf("constexpr uint8_t latin1_codes[256] = {\n");
    write_numbers(latin1);
    printf("};\n");
    return 0;
}
