// The lookups of the tables that show Unicode text in the PC character set:
// a character's code in two steps (its block of 128 characters, then the
// code in that block's table), a mark composed onto a PC letter, a Latin-1
// byte, a typed key. The tables are made when the project is configured
// (make_unicode_tables.cpp), from utf8proc's Unicode data.
#include <cstdint>

#include "platform/pc_character_set.h"

namespace {

// A PC letter, a mark, and the PC letter that is the two together.
struct MarkComposition {
    uint8_t code;
    uint32_t mark;
    uint8_t composed;
};

}  // namespace

// The tables as the generator wrote them: the block tables that
// pc_code_showing reads (declared in platform/pc_character_set.h), the
// compositions, the Latin-1 codes and the version of the data.
#include "unicode_tables.inc"

uint8_t pc_code_with_mark(uint8_t code, uint32_t mark) {
    for (const MarkComposition& composition : mark_compositions)
        if (composition.code == code && composition.mark == mark)
            return composition.composed;
    return code;
}

uint8_t pc_code_of_latin1(uint8_t byte) {
    return latin1_codes[byte];
}

int pc_code_typed(uint32_t code_point) {
    if (code_point < 0x20 || code_point == 0x7F)
        return -1;
    uint8_t code = pc_code_showing(code_point);
    if (code == 0)
        return -1;
    return code < 0x20 || code == 0x7F ? pc_substitute : code;
}

const char* unicode_tables_version() {
    return unicode_data_version;
}
