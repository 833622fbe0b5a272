// The rule that cuts a document into the 1.4 edition's display lines, and
// the test for a file that starts like a DOS program: pure steps over the
// file's bytes, which the loader applies as it reads. In PC text a
// character is a byte, as the edition was made; in a UTF-8 document a whole
// UTF-8 sequence, so that no display line ends inside one.
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"

namespace {

// The byte rule. The break is noted at every blank and at the line feed,
// and at the 79th byte when no blank was noted before; a blank in the first
// position notes position 0, which counts as no break at all. A line cut
// at its 79th byte for want of a blank shows all 79.
DisplayLineCut cut_by_bytes(const unsigned char* bytes, size_t available) {
    uint16_t taken = 0;
    uint16_t next = 0;  // where the next display line starts
    uint16_t brk = 0;   // where the first page cuts the line's text
    for (size_t i = 0; i < available; i++) {
        unsigned char c = bytes[i];
        taken++;
        if (c == ' ' || c == '\n') {
            next = taken;
            brk = static_cast<uint16_t>(taken - 1);
        } else if (taken >= wrap_width && brk == 0) {
            next = taken;
            brk = taken;
        }
        if (taken >= wrap_width || c == '\n')
            return {next, brk, true, false};
    }
    return {taken, taken, false, false};
}

// The same rule by characters: 'cells' counts the characters that take a
// cell; once 79 have, the line goes on only with marks that join the 79th.
DisplayLineCut cut_by_characters(uint16_t charset, const unsigned char* bytes, size_t available, bool at_end) {
    uint16_t taken = 0;  // bytes
    uint16_t cells = 0;
    uint16_t next = 0;
    uint16_t brk = 0;
    bool forced = false;  // the break is the 79th character's, for want of a blank
    bool broken = false;
    while (taken < available) {
        uint8_t c = bytes[taken];
        uint16_t length = 1;
        uint16_t shown = 1;
        // ASCII, most of most documents, is one byte and one cell; only a
        // character past the line's limits or of more bytes takes the look.
        if (c >= 0x80 || cells >= wrap_width || taken >= max_display_bytes) {
            TextCharacter character = text_character(charset, bytes + taken, available - taken, at_end);
            if (!character.complete)
                return {taken, taken, false, broken};
            bool full = cells >= wrap_width && character.cells > 0;
            if (taken > 0 && (full || taken + character.length > max_display_bytes)) {
                if (brk == 0 || forced) {
                    next = taken;
                    brk = taken;
                }
                return {next, brk, true, broken};
            }
            broken = broken || character.broken;
            length = character.length;
            shown = character.cells;
        }
        taken = static_cast<uint16_t>(taken + length);
        cells = static_cast<uint16_t>(cells + shown);
        if (c == '\n')
            return {taken, static_cast<uint16_t>(taken - 1), true, broken};
        if (c == ' ') {
            next = taken;
            brk = static_cast<uint16_t>(taken - 1);
            forced = false;
        } else if (cells >= wrap_width && (brk == 0 || forced)) {
            forced = true;
        }
    }
    if (at_end && cells >= wrap_width && taken > 0)
        return {brk == 0 || forced ? taken : next, brk == 0 || forced ? taken : brk, true, broken};
    return {taken, taken, false, broken};
}

}  // namespace

DisplayLineCut cut_display_line(uint16_t charset, const unsigned char* bytes, size_t available, bool at_end) {
    if (charset == charset_pc || charset == charset_latin1)
        return cut_by_bytes(bytes, available);
    return cut_by_characters(charset, bytes, available, at_end);
}

bool starts_like_program(const unsigned char* bytes, size_t available, bool may_be_utf8) {
    if (available < 2 || (may_be_utf8 && starts_utf8_character(bytes[0], bytes[1])))
        return false;
    return (bytes[0] == 'M' || bytes[0] > 0x80) && (bytes[1] == 'Z' || bytes[1] > 0x80);
}
