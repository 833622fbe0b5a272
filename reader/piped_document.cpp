// What a document that comes through a pipe carries for a terminal and a
// file for the PC did not, taken out as a pure step over its bytes: the
// overstrikes of a formatter (a character, a backspace and the character
// again for bold, an underscore, a backspace and the character for
// underline) become the character alone, and the escape sequences of a
// program writing for a terminal (colours, erases, titles, hyperlinks,
// character set changes) are dropped. Every other byte passes as it is.
#include "reader/piped_document.h"

#include <cstring>

#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/reader.h"

namespace {

constexpr uint8_t backspace = 0x08;
constexpr uint8_t bell = 0x07;
constexpr uint8_t escape = 0x1B;

// The byte is held as the start of a character: of the bytes a UTF-8
// character that starts with it has, or of one byte for every other byte,
// so PC text is taken a byte at a time.
void hold(PipedText* text, uint8_t byte) {
    uint16_t length = utf8_sequence_length(byte);
    text->held[0] = byte;
    text->held_length = 1;
    text->held_wanted = static_cast<uint8_t>(length > 0 ? length : 1);
}

// The held character goes out.
size_t release_held(PipedText* text, unsigned char* out) {
    size_t made = text->held_length;
    for (size_t i = 0; i < made; i++)
        out[i] = text->held[i];
    text->held_length = 0;
    text->overstrike = 0;
    return made;
}

// One byte outside a sequence. A character (of one byte, or of a UTF-8
// sequence) is held until the next one starts, since a backspace after it
// makes the next one stand in its place: of the two, the one that is not an
// underscore. A line feed is never held and never overstrikes, so every
// whole line is given as soon as it came. A backspace with nothing before
// it on its line overstrikes nothing and is dropped.
size_t plain_byte(PipedText* text, uint8_t byte, unsigned char* out) {
    if (byte == backspace) {
        if (text->held_length > 0)
            text->overstrike = 1;
        return 0;
    }
    if (byte == escape) {
        size_t made = release_held(text, out);
        text->sequence = PipedSequence::escape;
        return made;
    }
    bool continuation = byte >= 0x80 && byte <= 0xBF;
    if (continuation && text->held_length > 0 && text->held_length < text->held_wanted) {
        text->held[text->held_length++] = byte;
        return 0;
    }
    if (text->overstrike && byte != '\n') {
        text->overstrike = 0;
        if (byte == '_')
            return 0;
        hold(text, byte);
        return 0;
    }
    size_t made = release_held(text, out);
    if (byte == '\n') {
        out[made++] = '\n';
        return made;
    }
    hold(text, byte);
    return made;
}

// One byte of an escape sequence, which is dropped with it. ECMA-48's
// forms: after ESC, "[" opens a control sequence, "]" "P" "X" "^" "_" a
// control string, 20h-2Fh an intermediate escape, 30h-7Eh is a two-byte
// escape's final byte; a control sequence takes parameters (30h-3Fh) and
// intermediates (20h-2Fh) up to its final byte (40h-7Eh); a control string
// goes on to ESC \ (or BEL after "]"). A byte that fits no form ends the
// sequence and is taken as text; a line feed always is.
size_t sequence_byte(PipedText* text, uint8_t byte, unsigned char* out) {
    bool in_string = text->sequence == PipedSequence::string || text->sequence == PipedSequence::string_escape;
    if (byte == '\n' || (byte == escape && !in_string)) {
        text->sequence = PipedSequence::none;
        return plain_byte(text, byte, out);
    }
    switch (text->sequence) {
    case PipedSequence::escape:
        if (byte == '[') {
            text->sequence = PipedSequence::control;
        } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
            text->sequence = PipedSequence::string;
            text->bell_ends = byte == ']';
        } else if (byte >= 0x20 && byte <= 0x2F) {
            text->sequence = PipedSequence::intermediate;
        } else if (byte >= 0x30 && byte <= 0x7E) {
            text->sequence = PipedSequence::none;
        } else {
            text->sequence = PipedSequence::none;
            return plain_byte(text, byte, out);
        }
        return 0;
    case PipedSequence::intermediate:
        if (byte >= 0x20 && byte <= 0x2F)
            return 0;
        text->sequence = PipedSequence::none;
        return byte >= 0x30 && byte <= 0x7E ? 0 : plain_byte(text, byte, out);
    case PipedSequence::control:
        if (byte >= 0x20 && byte <= 0x3F)
            return 0;
        text->sequence = PipedSequence::none;
        return byte >= 0x40 && byte <= 0x7E ? 0 : plain_byte(text, byte, out);
    case PipedSequence::string:
        if (byte == escape)
            text->sequence = PipedSequence::string_escape;
        else if (byte == bell && text->bell_ends)
            text->sequence = PipedSequence::none;
        return 0;
    case PipedSequence::string_escape:
        text->sequence = byte == '\\'     ? PipedSequence::none
                         : byte == escape ? PipedSequence::string_escape
                                          : PipedSequence::string;
        return 0;
    case PipedSequence::none: break;
    }
    return plain_byte(text, byte, out);
}

}  // namespace

size_t clean_piped_text(PipedText* text, const unsigned char* in, size_t length, unsigned char* out) {
    size_t made = 0;
    if (length == 0) {
        text->sequence = PipedSequence::none;
        return release_held(text, out);
    }
    for (size_t i = 0; i < length; i++) {
        if (text->sequence != PipedSequence::none)
            made += sequence_byte(text, in[i], out + made);
        else
            made += plain_byte(text, in[i], out + made);
    }
    return made;
}

namespace {

// Bytes converted from UTF-16 at a time before they are cleaned: a piece
// gives at most 2 * piece + 6 bytes.
constexpr size_t utf16_piece = 1024;

// Bytes of the pipe, UTF-16 or not, through the cleaning step; length 0
// ends the text.
size_t clean_converted(const unsigned char* in, size_t length, unsigned char* out) {
    if (!piped_start.utf16)
        return clean_piped_text(&piped_text, in, length, out);
    unsigned char converted[2 * utf16_piece + 8];
    size_t made = 0;
    size_t at = 0;
    do {
        size_t piece = length - at < utf16_piece ? length - at : utf16_piece;
        size_t count = convert_utf16(&piped_utf16_text, in + at, piece, converted);
        if (count > 0)
            made += clean_piped_text(&piped_text, converted, count, out + made);
        at += piece;
    } while (at < length);
    if (length == 0)
        made += clean_piped_text(&piped_text, nullptr, 0, out + made);
    return made;
}

}  // namespace

size_t keep_document_bytes(const unsigned char* in, size_t length, unsigned char* out) {
    if (length > 0)
        memcpy(out, in, length);
    return length;
}

// The first two bytes are held until both have come (or the pipe ends).
size_t clean_piped_document(const unsigned char* in, size_t length, unsigned char* out) {
    size_t taken = 0;
    if (!piped_start.decided) {
        while (piped_start.count < 2 && taken < length)
            piped_start.bytes[piped_start.count++] = in[taken++];
        if (piped_start.count < 2 && length > 0)
            return 0;
        piped_start.decided = 1;
        piped_start.utf16 = piped_start.count == 2 && utf16_mark(piped_start.bytes[0], piped_start.bytes[1]);
        size_t made = piped_start.count > 0 ? clean_converted(piped_start.bytes, piped_start.count, out) : 0;
        if (taken < length)
            made += clean_converted(in + taken, length - taken, out + made);
        if (length == 0)
            made += clean_converted(nullptr, 0, out + made);
        return made;
    }
    return clean_converted(in, length, out);
}
