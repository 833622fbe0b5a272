// The keys of every common terminal as the programs get them. For xterm,
// VT220, rxvt, the Linux console, screen and tmux, a table gives the bytes
// the terminal sends for each key the programs use, in both cursor-key
// modes, and the PC bytes that key must give; the keys they all send alike
// are in two tables that every terminal's check adds. Each terminal's keys
// are decoded by the decoder's own forms alone and again with the keys of
// the terminal's terminfo entry added, as the program does at start. Last,
// every key string of those terminfo entries is decoded and compared with
// the PC key its capability names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"
#include "tests/harness/decoder_reading.h"

// Last: its capability macros (lines, columns, tab ...) must not meet the
// declarations above.
#include <term.h>

namespace {

// One key of a terminal: what it sends and the PC bytes it gives, in hex
// ("00 47" for Home, "0D" for Enter).
struct KeyRow {
    const char* key;
    const char* bytes;
    const char* pc;
};

// What every one of the terminals sends alike: control keys, and Alt with a
// letter as ESC and the letter (xterm with metaSendsEscape, as tmux and
// screen pass it on).
constexpr KeyRow common_keys[] = {
    {"enter", "\r", "0D"},
    {"backspace as DEL", "\177", "08"},
    {"backspace as ctrl-h", "\b", "08"},
    {"tab", "\t", "09"},
    {"esc", "\033", "1B"},
    {"alt-a", "\033a", "00 1E"},
    {"alt-f", "\033f", "00 21"},
    {"alt-h", "\033h", "00 23"},
    {"alt-shift-a", "\033A", "00 1E"},
};

// The keys that all of these terminals send alike: the cursor keys in both
// modes, PgUp, PgDn, Ins, Del (VT220's Remove), F6-F12 and CSI Z for
// Shift-Tab.
constexpr KeyRow shared_keys[] = {
    {"up", "\033[A", "00 48"},
    {"down", "\033[B", "00 50"},
    {"right", "\033[C", "00 4D"},
    {"left", "\033[D", "00 4B"},
    {"up, application mode", "\033OA", "00 48"},
    {"down, application mode", "\033OB", "00 50"},
    {"right, application mode", "\033OC", "00 4D"},
    {"left, application mode", "\033OD", "00 4B"},
    {"page up", "\033[5~", "00 49"},
    {"page down", "\033[6~", "00 51"},
    {"insert", "\033[2~", "00 52"},
    {"delete", "\033[3~", "00 53"},
    {"F6", "\033[17~", "00 40"},
    {"F7", "\033[18~", "00 41"},
    {"F8", "\033[19~", "00 42"},
    {"F9", "\033[20~", "00 43"},
    {"F10", "\033[21~", "00 44"},
    {"F11", "\033[23~", "00 85"},
    {"F12", "\033[24~", "00 86"},
    {"shift-tab as CSI Z", "\033[Z", "00 0F"},
};

// xterm: cursor keys and Home/End as CSI in normal mode and SS3 in
// application mode, F1-F4 as SS3, modifiers as a second parameter.
constexpr KeyRow xterm_keys[] = {
    {"home", "\033[H", "00 47"},
    {"end", "\033[F", "00 4F"},
    {"home, application mode", "\033OH", "00 47"},
    {"end, application mode", "\033OF", "00 4F"},
    {"F1", "\033OP", "00 3B"},
    {"F2", "\033OQ", "00 3C"},
    {"F3", "\033OR", "00 3D"},
    {"F4", "\033OS", "00 3E"},
    {"F5", "\033[15~", "00 3F"},
    {"ctrl-home", "\033[1;5H", "00 77"},
    {"ctrl-end", "\033[1;5F", "00 75"},
    {"ctrl-page-up", "\033[5;5~", "00 84"},
    {"ctrl-page-down", "\033[6;5~", "00 76"},
    {"ctrl-left", "\033[1;5D", "00 73"},
    {"ctrl-right", "\033[1;5C", "00 74"},
    {"ctrl-F9", "\033[20;5~", "00 66"},
    // Older xterms (and xterm with modifyCursorKeys 0) send the modifier alone.
    {"ctrl-left, older xterm", "\033[5D", "00 73"},
    {"ctrl-right, older xterm", "\033[5C", "00 74"},
    {"ctrl-home, older xterm", "\033[5H", "00 77"},
    {"ctrl-end, older xterm", "\033[5F", "00 75"},
    {"ctrl-left, older xterm in application mode", "\033O5D", "00 73"},
};

// VT220: cursor keys as CSI or SS3; Find and Select of its editing keypad,
// where the PC has Home and End, as CSI 1~ and CSI 4~; PF1-PF4 are F1-F4 in
// its terminfo entry. It has no F5 and sends no modifiers: those rows are
// what emulators of it send (xterm's VT220 keyboard).
constexpr KeyRow vt220_keys[] = {
    {"home (find)", "\033[1~", "00 47"},
    {"end (select)", "\033[4~", "00 4F"},
    {"F1 (PF1)", "\033OP", "00 3B"},
    {"F2 (PF2)", "\033OQ", "00 3C"},
    {"F3 (PF3)", "\033OR", "00 3D"},
    {"F4 (PF4)", "\033OS", "00 3E"},
    {"F5", "\033[15~", "00 3F"},
    {"ctrl-home", "\033[1;5~", "00 77"},
    {"ctrl-end", "\033[4;5~", "00 75"},
    {"ctrl-page-up", "\033[5;5~", "00 84"},
    {"ctrl-page-down", "\033[6;5~", "00 76"},
    {"ctrl-left", "\033[1;5D", "00 73"},
    {"ctrl-right", "\033[1;5C", "00 74"},
    {"ctrl-F9", "\033[20;5~", "00 66"},
};

// rxvt and rxvt-unicode: Home and End as CSI 7~ and 8~, F1-F4 as CSI
// 11~-14~, Ctrl with the editing keys and F-keys as '^' in place of '~',
// Ctrl with the arrows as SS3 and a small letter.
constexpr KeyRow rxvt_keys[] = {
    {"home", "\033[7~", "00 47"},
    {"end", "\033[8~", "00 4F"},
    {"F1", "\033[11~", "00 3B"},
    {"F2", "\033[12~", "00 3C"},
    {"F3", "\033[13~", "00 3D"},
    {"F4", "\033[14~", "00 3E"},
    {"F5", "\033[15~", "00 3F"},
    {"ctrl-home", "\033[7^", "00 77"},
    {"ctrl-end", "\033[8^", "00 75"},
    {"ctrl-page-up", "\033[5^", "00 84"},
    {"ctrl-page-down", "\033[6^", "00 76"},
    {"ctrl-left", "\033Od", "00 73"},
    {"ctrl-right", "\033Oc", "00 74"},
    {"ctrl-F9", "\033[20^", "00 66"},
    {"alt-home", "\033\033[7~", "00 47"},
};

// The Linux console: Home and End as CSI 1~ and 4~, F1-F5 as CSI [A-[E,
// Shift-Tab as ESC TAB (kcbt; kcbt2 is CSI Z). Its default keymap gives
// Ctrl with Home, End, PgUp, PgDn, the arrows and F9 the sequence of the
// key alone, so those have no rows.
constexpr KeyRow linux_keys[] = {
    {"home", "\033[1~", "00 47"}, {"end", "\033[4~", "00 4F"},      {"F1", "\033[[A", "00 3B"},
    {"F2", "\033[[B", "00 3C"},   {"F3", "\033[[C", "00 3D"},       {"F4", "\033[[D", "00 3E"},
    {"F5", "\033[[E", "00 3F"},   {"shift-tab", "\033\t", "00 0F"},
};

// screen and tmux, as the program in a window or pane gets its keys (seen
// with screen 4.9 and tmux 3.3): cursor keys as CSI, or SS3 in application
// mode, Home and End as CSI 1~ and 4~, F1-F4 as SS3, and Ctrl with a key in
// xterm's form (screen passes on what the terminal around it sends, tmux
// sends it so).
constexpr KeyRow multiplexer_keys[] = {
    {"home", "\033[1~", "00 47"},
    {"end", "\033[4~", "00 4F"},
    {"F1", "\033OP", "00 3B"},
    {"F2", "\033OQ", "00 3C"},
    {"F3", "\033OR", "00 3D"},
    {"F4", "\033OS", "00 3E"},
    {"F5", "\033[15~", "00 3F"},
    {"ctrl-home", "\033[1;5H", "00 77"},
    {"ctrl-end", "\033[1;5F", "00 75"},
    {"ctrl-page-up", "\033[5;5~", "00 84"},
    {"ctrl-page-down", "\033[6;5~", "00 76"},
    {"ctrl-left", "\033[1;5D", "00 73"},
    {"ctrl-right", "\033[1;5C", "00 74"},
    {"ctrl-F9", "\033[20;5~", "00 66"},
};

// A terminfo entry and the keys of the terminal it describes.
struct Terminal {
    const char* entry;
    const KeyRow* keys;
    size_t key_count;
};

// A terminal in a failure message: its entry's name.
void PrintTo(const Terminal& terminal, std::ostream* out) {
    *out << terminal.entry;
}

constexpr Terminal terminals[] = {
    {"xterm", xterm_keys, std::size(xterm_keys)},
    {"xterm-256color", xterm_keys, std::size(xterm_keys)},
    {"vt220", vt220_keys, std::size(vt220_keys)},
    {"rxvt", rxvt_keys, std::size(rxvt_keys)},
    {"rxvt-unicode-256color", rxvt_keys, std::size(rxvt_keys)},
    {"linux", linux_keys, std::size(linux_keys)},
    {"screen", multiplexer_keys, std::size(multiplexer_keys)},
    {"screen-256color", multiplexer_keys, std::size(multiplexer_keys)},
    {"tmux", multiplexer_keys, std::size(multiplexer_keys)},
    {"tmux-256color", multiplexer_keys, std::size(multiplexer_keys)},
};

// Capabilities that name a PC key, with its PC bytes. The PC has no codes
// of its own for Shift with these keys: Shift gives the key alone.
struct NamedKey {
    const char* capability;
    const char* pc;
};

constexpr NamedKey named_keys[] = {
    {"kcuu1", "00 48"},
    {"kcud1", "00 50"},
    {"kcuf1", "00 4D"},
    {"kcub1", "00 4B"},
    {"khome", "00 47"},
    {"kend", "00 4F"},
    {"kpp", "00 49"},
    {"knp", "00 51"},
    {"kich1", "00 52"},
    {"kdch1", "00 53"},
    {"kf1", "00 3B"},
    {"kf2", "00 3C"},
    {"kf3", "00 3D"},
    {"kf4", "00 3E"},
    {"kf5", "00 3F"},
    {"kf6", "00 40"},
    {"kf7", "00 41"},
    {"kf8", "00 42"},
    {"kf9", "00 43"},
    {"kf10", "00 44"},
    {"kf11", "00 85"},
    {"kf12", "00 86"},
    {"kcbt", "00 0F"},
    {"kcbt2", "00 0F"},
    {"kbs", "08"},
    {"kent", "0D"},
    // VT220's Find and Select, in the places of Home and End.
    {"kfnd", "00 47"},
    {"kslt", "00 4F"},
    // With Shift.
    {"kri", "00 48"},
    {"kind", "00 50"},
    {"kRIT", "00 4D"},
    {"kLFT", "00 4B"},
    {"kHOM", "00 47"},
    {"kEND", "00 4F"},
    {"kPRV", "00 49"},
    {"kNXT", "00 51"},
    {"kIC", "00 52"},
    {"kDC", "00 53"},
    {"kFND", "00 47"},
};

// The extended capabilities of keys with modifiers are the key's name and
// the xterm modifier: 2 Shift, 3 Alt, 4 Alt-Shift, 5 Ctrl, 6 Ctrl-Shift, 7
// Ctrl-Alt ("kLFT5" is Ctrl-Left). With Ctrl a key gives the PC's Ctrl code
// where it has one; otherwise, and with Alt or Shift, the key alone.
struct ModifiedKey {
    const char* capability;
    const char* plain;
    const char* ctrl;
};

constexpr ModifiedKey modified_keys[] = {
    {"kUP", "00 48", "00 48"},  {"kDN", "00 50", "00 50"},  {"kRIT", "00 4D", "00 74"}, {"kLFT", "00 4B", "00 73"},
    {"kHOM", "00 47", "00 77"}, {"kEND", "00 4F", "00 75"}, {"kPRV", "00 49", "00 84"}, {"kNXT", "00 51", "00 76"},
    {"kIC", "00 52", "00 52"},  {"kDC", "00 53", "00 53"},  {"kFND", "00 47", "00 77"},
};

// Entries that give a key the bytes that other terminals send for another
// key; the other key wins. rxvt's Ctrl-Shift-Left and -Right are SS3 D and
// SS3 C, the application-mode Left and Right of every terminal, rxvt's own
// included.
struct SharedBytes {
    const char* entry;
    const char* capability;
    const char* pc;
};

constexpr SharedBytes shared_bytes[] = {
    {"rxvt", "kLFT6", "00 4B"},
    {"rxvt", "kRIT6", "00 4D"},
};

// The keys that the bytes give, read at once or one byte a read, after
// which the Esc timeout passes. Bytes still pending then show as "pending".
std::string decode_keys(const std::string& bytes, bool bytewise) {
    Feed input;
    if (bytewise) {
        for (char ch : bytes)
            feed(&input, std::string(1, ch), false);
    } else {
        feed(&input, bytes, false);
    }
    feed(&input, "", true);
    std::string text = describe_all(input.events);
    if (!input.pending.empty())
        text += " pending";
    return text;
}

// Each key of the terminal and of every terminal gives its PC bytes: read at
// once, byte by byte, and followed by Enter in the same read (so the key's
// bytes are taken whole, no more and no less). Esc followed by a key in the
// same read is Alt with that key, so Esc is read alone.
void check_keys(const Terminal& terminal, const char* decoder) {
    std::vector<KeyRow> rows(terminal.keys, terminal.keys + terminal.key_count);
    rows.insert(rows.end(), std::begin(shared_keys), std::end(shared_keys));
    rows.insert(rows.end(), std::begin(common_keys), std::end(common_keys));
    for (const KeyRow& row : rows) {
        std::string where = std::string(terminal.entry) + " " + row.key + ", " + decoder;
        EXPECT_EQ(decode_keys(row.bytes, false), row.pc) << where;
        EXPECT_EQ(decode_keys(row.bytes, true), row.pc) << where << ", byte by byte";
        if (std::string(row.bytes) != "\033") {
            EXPECT_EQ(decode_keys(std::string(row.bytes) + "\r", false), std::string(row.pc) + " | 0D")
                << where << ", then Enter";
        }
    }
}

// Sets up the terminfo entry, as the program does at start for $TERM.
void set_up_entry(const char* entry) {
    int error = 0;
    ASSERT_EQ(setupterm(entry, STDOUT_FILENO, &error), 0) << entry << ": no terminfo entry (" << error << ")";
}

// The names of the key capabilities of the entry set up, standard and
// extended. ncurses keeps the extended names after those of the extended
// booleans and numbers; its entry is there to be read.
std::vector<std::string> key_capabilities() {
    const TERMTYPE* type = reinterpret_cast<const TERMTYPE*>(cur_term);
    std::vector<std::string> names;
    int standard = type->num_Strings - type->ext_Strings;
    for (int i = 0; i < standard && strnames[i]; i++)
        names.push_back(strnames[i]);
    for (int i = 0; i < type->ext_Strings; i++)
        names.push_back(type->ext_Names[type->ext_Booleans + type->ext_Numbers + i]);
    std::vector<std::string> keys;
    for (const std::string& name : names)
        if (name[0] == 'k' && name != "kmous" && term_terminfo_string(name.c_str()))  // kmous starts a mouse report
            keys.push_back(name);
    return keys;
}

// The PC bytes of the key the capability names, or null when it names none
// that the PC has (F13 and up, the keypad, Help, Redo ...).
const char* named_pc_key(const char* entry, const std::string& capability) {
    for (const SharedBytes& shared : shared_bytes)
        if (strcmp(shared.entry, entry) == 0 && capability == shared.capability)
            return shared.pc;
    for (const NamedKey& named : named_keys)
        if (capability == named.capability)
            return named.pc;
    for (const ModifiedKey& modified : modified_keys) {
        size_t length = strlen(modified.capability);
        if (capability.size() == length + 1 && capability.compare(0, length, modified.capability) == 0 &&
            capability[length] >= '2' && capability[length] <= '7')
            return capability[length] >= '5' ? modified.ctrl : modified.plain;
    }
    return nullptr;
}

// Whether the keys are Enter alone, or one key and Enter.
bool at_most_one_key_then_enter(const std::string& keys) {
    const std::string enter = " | 0D";
    if (keys == "0D")
        return true;
    if (keys.size() <= enter.size() || keys.compare(keys.size() - enter.size(), enter.size(), enter) != 0)
        return false;
    return keys.find(" | ") == keys.size() - enter.size();
}

// Every key string of the entry set up gives the PC key its capability
// names; one that names no PC key is taken whole and gives one key at most.
void check_capabilities(const char* entry, const char* decoder) {
    std::vector<std::string> capabilities = key_capabilities();
    EXPECT_GT(capabilities.size(), 10u) << entry;
    for (const std::string& capability : capabilities) {
        std::string bytes = term_terminfo_string(capability.c_str());
        std::string where = std::string(entry) + " " + capability + ", " + decoder;
        std::string then_enter = decode_keys(bytes + "\r", false);
        if (const char* pc = named_pc_key(entry, capability)) {
            EXPECT_EQ(decode_keys(bytes, false), pc) << where;
            EXPECT_EQ(decode_keys(bytes, true), pc) << where << ", byte by byte";
            EXPECT_EQ(then_enter, std::string(pc) + " | 0D") << where << ", then Enter";
        } else {
            EXPECT_TRUE(at_most_one_key_then_enter(then_enter)) << where << ": " << then_enter;
        }
    }
}

class TerminalKeys : public ::testing::TestWithParam<Terminal> {
protected:
    void SetUp() override {
        decoder_reset();
    }
    void TearDown() override {
        decoder_reset();
        if (cur_term)
            del_curterm(cur_term);
    }
};

TEST_P(TerminalKeys, GiveTheirPcKeysWithTheBuiltInForms) {
    check_keys(GetParam(), "built-in forms");
}

TEST_P(TerminalKeys, GiveTheirPcKeysWithTheTerminfoKeysAdded) {
    ASSERT_NO_FATAL_FAILURE(set_up_entry(GetParam().entry));
    term_add_terminfo_keys();
    EXPECT_GT(decoder_sequence_count, 10) << "the entry's keys were added";
    check_keys(GetParam(), "terminfo keys added");
}

TEST_P(TerminalKeys, EveryTerminfoKeyStringGivesTheKeyItNames) {
    ASSERT_NO_FATAL_FAILURE(set_up_entry(GetParam().entry));
    check_capabilities(GetParam().entry, "built-in forms");
    term_add_terminfo_keys();
    check_capabilities(GetParam().entry, "terminfo keys added");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeys, ::testing::ValuesIn(terminals),
                         [](const ::testing::TestParamInfo<Terminal>& info) {
                             std::string name = info.param.entry;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

}  // namespace
