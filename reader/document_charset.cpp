// The character set of a document: plain PC text (every byte the glyph of
// its code, as the readers were designed), UTF-8 or Latin-1, whose
// characters are shown in the PC character set. The check that tells UTF-8
// from the others, the translation of a text into PC codes, the characters
// a display line is cut by, and the reading of a translated document one
// character at a time. What each character shows is the platform's tables
// (pc_code_showing), made from the Unicode data of utf8proc.
#include <strings.h>

#include <cstring>

#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/reader.h"

namespace {

constexpr uint8_t blank = ' ';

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

// Whether a character takes no cell of its own: a mark joins the one before
// it, a byte-order mark or a joiner shows nothing. Every such character
// lies at U+0300 or above, so its UTF-8 form starts with CCh or above.
bool joins(uint32_t code_point) {
    return code_point >= 0x80 && pc_code_showing(code_point) == 0;
}

constexpr uint8_t first_mark_byte = 0xCC;

// Whether the character whose bytes start here (two of them readable) may
// be one that joins the character before it: one of two bytes or more from
// CCh on, but none of E2h and a second byte of 84h or above (box drawing,
// arrows, the signs: the marks of symbols are U+20D0-U+20FF, E2 83).
bool may_join(const unsigned char* bytes) {
    return bytes[0] >= first_mark_byte && (bytes[0] != 0xE2 || bytes[1] < 0x84);
}

// Whether the full reader shows a control byte as a blank: tab, carriage
// return, 1Ah (and the line feed, which ends the line).
bool shown_blank(uint8_t byte) {
    return byte == '\t' || byte == '\r' || byte == 0x1A;
}

// The code a control byte is given as: a blank while the reader converts,
// else the byte.
uint8_t reader_control(const DocumentReader* reader, uint8_t byte) {
    return reader->converting && shown_blank(byte) ? blank : byte;
}

}  // namespace

void convert_controls(char* codes, size_t count) {
    for (size_t i = 0; i < count; i++)
        if (shown_blank(static_cast<uint8_t>(codes[i])))
            codes[i] = ' ';
}

uint16_t charset_setting() {
    if (document_utf16)
        return charset_utf8;
    const char* setting = dos_environment("LEXIVANT_CHARSET");
    if (!setting)
        return charset_auto;
    if (strcasecmp(setting, "cp437") == 0)
        return charset_pc;
    if (strcasecmp(setting, "utf-8") == 0 || strcasecmp(setting, "utf8") == 0)
        return charset_utf8;
    if (strcasecmp(setting, "latin1") == 0 || strcasecmp(setting, "latin-1") == 0 ||
        strcasecmp(setting, "iso-8859-1") == 0)
        return charset_auto_latin1;
    return charset_auto;
}

uint16_t charset_fallback(uint16_t charset) {
    if (charset == charset_auto)
        return charset_pc;
    if (charset == charset_auto_latin1)
        return charset_latin1;
    return charset;
}

bool charset_translates(uint16_t charset) {
    return charset != charset_pc;
}

uint16_t utf8_sequence_length(uint8_t first) {
    return sequence_start(first).length;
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
    if (setting != charset_auto && setting != charset_auto_latin1)
        return setting;
    return check.multibyte && !check.invalid && check.pending == 0 ? charset_utf8 : charset_fallback(setting);
}

size_t translate_text(uint16_t charset, const unsigned char* in, size_t length, unsigned char* out, size_t room,
                      uint16_t controls) {
    bool blank_controls = controls == controls_as_blanks;
    if (charset == charset_pc || charset == charset_latin1) {
        size_t stored = length < room ? length : room;
        for (size_t i = 0; i < stored; i++) {
            uint8_t byte = in[i];
            if (byte < 0x20)
                out[i] = blank_controls ? blank : byte;
            else
                out[i] = charset == charset_latin1 ? pc_code_of_latin1(byte) : byte;
        }
        return length;
    }
    size_t produced = 0;
    size_t i = 0;
    while (i < length) {
        Decoded character = decode(in + i, length - i);
        i += character.bytes;
        if (character.code_point != not_a_character && joins(character.code_point)) {
            // A mark joins the character before it: precomposed where the set
            // has the pair, else dropped. Joiners without a character before
            // them in the span take no cell either.
            if (produced > 0 && produced <= room)
                out[produced - 1] = pc_code_with_mark(out[produced - 1], character.code_point);
            continue;
        }
        uint8_t code = substitute_character;
        if (character.code_point < 0x20)
            code = blank_controls ? blank : static_cast<uint8_t>(character.code_point);
        else if (character.code_point != not_a_character)
            code = pc_code_showing(character.code_point);
        if (produced < room)
            out[produced] = code;
        produced++;
    }
    return produced;
}

size_t translate_utf8(const unsigned char* in, size_t length, unsigned char* out, size_t room) {
    return translate_text(charset_utf8, in, length, out, room, controls_kept);
}

// A sequence that decode stops at the end of the bytes is cut there, not
// broken, unless no more bytes follow; a byte that starts no sequence is
// broken wherever it stands.
TextCharacter text_character(uint16_t charset, const unsigned char* bytes, size_t available, bool at_end) {
    if (charset == charset_pc || charset == charset_latin1 || bytes[0] < 0x80)
        return {1, 1, true, false};
    Decoded character = decode(bytes, available);
    uint16_t length = static_cast<uint16_t>(character.bytes);
    if (character.code_point != not_a_character)
        return {length, static_cast<uint16_t>(joins(character.code_point) ? 0 : 1), true, false};
    if (length == available && sequence_start(bytes[0]).length > 1 && !at_end)
        return {length, 0, false, false};
    return {length, 1, true, true};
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
    return have(reader, 1) > 0 && reader->block[reader->start] >= first_mark_byte;
}

// Copies the run of printable ASCII bytes (20h-7Fh) from 'from' to out,
// looking no further than 'limit'; returns where the run ends (at a
// control byte, a byte of 80h or above, or the limit). Words are read in
// the machine's byte order, the first byte lowest.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ASCII runs read words first byte lowest");
size_t copy_ascii_run(const unsigned char* bytes, size_t from, size_t limit, char* out) {
    constexpr uint64_t high_bits = 0x8080808080808080ull;
    constexpr uint64_t ones = 0x0101010101010101ull;
    size_t at = from;
    while (at + 8 <= limit) {
        uint64_t word;
        memcpy(&word, bytes + at, 8);
        memcpy(out + (at - from), &word, 8);
        // The lowest marked byte is the first control byte or high byte: a
        // false mark can only stand above a true one.
        uint64_t stops = (word | ((word - ones * 0x20) & ~word)) & high_bits;
        if (stops)
            return at + static_cast<size_t>(__builtin_ctzll(stops)) / 8;
        at += 8;
    }
    while (at < limit && bytes[at] >= 0x20 && bytes[at] < 0x80) {
        out[at - from] = static_cast<char>(bytes[at]);
        at++;
    }
    return at;
}

// The longest character and the bytes a quick look needs behind one.
constexpr size_t longest_character = 4;

// The character of two bytes or more that starts at bytes (with 'available'
// bytes from there in the block) when it can be translated without the
// full look: a complete sequence that takes a cell of its own, with the
// whole next character in the block and that one no mark that joins it.
// Sets *code to its PC code and returns the bytes it takes; 0 leaves it to
// document_read_character.
size_t quick_character(const unsigned char* bytes, size_t available, uint8_t* code) {
    Decoded character = decode(bytes, available);
    if (character.code_point == not_a_character || character.bytes + longest_character > available)
        return 0;
    uint8_t shown = pc_code_showing(character.code_point);
    if (shown == 0)
        return 0;
    const unsigned char* next = bytes + character.bytes;
    if (next[0] >= first_mark_byte) {
        Decoded after = decode(next, available - character.bytes);
        if (after.code_point != not_a_character && joins(after.code_point))
            return 0;
    }
    *code = shown;
    return character.bytes;
}

// An undecided reader has met a broken sequence: the rest is its fallback
// (PC text or Latin-1), and the document must be read again from the start
// when a character was translated as UTF-8 already.
void fall_back(DocumentReader* reader) {
    reader->charset = charset_fallback(reader->charset);
    reader->broken = reader->translated;
    if (reader->charset == charset_latin1)
        reader->converting = 1;
}

// A character of two bytes or more has been translated: from now on the
// control bytes are given as blanks.
void note_translated(DocumentReader* reader) {
    reader->translated = 1;
    reader->converting = 1;
}

}  // namespace

// In the undecided choice the reader translates while what it has read is
// UTF-8: ASCII is the same either way, so nothing changes until the first
// byte of another kind. A broken sequence then makes the rest its fallback;
// 'broken' asks the reader's caller to read the document again from the
// start when what was given would differ.
int document_read_character(DocumentReader* reader) {
    if (reader->charset == charset_utf8 || reader->charset == charset_latin1)
        reader->converting = 1;
    for (;;) {
        if (have(reader, 1) == 0)
            return EOF;
        uint8_t first = reader->block[reader->start];
        if (reader->charset == charset_pc)
            return reader->block[reader->start++];
        if (reader->charset == charset_latin1) {
            reader->start++;
            if (first < 0x20)
                return first == '\n' ? first : reader_control(reader, first);
            return pc_code_of_latin1(first);
        }
        Decoded character = next_character(reader);
        if (character.code_point == not_a_character) {
            if (reader->charset != charset_utf8) {
                fall_back(reader);
                continue;
            }
            reader->start += character.bytes;
            return substitute_character;
        }
        reader->start += character.bytes;
        if (character.bytes > 1)
            note_translated(reader);
        // A line feed joins no mark (one after it is dropped at the start
        // of the next line all the same), and the look for one must not
        // wait for the next line to come through a pipe.
        if (first == '\n')
            return first;
        if (joins(character.code_point))
            continue;  // a mark with no character before it to join
        uint8_t code = first < 0x20 ? first : pc_code_showing(character.code_point);
        // Marks after the character: each composes with it where the set
        // has the pair, the rest are dropped.
        while (mark_may_follow(reader)) {
            Decoded next = next_character(reader);
            if (next.code_point == not_a_character || !joins(next.code_point))
                break;
            reader->start += next.bytes;
            note_translated(reader);
            code = pc_code_with_mark(code, next.code_point);
        }
        // A mark after a control byte may have made the reader convert.
        return first < 0x20 ? reader_control(reader, first) : code;
    }
}

// PC text is copied as it stands up to the line feed; in UTF-8 the
// characters that no mark follows are translated in a run (quick_character),
// and only the others take the full look of document_read_character.
size_t document_read_line(DocumentReader* reader, char* out, size_t size) {
    if (reader->charset == charset_utf8 || reader->charset == charset_latin1)
        reader->converting = 1;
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
        bool line_ended = false;
        while (made < room && taken + longest_character < available) {
            const unsigned char* at = bytes + taken;
            uint8_t code = at[0];
            if (code < 0x20) {
                taken++;
                if (code == '\n') {
                    out[n + made++] = '\n';
                    line_ended = true;
                    break;
                }
                // A mark after a control byte joins nothing: the full look
                // drops it.
                out[n + made++] = static_cast<char>(reader_control(reader, code));
                continue;
            }
            if (code < 0x80 || reader->charset == charset_latin1) {
                if (reader->charset == charset_latin1 && code >= 0x80) {
                    out[n + made++] = static_cast<char>(pc_code_of_latin1(code));
                    taken++;
                    continue;
                }
                // A run of printable ASCII, copied eight bytes at a time
                // where it can. Its last character is left for the look
                // below when a mark may follow it.
                size_t limit = available - longest_character;
                if (limit - taken > room - made)
                    limit = taken + room - made;
                size_t end = copy_ascii_run(bytes, taken, limit, out + n + made);
                if (reader->charset != charset_latin1 && end + 1 < available && may_join(bytes + end))
                    end--;
                if (end > taken) {
                    made += end - taken;
                    taken = end;
                    continue;
                }
                if (code >= 0x80 || may_join(bytes + taken + 1))
                    break;
                out[n + made++] = static_cast<char>(code);
                taken++;
                continue;
            }
            // The common shapes at once, when no mark can follow (marks start
            // with CCh or above): a character of two bytes (accented
            // letters, Greek, Cyrillic) and one of three (punctuation, box
            // drawing, CJK) that takes a cell; the rest take the full look.
            size_t length = 0;
            if (code >= 0xC2 && code < 0xE0 && (at[1] & 0xC0) == 0x80 && !may_join(at + 2)) {
                uint8_t shown = pc_code_showing((code & 0x1Fu) << 6 | (at[1] & 0x3Fu));
                if (shown) {
                    code = shown;
                    length = 2;
                }
            } else if (code > 0xE0 && code < 0xF0 && code != 0xED && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80 &&
                       !may_join(at + 3)) {
                uint8_t shown = pc_code_showing((code & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu));
                if (shown) {
                    code = shown;
                    length = 3;
                }
            }
            if (length == 0)
                length = quick_character(at, available - taken, &code);
            if (length == 0)
                break;
            if (!reader->converting)
                convert_controls(out, n + made);
            note_translated(reader);
            out[n + made++] = static_cast<char>(code);
            taken += length;
        }
        if (made > 0) {
            n += made;
            reader->start += taken;
            if (line_ended)
                break;
            continue;
        }
        // The last bytes of the file, a mark, a broken sequence: one
        // character at a time.
        // The line ends at the line feed byte, not at a code 0Ah that shows
        // a character (U+25D9).
        bool line_feed = reader->block[reader->start] == '\n';
        uint16_t was_converting = reader->converting;
        int c = document_read_character(reader);
        if (!was_converting && reader->converting)
            convert_controls(out, n);
        if (c == EOF)
            break;
        out[n++] = static_cast<char>(c);
        if (line_feed)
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

namespace {

constexpr uint32_t replacement_character = 0xFFFD;

// Appends the UTF-8 form of a code point; returns its bytes.
size_t put_utf8(uint32_t code_point, unsigned char* out) {
    if (code_point < 0x80) {
        out[0] = static_cast<unsigned char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | code_point >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | code_point >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | code_point >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (code_point >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code_point >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 4;
}

// One 16-bit unit of the text; returns the bytes it gave.
size_t convert_unit(Utf16Text* text, uint16_t unit, unsigned char* out) {
    size_t made = 0;
    if (text->high && (unit < 0xDC00 || unit > 0xDFFF)) {
        made += put_utf8(replacement_character, out);
        text->high = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (text->high)
            made += put_utf8(replacement_character, out + made);
        text->high = unit;
        return made;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!text->high)
            return made + put_utf8(replacement_character, out + made);
        uint32_t code_point = 0x10000 + ((static_cast<uint32_t>(text->high) - 0xD800) << 10) + (unit - 0xDC00u);
        text->high = 0;
        return made + put_utf8(code_point, out + made);
    }
    return made + put_utf8(unit, out + made);
}

}  // namespace

bool utf16_mark(int first, int second) {
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

// The mark's two bytes fix the order and come out as the mark in UTF-8.
size_t convert_utf16(Utf16Text* text, const unsigned char* in, size_t length, unsigned char* out) {
    size_t made = 0;
    if (length == 0) {
        if (text->holding || text->high || text->seen == 1)
            made += put_utf8(replacement_character, out);
        text->holding = 0;
        text->high = 0;
        return made;
    }
    for (size_t i = 0; i < length; i++) {
        uint8_t byte = in[i];
        if (text->seen < 2) {
            if (text->seen == 0) {
                text->first = byte;
                text->seen = 1;
                continue;
            }
            text->seen = 2;
            text->big_endian = text->first == 0xFE;
            uint16_t mark = static_cast<uint16_t>(text->big_endian ? text->first << 8 | byte : byte << 8 | text->first);
            made += convert_unit(text, mark, out + made);
            continue;
        }
        if (!text->holding) {
            text->held = byte;
            text->holding = 1;
            continue;
        }
        text->holding = 0;
        uint16_t unit = static_cast<uint16_t>(text->big_endian ? text->held << 8 | byte : byte << 8 | text->held);
        made += convert_unit(text, unit, out + made);
    }
    return made;
}

size_t convert_utf16_document(const unsigned char* in, size_t length, unsigned char* out) {
    return convert_utf16(&document_utf16_text, in, length, out);
}
