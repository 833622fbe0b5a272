// The rule that cuts a document into the 1.4 edition's display lines, and
// the test for a file that starts like a DOS program: pure steps over the
// file's bytes, which the loader applies as it reads.
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/reader.h"

// The break is noted at every blank and at the line feed, and at the 79th
// byte when no blank was noted before; a blank in the first position notes
// position 0, which counts as no break at all.
DisplayLineCut cut_display_line(const unsigned char* bytes, size_t available) {
    uint16_t taken = 0;
    uint16_t next = 0;  // where the next display line starts
    uint16_t brk = 0;   // where the first page cuts the line's text
    for (size_t i = 0; i < available; i++) {
        unsigned char c = bytes[i];
        taken++;
        if (c == ' ' || c == '\n' || (taken >= wrap_width && brk == 0)) {
            next = taken;
            brk = static_cast<uint16_t>(taken - 1);
        }
        if (taken >= wrap_width || c == '\n')
            return {next, brk, true};
    }
    return {taken, taken, false};
}

bool starts_like_program(const unsigned char* bytes, size_t available, bool may_be_utf8) {
    if (available < 2 || (may_be_utf8 && starts_utf8_character(bytes[0], bytes[1])))
        return false;
    return (bytes[0] == 'M' || bytes[0] > 0x80) && (bytes[1] == 'Z' || bytes[1] > 0x80);
}
