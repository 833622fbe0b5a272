// What the terminal's description says about its keys: every key string of
// the terminfo entry in use that stands for a PC key is added to the input
// decoder as that key. The decoder knows the common forms itself; the
// entry adds the forms of terminals it does not know and wins where they
// differ. The caller has set the entry up (setupterm) before.
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"

// Last: its capability macros (lines, columns, buttons ...) must not meet
// the declarations above.
#include <term.h>

namespace {

struct KeyCapability {
    const char* name;  // terminfo capability
    uint8_t scan;      // PC scan code (after 00h)
};

// Keys whose sequences terminfo knows, with the PC key each one is.
constexpr KeyCapability key_capabilities[] = {
    {"kf1", 0x3B},   {"kf2", 0x3C},   {"kf3", 0x3D},   {"kf4", 0x3E},   {"kf5", 0x3F},   {"kf6", 0x40},
    {"kf7", 0x41},   {"kf8", 0x42},   {"kf9", 0x43},   {"kf10", 0x44},  {"kf11", 0x85},  {"kf12", 0x86},
    {"khome", 0x47}, {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},   {"kich1", 0x52}, {"kdch1", 0x53},
    {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B}, {"kcuf1", 0x4D}, {"kcbt", 0x0F},  {"kHOM5", 0x77},
    {"kEND5", 0x75}, {"kPRV5", 0x84}, {"kNXT5", 0x76}, {"kLFT5", 0x73}, {"kRIT5", 0x74},
};

}  // namespace

// A string capability of the terminal's entry, or null when it has none.
const char* term_terminfo_string(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || value[0] == 0)
        return nullptr;
    return value;
}

// Adds the key strings of the terminal's entry to the input decoder.
void term_add_terminfo_keys() {
    for (const KeyCapability& key : key_capabilities) {
        if (const char* sequence = term_terminfo_string(key.name)) {
            uint8_t bytes[2] = {0x00, key.scan};
            decoder_add_sequence(sequence, bytes, 2);
        }
    }
}
