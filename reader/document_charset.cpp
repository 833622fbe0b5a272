// The character set of a document: plain PC text (every byte the glyph of
// its code, as the readers were designed) or UTF-8, whose characters are
// shown in the PC character set. The check that tells the two apart, the
// translation of UTF-8 into PC codes, and the reading of a translated
// document one character at a time.
#include <strings.h>

#include <cstring>

#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/reader.h"

uint16_t document_charset;

namespace {

// A letter with one combining mark, and the PC code of the two together.
struct Composition {
    uint8_t base;
    uint16_t mark;
    uint8_t code;
};

// The accented letters of the PC character set as a letter and a mark
// (grave 300h, acute 301h, circumflex 302h, tilde 303h, diaeresis 308h,
// ring 30Ah, cedilla 327h).
constexpr Composition compositions[] = {
    {'C', 0x327, 0x80}, {'u', 0x308, 0x81}, {'e', 0x301, 0x82}, {'a', 0x302, 0x83}, {'a', 0x308, 0x84},
    {'a', 0x300, 0x85}, {'a', 0x30A, 0x86}, {'c', 0x327, 0x87}, {'e', 0x302, 0x88}, {'e', 0x308, 0x89},
    {'e', 0x300, 0x8A}, {'i', 0x308, 0x8B}, {'i', 0x302, 0x8C}, {'i', 0x300, 0x8D}, {'A', 0x308, 0x8E},
    {'A', 0x30A, 0x8F}, {'E', 0x301, 0x90}, {'o', 0x302, 0x93}, {'o', 0x308, 0x94}, {'o', 0x300, 0x95},
    {'u', 0x302, 0x96}, {'u', 0x300, 0x97}, {'y', 0x308, 0x98}, {'O', 0x308, 0x99}, {'U', 0x308, 0x9A},
    {'a', 0x301, 0xA0}, {'i', 0x301, 0xA1}, {'o', 0x301, 0xA2}, {'u', 0x301, 0xA3}, {'n', 0x303, 0xA4},
    {'N', 0x303, 0xA5},
};

// Characters that take no cell of their own: the combining marks of the
// scripts most documents use, the zero-width joiners and spaces, the
// variation selectors and the skin tone and tag modifiers of emoji.
struct Range {
    uint32_t first;
    uint32_t last;
};

constexpr Range joining_ranges[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963},
    {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2060, 0x2064},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0x1F3FB, 0x1F3FF},
    {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

// The ranges are in order: the first that ends at or after the code point
// decides, found by halving.
constexpr bool joins(uint32_t code_point) {
    if (code_point < 0x0300)
        return false;
    size_t low = 0;
    size_t high = sizeof joining_ranges / sizeof joining_ranges[0];
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (joining_ranges[middle].last < code_point)
            low = middle + 1;
        else
            high = middle;
    }
    return low < sizeof joining_ranges / sizeof joining_ranges[0] && code_point >= joining_ranges[low].first;
}

// The PC code of a letter with a mark, or 0 when the set has none.
uint8_t composed(uint8_t base, uint32_t mark) {
    for (const Composition& composition : compositions)
        if (composition.base == base && composition.mark == mark)
            return composition.code;
    return 0;
}

// The shortest code point of a sequence of each length, and the bounds of
// its second byte where they are narrower than 80h-BFh.
struct SequenceStart {
    uint8_t length;  // 0 for a byte that starts no sequence
    uint8_t second_low;
    uint8_t second_high;
};

constexpr SequenceStart sequence_start(uint8_t byte) {
    if (byte < 0x80)
        return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};  // no surrogates
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}

// One character decoded from bytes[0..length): its code point and the bytes
// it took; a broken or cut sequence takes its valid start (at least one byte)
// and decodes as not_a_character.
constexpr uint32_t not_a_character = 0xFFFFFFFF;

struct Decoded {
    uint32_t code_point;
    size_t bytes;
};

Decoded decode(const unsigned char* bytes, size_t length) {
    SequenceStart start = sequence_start(bytes[0]);
    if (start.length == 1)
        return {bytes[0], 1};
    if (start.length == 0)
        return {not_a_character, 1};
    uint32_t code_point = bytes[0] & (0x7F >> start.length);
    for (size_t i = 1; i < start.length; i++) {
        uint8_t low = i == 1 ? start.second_low : 0x80;
        uint8_t high = i == 1 ? start.second_high : 0xBF;
        if (i >= length || bytes[i] < low || bytes[i] > high)
            return {not_a_character, i};
        code_point = (code_point << 6) | (bytes[i] & 0x3F);
    }
    return {code_point, start.length};
}

// Characters of today's text that the set lacks but has a near form of, one
// cell each: the PC code that stands for them, in order of code point. A
// typed key finds what it stands for, so ASCII comes first: quotes and
// primes as the apostrophe and the quotation mark, every hyphen, minus and
// dash as the hyphen-minus, the ellipsis as a full stop, the spaces as a
// blank (the no-break ones as the PC's own no-break space, FFh, as U+00A0
// is). The bullet is the PC's bullet operator F9h (its 07h is a control
// code, shown blank where control bytes are). The copyright, registered
// and trade mark signs keep the substitute: no single cell stands for them.
struct NearForm {
    uint32_t code_point;
    uint8_t code;
};

constexpr NearForm near_forms[] = {
    {0x00A6, '|'},  {0x00AD, '-'},  {0x00B4, '\''}, {0x00B8, ','}, {0x00D7, 'x'},  {0x02B9, '\''}, {0x02BA, '"'},
    {0x02BC, '\''}, {0x02C6, '^'},  {0x02C8, '\''}, {0x02DC, '~'}, {0x2000, ' '},  {0x2001, ' '},  {0x2002, ' '},
    {0x2003, ' '},  {0x2004, ' '},  {0x2005, ' '},  {0x2006, ' '}, {0x2007, 0xFF}, {0x2008, ' '},  {0x2009, ' '},
    {0x200A, ' '},  {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'}, {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},
    {0x2016, 0xBA}, {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x201B, '\''}, {0x201C, '"'},  {0x201D, '"'},
    {0x201E, '"'},  {0x201F, '"'},  {0x2022, 0xF9}, {0x2024, '.'}, {0x2026, '.'},  {0x2027, 0xFA}, {0x202F, 0xFF},
    {0x2030, '%'},  {0x2032, '\''}, {0x2033, '"'},  {0x2034, '"'}, {0x2035, '`'},  {0x2036, '"'},  {0x2039, '<'},
    {0x203A, '>'},  {0x203C, '!'},  {0x2043, '-'},  {0x2044, '/'}, {0x204E, '*'},  {0x2053, '~'},  {0x205F, ' '},
    {0x2212, '-'},  {0x2215, '/'},  {0x2216, '\\'}, {0x2217, '*'}, {0x2223, '|'},  {0x223C, '~'},  {0x25E6, 'o'},
    {0x3000, ' '},
};

constexpr size_t near_form_count = sizeof near_forms / sizeof near_forms[0];

constexpr bool near_forms_in_order() {
    for (size_t i = 1; i < near_form_count; i++)
        if (near_forms[i - 1].code_point >= near_forms[i].code_point)
            return false;
    return true;
}
static_assert(near_forms_in_order(), "the near forms are found by halving");

// The near form of a character, or 0 when it has none.
constexpr uint8_t near_form(uint32_t code_point) {
    size_t low = 0;
    size_t high = near_form_count;
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (near_forms[middle].code_point < code_point)
            low = middle + 1;
        else
            high = middle;
    }
    return low < near_form_count && near_forms[low].code_point == code_point ? near_forms[low].code : 0;
}

// The PC code that shows a character the slow way: itself for a control
// byte, its glyph where the set has it, its near form where it has one,
// else the substitute.
constexpr uint8_t searched_pc_code(uint32_t code_point) {
    if (code_point < 0x20 || code_point == 0x7F)
        return static_cast<uint8_t>(code_point);
    int code = pc_code_of(code_point);
    if (code >= 0)
        return static_cast<uint8_t>(code);
    uint8_t near = near_form(code_point);
    return near ? near : substitute_character;
}

// The codes of the blocks that documents use most, looked up at once: the
// accented letters and signs of U+00A0-U+00FF, the punctuation of today's
// text, U+2000-U+206F, and box drawing, block elements and shades,
// U+2500-U+25A0.
template <uint32_t first, uint32_t last>
struct DenseCodes {
    uint8_t codes[last - first + 1];
};

template <uint32_t first, uint32_t last>
constexpr DenseCodes<first, last> dense_codes() {
    DenseCodes<first, last> table{};
    for (uint32_t code_point = first; code_point <= last; code_point++)
        table.codes[code_point - first] = searched_pc_code(code_point);
    return table;
}

constexpr DenseCodes<0x00A0, 0x00FF> latin_codes = dense_codes<0x00A0, 0x00FF>();
// The punctuation's table holds 0 for the zero-width characters among it
// (which join), so that the quick run of a line can tell them at once.
constexpr DenseCodes<0x2000, 0x206F> punctuation_table() {
    DenseCodes<0x2000, 0x206F> table = dense_codes<0x2000, 0x206F>();
    for (uint32_t code_point = 0x2000; code_point <= 0x206F; code_point++)
        if (joins(code_point))
            table.codes[code_point - 0x2000] = 0;
    return table;
}

constexpr DenseCodes<0x2000, 0x206F> punctuation_codes = punctuation_table();
constexpr DenseCodes<0x2500, 0x25A0> box_codes = dense_codes<0x2500, 0x25A0>();

// The PC code that shows a character: itself for a control byte, its glyph
// where the set has it, its near form where it has one, else the
// substitute.
uint8_t pc_code(uint32_t code_point) {
    if (code_point < 0x80)
        return static_cast<uint8_t>(code_point);
    if (code_point >= 0x00A0 && code_point <= 0x00FF)
        return latin_codes.codes[code_point - 0x00A0];
    if (code_point >= 0x2000 && code_point <= 0x206F && punctuation_codes.codes[code_point - 0x2000])
        return punctuation_codes.codes[code_point - 0x2000];
    if (code_point >= 0x2500 && code_point <= 0x25A0)
        return box_codes.codes[code_point - 0x2500];
    return searched_pc_code(code_point);
}

}  // namespace

uint16_t charset_setting() {
    const char* setting = dos_environment("LEXIVANT_CHARSET");
    if (!setting)
        return charset_auto;
    if (strcasecmp(setting, "cp437") == 0)
        return charset_pc;
    if (strcasecmp(setting, "utf-8") == 0 || strcasecmp(setting, "utf8") == 0)
        return charset_utf8;
    return charset_auto;
}

bool starts_utf8_character(uint8_t first, int second) {
    return first >= 0xC2 && first <= 0xF4 && second >= 0x80 && second <= 0xBF;
}

void utf8_check(Utf8Check* check, const unsigned char* bytes, size_t length) {
    for (size_t i = 0; i < length && !check->invalid; i++) {
        uint8_t byte = bytes[i];
        if (check->pending == 0) {
            SequenceStart start = sequence_start(byte);
            if (start.length == 0) {
                check->invalid = 1;
            } else if (start.length > 1) {
                check->pending = static_cast<uint8_t>(start.length - 1);
                check->low = start.second_low;
                check->high = start.second_high;
            }
            continue;
        }
        if (byte < check->low || byte > check->high) {
            check->invalid = 1;
            continue;
        }
        check->low = 0x80;
        check->high = 0xBF;
        if (--check->pending == 0)
            check->multibyte = 1;
    }
}

uint16_t decide_charset(const Utf8Check& check) {
    uint16_t setting = charset_setting();
    if (setting != charset_auto)
        return setting;
    return check.multibyte && !check.invalid && check.pending == 0 ? charset_utf8 : charset_pc;
}

size_t translate_utf8(const unsigned char* in, size_t length, unsigned char* out, size_t room) {
    size_t produced = 0;
    size_t i = 0;
    while (i < length) {
        Decoded character = decode(in + i, length - i);
        i += character.bytes;
        if (character.code_point != not_a_character && joins(character.code_point)) {
            // A mark joins the character before it: precomposed where the set
            // has the pair, else dropped. Joiners without a character before
            // them in the span take no cell either.
            if (produced > 0 && produced <= room) {
                uint8_t code = composed(out[produced - 1], character.code_point);
                if (code)
                    out[produced - 1] = code;
            }
            continue;
        }
        uint8_t code = character.code_point == not_a_character ? substitute_character : pc_code(character.code_point);
        if (produced < room)
            out[produced] = code;
        produced++;
    }
    return produced;
}

namespace {

// Makes at least 'count' bytes of the file available in the block, as far
// as the file goes, or up to a line feed: no character nor mark looks past
// one, so a line that has come through a pipe is read whole while the pipe
// waits; returns how many are.
size_t have(DocumentReader* reader, size_t count) {
    size_t available = reader->end - reader->start;
    if (available >= count || reader->at_end)
        return available;
    memmove(reader->block, reader->block + reader->start, available);
    reader->start = 0;
    reader->end = available;
    while (reader->end < count && !reader->at_end && !memchr(reader->block, '\n', reader->end)) {
        size_t got = dos_read(reader->file, reinterpret_cast<char*>(reader->block + reader->end),
                              sizeof reader->block - reader->end);
        if (got == 0)
            reader->at_end = 1;
        reader->end += got;
    }
    return reader->end - reader->start;
}

// The character at the block's start, decoded as far as the bytes there go.
Decoded next_character(DocumentReader* reader) {
    size_t available = have(reader, 4);
    return decode(reader->block + reader->start, available);
}

// Whether the next byte starts a character that may join the one before
// it (only characters of two bytes or more do).
bool mark_may_follow(DocumentReader* reader) {
    return have(reader, 1) > 0 && reader->block[reader->start] >= 0xC0;
}

// Copies the run of ASCII bytes other than a line feed from 'from' to out,
// looking no further than 'limit'; returns where the run ends. Words are
// read in the machine's byte order, the first byte lowest.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ASCII runs read words first byte lowest");
size_t copy_ascii_run(const unsigned char* bytes, size_t from, size_t limit, char* out) {
    constexpr uint64_t high_bits = 0x8080808080808080ull;
    constexpr uint64_t ones = 0x0101010101010101ull;
    size_t at = from;
    while (at + 8 <= limit) {
        uint64_t word;
        memcpy(&word, bytes + at, 8);
        memcpy(out + (at - from), &word, 8);
        // The lowest marked byte is the first line feed or high byte: a
        // false mark can only stand above a true one.
        uint64_t line_feeds = word ^ (ones * '\n');
        uint64_t stops = (word & high_bits) | ((line_feeds - ones) & ~line_feeds & high_bits);
        if (stops)
            return at + static_cast<size_t>(__builtin_ctzll(stops)) / 8;
        at += 8;
    }
    while (at < limit && bytes[at] < 0x80 && bytes[at] != '\n') {
        out[at - from] = static_cast<char>(bytes[at]);
        at++;
    }
    return at;
}

// The longest character and the bytes a quick look needs behind one.
constexpr size_t longest_character = 4;

// The character that starts at bytes (with 'available' bytes from there in
// the block) when it can be translated without the full look: a complete
// sequence that takes a cell of its own, with the whole next character in
// the block and that one no mark that joins it (a mark starts with a byte
// of CCh or above). Sets *code to its PC code and returns the bytes it
// takes; 0 leaves it to document_read_character.
size_t quick_character(const unsigned char* bytes, size_t available, uint8_t* code) {
    Decoded character = decode(bytes, available);
    if (character.code_point == not_a_character || joins(character.code_point) ||
        character.bytes + longest_character > available)
        return 0;
    const unsigned char* next = bytes + character.bytes;
    if (next[0] >= 0xCC) {
        Decoded after = decode(next, available - character.bytes);
        if (after.code_point != not_a_character && joins(after.code_point))
            return 0;
    }
    *code = pc_code(character.code_point);
    return character.bytes;
}

}  // namespace

// In the automatic choice the reader translates while what it has read is
// UTF-8: ASCII is the same either way, so nothing changes until the first
// byte of another kind. A broken sequence then makes the rest PC text; when
// some character had already been translated, 'broken' asks the reader's
// caller to read the document again as PC text.
int document_read_character(DocumentReader* reader) {
    for (;;) {
        if (have(reader, 1) == 0)
            return EOF;
        if (reader->charset == charset_pc)
            return reader->block[reader->start++];
        Decoded character = next_character(reader);
        if (character.code_point == not_a_character) {
            if (reader->charset == charset_auto) {
                reader->broken = reader->translated;
                reader->charset = charset_pc;
                continue;
            }
            reader->start += character.bytes;
            return substitute_character;
        }
        reader->start += character.bytes;
        if (character.bytes > 1)
            reader->translated = 1;
        if (joins(character.code_point))
            continue;  // a mark with no character before it to join
        uint8_t code = pc_code(character.code_point);
        // A line feed joins no mark (one after it is dropped at the start
        // of the next line all the same), and the look for one must not
        // wait for the next line to come through a pipe.
        if (code == '\n')
            return code;
        // Marks after the character: the first that composes with it does,
        // the rest are dropped.
        while (mark_may_follow(reader)) {
            Decoded next = next_character(reader);
            if (next.code_point == not_a_character || !joins(next.code_point))
                break;
            reader->start += next.bytes;
            reader->translated = 1;
            uint8_t with_mark = composed(code, next.code_point);
            if (with_mark)
                code = with_mark;
        }
        return code;
    }
}

// PC text is copied as it stands up to the line feed; in UTF-8 the
// characters that no mark follows are translated in a run (quick_character),
// and only the others take the full look of document_read_character.
size_t document_read_line(DocumentReader* reader, char* out, size_t size) {
    size_t n = 0;
    while (n + 1 < size) {
        size_t available = have(reader, 2 * longest_character);
        if (available == 0)
            break;
        const unsigned char* bytes = reader->block + reader->start;
        size_t room = size - 1 - n;
        if (reader->charset == charset_pc) {
            size_t take = available < room ? available : room;
            const void* line_feed = memchr(bytes, '\n', take);
            if (line_feed)
                take = static_cast<size_t>(static_cast<const unsigned char*>(line_feed) - bytes) + 1;
            memcpy(out + n, bytes, take);
            n += take;
            reader->start += take;
            if (line_feed)
                break;
            continue;
        }
        size_t taken = 0;
        size_t made = 0;
        while (made < room && taken + longest_character < available) {
            const unsigned char* at = bytes + taken;
            uint8_t code = at[0];
            size_t length = 0;
            if (code < 0x80 && code != '\n') {
                // A run of ASCII, copied eight bytes at a time where it can:
                // up to the next line feed or byte of 80h or above. Its last
                // character is left for the look below when a mark may
                // follow it.
                size_t limit = available - longest_character;
                if (limit - taken > room - made)
                    limit = taken + room - made;
                size_t end = copy_ascii_run(bytes, taken, limit, out + n + made);
                if (end < available && bytes[end] >= 0xCC)
                    end--;
                if (end > taken) {
                    made += end - taken;
                    taken = end;
                    continue;
                }
            }
            // The common cases first, each when no mark can follow (marks
            // start with CCh or above, never with E2h and a second byte of
            // 84h or above): ASCII is itself, and a letter of U+0080-U+02FF,
            // a box, block or shade of U+2500-U+25A0 or a punctuation mark
            // of U+2000-U+206F comes from its table.
            if (code < 0x80 && (at[1] < 0xCC || (at[1] == 0xE2 && at[2] >= 0x84))) {
                length = 1;
            } else if (code >= 0xC2 && code < 0xCC && (at[1] & 0xC0) == 0x80 && at[2] < 0xCC) {
                code = pc_code((code & 0x1Fu) << 6 | (at[1] & 0x3Fu));
                length = 2;
            } else if (code == 0xE2 && (at[1] == 0x94 || at[1] == 0x95 || (at[1] == 0x96 && at[2] <= 0xA0)) &&
                       (at[2] & 0xC0) == 0x80 && at[3] < 0xCC) {
                code = box_codes.codes[((at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu)) - 0x500];
                length = 3;
            } else if (code == 0xE2 && (at[1] == 0x80 || (at[1] == 0x81 && at[2] <= 0xAF)) && (at[2] & 0xC0) == 0x80 &&
                       at[3] < 0xCC && punctuation_codes.codes[(at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu)] != 0) {
                // Quotes, dashes and the rest of U+2000-U+206F but its
                // zero-width characters.
                code = punctuation_codes.codes[(at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu)];
                length = 3;
            } else {
                length = quick_character(at, available - taken, &code);
            }
            if (length == 0)
                break;
            if (length > 1)
                reader->translated = 1;
            out[n + made++] = static_cast<char>(code);
            taken += length;
            if (code == '\n')
                break;
        }
        if (made > 0) {
            n += made;
            reader->start += taken;
            if (out[n - 1] == '\n')
                break;
            continue;
        }
        int c = document_read_character(reader);
        if (c == EOF)
            break;
        out[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    out[n] = 0;
    return n;
}

// The locale decides, not LEXIVANT_CHARSET: names are the file system's,
// in the locale's character set, whatever the documents hold. A name that
// is not UTF-8 throughout shows byte for byte, as a document would.
size_t shown_name(const char* name, char* out, size_t room) {
    if (room == 0)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
    size_t length = strlen(name);
    size_t shown = length;
    Utf8Check check = {};
    if (dos_names_utf8())
        utf8_check(&check, bytes, length);
    if (dos_names_utf8() && !check.invalid && check.pending == 0 && check.multibyte) {
        shown = translate_utf8(bytes, length, reinterpret_cast<unsigned char*>(out), room - 1);
        if (shown > room - 1)
            shown = room - 1;
    } else {
        if (shown > room - 1)
            shown = room - 1;
        memcpy(out, name, shown);
    }
    out[shown] = 0;
    return shown;
}
