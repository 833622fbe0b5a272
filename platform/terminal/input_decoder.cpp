// The terminal input decoder: one pass over the bytes read from the terminal
// turns each key sequence into the PC bytes of that key, each mouse report
// (SGR or X10) into a MouseReport, and each wheel notch into three Up or Down
// key presses. Nothing read is lost or doubled: a sequence cut off by the end
// of the data waits for the rest, and an unknown sequence is taken whole and
// dropped, so that none of its bytes show up as typed keys.
#include "platform/terminal/input_decoder.h"

#include <cstring>

#include "platform/terminal/cp437.h"

AddedSequence decoder_sequences[decoder_sequence_capacity];
int decoder_sequence_count;
bool decoder_utf8;
bool decoder_in_paste;

namespace {

constexpr uint8_t esc = 0x1B;

// A CSI or SS3 sequence with more parameter bytes than this is broken (no
// terminal sends one); it is dropped so that it cannot hold up the input.
constexpr size_t longest_parameters = 32;

// Events made by the wheel for one notch.
constexpr int wheel_presses = decoder_events_per_sequence;

// The keys that terminals send as sequences, in the order of key_codes.
enum KeyId : uint8_t {
    key_up,
    key_down,
    key_right,
    key_left,
    key_home,
    key_end,
    key_insert,
    key_delete,
    key_page_up,
    key_page_down,
    key_f1,
    key_f2,
    key_f3,
    key_f4,
    key_f5,
    key_f6,
    key_f7,
    key_f8,
    key_f9,
    key_f10,
    key_f11,
    key_f12,
};

// The PC scan codes of a key, alone and with each modifier; 0 where the PC
// keyboard has no code of its own, and then the plain key is given.
struct KeyCodes {
    uint8_t plain;
    uint8_t shift;
    uint8_t ctrl;
    uint8_t alt;
};

constexpr KeyCodes key_codes[] = {
    {0x48, 0, 0, 0},           // up
    {0x50, 0, 0, 0},           // down
    {0x4D, 0, 0x74, 0},        // right
    {0x4B, 0, 0x73, 0},        // left
    {0x47, 0, 0x77, 0},        // home
    {0x4F, 0, 0x75, 0},        // end
    {0x52, 0, 0, 0},           // insert
    {0x53, 0, 0, 0},           // delete
    {0x49, 0, 0x84, 0},        // page up
    {0x51, 0, 0x76, 0},        // page down
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

// The scan code of each letter key, A to Z, which Alt with the letter gives.
constexpr uint8_t letter_scan_codes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The other keys that Alt gives a scan code with on the PC's enhanced
// keyboard, by the character the terminal sends after its ESC (shifted or
// not: Alt-! is Alt-1).
struct AltKey {
    char character;
    uint8_t scan;
};

constexpr AltKey alt_keys[] = {
    {'1', 0x78}, {'!', 0x78}, {'2', 0x79},  {'@', 0x79},  {'3', 0x7A},  {'#', 0x7A}, {'4', 0x7B},  {'$', 0x7B},
    {'5', 0x7C}, {'%', 0x7C}, {'6', 0x7D},  {'^', 0x7D},  {'7', 0x7E},  {'&', 0x7E}, {'8', 0x7F},  {'*', 0x7F},
    {'9', 0x80}, {'(', 0x80}, {'0', 0x81},  {')', 0x81},  {'-', 0x82},  {'_', 0x82}, {'=', 0x83},  {'+', 0x83},
    {'[', 0x1A}, {'{', 0x1A}, {']', 0x1B},  {'}', 0x1B},  {';', 0x27},  {':', 0x27}, {'\'', 0x28}, {'"', 0x28},
    {'`', 0x29}, {'~', 0x29}, {'\\', 0x2B}, {'|', 0x2B},  {',', 0x33},  {'<', 0x33}, {'.', 0x34},  {'>', 0x34},
    {'/', 0x35}, {'?', 0x35}, {'\r', 0x1C}, {0x7F, 0x0E}, {'\b', 0x0E},
};

// Marks a number that stands for no key in tilde_keys.
constexpr uint8_t no_key = 0xFF;

// The key of each number of a "CSI number ~" sequence (VT220, rxvt, the Linux
// console), from 0 to 24.
constexpr uint8_t tilde_keys[25] = {
    no_key,      key_home,      key_insert, key_delete, key_end,  // 0-4
    key_page_up, key_page_down, key_home,   key_end,    no_key,   // 5-9
    no_key,      key_f1,        key_f2,     key_f3,     key_f4,   // 10-14
    key_f5,      no_key,        key_f6,     key_f7,     key_f8,   // 15-19
    key_f9,      key_f10,       no_key,     key_f11,    key_f12,  // 20-24
};

// What the keypad sends in application mode, "SS3 j" to "SS3 y": the typed character.
constexpr char keypad_characters[] = "*+,-./0123456789";

// The number of the marker that begins a bracketed paste, "CSI 200~". Its
// end marker, "CSI 201~", is looked for only inside a paste; elsewhere it is
// an unknown sequence like any other.
constexpr uint32_t paste_begin = 200;

// The bytes that end a bracketed paste.
constexpr uint8_t paste_end_marker[] = {esc, '[', '2', '0', '1', '~'};

// What one step of decoding found at the front of the data.
struct Step {
    size_t length;      // bytes taken; 0 when the data ends inside a sequence
    int count;          // events made; 0 when the bytes are dropped
    bool key_sequence;  // a whole key sequence, known or not (an Alt prefix may precede it)
    int paste;          // +1 a paste begins, -1 it ends, 0 neither
    InputEvent events[wheel_presses];
};

// The numeric parameters of a CSI or SS3 sequence.
struct Parameters {
    int count;          // numbers given (an empty list gives 0)
    uint32_t value[4];  // each number; 0 where left out
    uint8_t marker;     // a leading private marker ('<', '=', '>', '?') or 0
    bool unusual;       // anything other than digits and ';', or too many numbers
};

// A step that waits for more data.
Step incomplete() {
    Step step{};
    return step;
}

// A step that takes `length` bytes and makes nothing of them.
Step dropped(size_t length, bool key_sequence) {
    Step step{};
    step.length = length;
    step.key_sequence = key_sequence;
    return step;
}

// Adds a key event with the PC bytes (one plain byte, or 00h and a scan code).
void add_key(Step* step, uint8_t first, uint8_t second, uint8_t length) {
    InputEvent* event = &step->events[step->count++];
    event->type = InputEvent::Type::key;
    event->key_bytes[0] = first;
    event->key_bytes[1] = second;
    event->key_length = length;
}

// A step of `length` bytes that gives the plain byte `ch`.
Step plain_key(size_t length, uint8_t ch) {
    Step step = dropped(length, false);
    add_key(&step, ch, 0, 1);
    return step;
}

// A step of `length` bytes that gives the extended key 00h `scan`.
Step extended_key(size_t length, uint8_t scan, bool key_sequence) {
    Step step = dropped(length, key_sequence);
    add_key(&step, 0x00, scan, 2);
    return step;
}

// The Esc key, taking the ESC byte alone; whatever follows it is decoded anew.
Step escape_key() {
    return plain_key(1, esc);
}

// The scan code of a key given the xterm modifier parameter (1 + shift 1,
// alt 2, ctrl 4, meta 8). Ctrl wins over Alt, Alt over Shift; a modifier the
// PC has no code for gives the plain key. `alt` adds Alt (an ESC prefix).
uint8_t modified_scan(uint8_t key, uint32_t modifier, bool alt) {
    uint32_t bits = modifier >= 2 && modifier <= 16 ? modifier - 1 : 0;
    const KeyCodes& codes = key_codes[key];
    if ((bits & 4) && codes.ctrl)
        return codes.ctrl;
    if (((bits & 2) || alt) && codes.alt)
        return codes.alt;
    if ((bits & 1) && codes.shift)
        return codes.shift;
    return codes.plain;
}

// Reads the parameter bytes data[0..length) of a sequence.
Parameters read_parameters(const uint8_t* data, size_t length) {
    Parameters parameters{};
    size_t at = 0;
    if (length > 0 && data[0] >= 0x3C && data[0] <= 0x3F)
        parameters.marker = data[at++];
    if (at == length)
        return parameters;
    parameters.count = 1;
    for (; at < length; at++) {
        uint8_t ch = data[at];
        if (ch >= '0' && ch <= '9') {
            uint32_t* value = &parameters.value[parameters.count - 1];
            if (*value < 100000)  // large enough to stand for "too large" when clamped
                *value = *value * 10 + (ch - '0');
        } else if (ch == ';' && parameters.count < 4) {
            parameters.count++;
        } else {
            parameters.unusual = true;
        }
    }
    return parameters;
}

// Adds a mouse report; `column` and `row` are 1-based as terminals send them.
void add_mouse(Step* step, MouseReport::Kind kind, MouseReport::Button button, uint32_t column, uint32_t row) {
    InputEvent* event = &step->events[step->count++];
    event->type = InputEvent::Type::mouse;
    event->mouse.kind = kind;
    event->mouse.button = button;
    event->mouse.col = static_cast<uint16_t>(column == 0 ? 0 : column - 1 > 0xFFFF ? 0xFFFF : column - 1);
    event->mouse.row = static_cast<uint16_t>(row == 0 ? 0 : row - 1 > 0xFFFF ? 0xFFFF : row - 1);
}

// The events of one mouse report: `code` is the button code of either
// encoding (low bits the button, 32 motion, 64 wheel; shift, meta and ctrl
// bits are ignored); `release` is the SGR release form. The wheel gives
// three Up or Down keys a notch; reports of further buttons are dropped.
Step mouse_report(size_t length, uint32_t code, bool release, uint32_t column, uint32_t row) {
    Step step = dropped(length, false);
    uint32_t button = code & 3;
    if (code & 128)
        return step;
    if (code & 64) {
        if (release || button > 1)
            return step;
        for (int i = 0; i < wheel_presses; i++)
            add_key(&step, 0x00, button == 0 ? key_codes[key_up].plain : key_codes[key_down].plain, 2);
        return step;
    }
    // The low bits are the button in the order of MouseReport::Button; 3
    // is none.
    auto reported = static_cast<MouseReport::Button>(button);
    if (code & 32)
        add_mouse(&step, MouseReport::Kind::motion, reported, column, row);
    else if (release || reported == MouseReport::Button::none)  // X10 reports every release as "none"
        add_mouse(&step, MouseReport::Kind::release, reported, column, row);
    else
        add_mouse(&step, MouseReport::Kind::press, reported, column, row);
    return step;
}

// An X10 coordinate byte as a 1-based cell: the byte less 32. Positions
// past the encoding's reach (byte 0, sent by some terminals, or 255) stop at
// cell 223.
uint32_t x10_coordinate(uint8_t byte) {
    if (byte == 0)
        return 223;
    return byte > 32 ? byte - 32u : 1u;
}

// Decodes an X10 mouse report "CSI M b x y" at the front of the data.
Step decode_x10(const uint8_t* data, size_t length, bool flush) {
    if (length < 6)
        return flush ? dropped(length, false) : incomplete();
    if (data[3] < 32)
        return dropped(6, false);
    return mouse_report(6, data[3] - 32u, false, x10_coordinate(data[4]), x10_coordinate(data[5]));
}

// The key of a "CSI n ~" sequence and its rxvt forms "CSI n ^" (Ctrl),
// "CSI n $" (Shift) and "CSI n @" (Ctrl and Shift); the paste markers too.
Step tilde_sequence(size_t length, const Parameters& parameters, uint8_t final_byte, bool alt) {
    uint32_t number = parameters.value[0];
    if (final_byte == '~' && number == paste_begin) {
        Step step = dropped(length, false);
        step.paste = 1;
        return step;
    }
    if (parameters.count == 0 || number >= sizeof tilde_keys || tilde_keys[number] == no_key)
        return dropped(length, true);
    uint32_t modifier = final_byte == '^' ? 5 : final_byte == '$' ? 2 : final_byte == '@' ? 6 : parameters.value[1];
    return extended_key(length, modified_scan(tilde_keys[number], modifier, alt), true);
}

// The cursor key that a CSI or SS3 sequence ends with: A-D the arrows, H
// Home, F End, and rxvt's a-d the arrows with a modifier; -1 for any other.
int cursor_key(uint8_t final_byte) {
    switch (final_byte) {
    case 'A':
    case 'a': return key_up;
    case 'B':
    case 'b': return key_down;
    case 'C':
    case 'c': return key_right;
    case 'D':
    case 'd': return key_left;
    case 'H': return key_home;
    case 'F': return key_end;
    default: return -1;
    }
}

// Decodes the CSI sequence ("ESC [") at the front of the data. `alt` says
// an extra ESC came before it (Alt in rxvt and others).
Step decode_csi(const uint8_t* data, size_t length, bool flush, bool alt) {
    // "ESC [" alone, once the Esc timeout has passed, is Alt-[.
    if (length == 2)
        return flush ? extended_key(2, 0x1A, false) : incomplete();
    if (data[2] == 'M')
        return decode_x10(data, length, flush);
    if (data[2] == '[') {
        // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
        if (length == 3)
            return flush ? dropped(3, false) : incomplete();
        if (data[3] >= 'A' && data[3] <= 'E')
            return extended_key(4, modified_scan(key_f1 + (data[3] - 'A'), 1, alt), true);
        return dropped(data[3] >= 0x40 && data[3] <= 0x7E ? 4 : 3, true);
    }

    // The scans stop one byte past the longest allowed, so that where a long
    // sequence is cut does not depend on how much of it has arrived.
    size_t limit = 2 + longest_parameters + 1;
    size_t at = 2;
    while (at < length && at < limit && data[at] >= 0x30 && data[at] <= 0x3F)
        at++;
    size_t parameters_end = at;
    bool digits_only = parameters_end > 2;
    for (size_t i = 2; i < parameters_end; i++)
        digits_only = digits_only && data[i] >= '0' && data[i] <= '9';
    // rxvt ends its Shift forms with '$', which is otherwise an intermediate byte.
    bool rxvt_shift = digits_only && at < length && data[at] == '$';
    while (!rxvt_shift && at < length && at < limit && data[at] >= 0x20 && data[at] <= 0x2F)
        at++;
    if (at - 2 > longest_parameters)
        return dropped(at, true);
    if (at == length)
        return flush ? dropped(length, false) : incomplete();
    uint8_t final_byte = data[at];
    if (final_byte < 0x20 || final_byte > 0x7E || (!rxvt_shift && final_byte < 0x40)) {
        // Something that cannot be in a sequence: "ESC [" was typed, or the
        // sequence is broken; the byte that broke it is decoded anew.
        return at == 2 ? escape_key() : dropped(at, false);
    }
    size_t step_length = at + 1;
    Parameters parameters = read_parameters(data + 2, parameters_end - 2);
    bool intermediates = at > parameters_end && !rxvt_shift;

    if (parameters.marker == '<' && !intermediates && (final_byte == 'M' || final_byte == 'm')) {
        if (parameters.count != 3 || parameters.unusual)
            return dropped(step_length, false);
        return mouse_report(step_length, parameters.value[0], final_byte == 'm', parameters.value[1],
                            parameters.value[2]);
    }
    if (parameters.marker || parameters.unusual || intermediates)
        return dropped(step_length, true);

    // The cursor keys' modifier: xterm sends it after a 1 ("CSI 1;5D"),
    // older xterms alone ("CSI 5D", Ctrl-Left).
    uint32_t modifier = parameters.count > 0 ? parameters.value[parameters.count - 1] : 0;

    // rxvt's Shift with the arrows ("CSI a" to "CSI d"); Shift gives the plain arrow.
    int cursor = cursor_key(final_byte);
    if (cursor >= 0) {
        uint8_t scan = final_byte >= 'a' ? key_codes[cursor].plain : modified_scan(cursor, modifier, alt);
        return extended_key(step_length, scan, true);
    }
    switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        // xterm's modified F1-F4, "CSI 1;m P". A cursor position report
        // ("CSI row;col R") has another first number and is dropped.
        if (parameters.count > 0 && parameters.value[0] != 1)
            return dropped(step_length, true);
        return extended_key(step_length, modified_scan(key_f1 + (final_byte - 'P'), parameters.value[1], alt), true);
    case 'Z': return extended_key(step_length, 0x0F, true);  // Shift-Tab
    case '~':
    case '^':
    case '$':
    case '@': return tilde_sequence(step_length, parameters, final_byte, alt);
    default: return dropped(step_length, true);
    }
}

// Decodes the SS3 sequence ("ESC O") at the front of the data. "ESC O"
// alone, once the Esc timeout has passed, is Alt-O.
Step decode_ss3(const uint8_t* data, size_t length, bool flush, bool alt) {
    if (length == 2)
        return flush ? extended_key(2, letter_scan_codes['O' - 'A'], false) : incomplete();
    size_t limit = 2 + longest_parameters + 1;
    size_t at = 2;
    while (at < length && at < limit && data[at] >= 0x30 && data[at] <= 0x3F)
        at++;
    if (at - 2 > longest_parameters)
        return dropped(at, true);
    if (at == length)
        return flush ? dropped(length, false) : incomplete();
    uint8_t final_byte = data[at];
    if (final_byte < 0x40 || final_byte > 0x7E)
        return at == 2 ? extended_key(2, letter_scan_codes['O' - 'A'], false) : dropped(at, false);
    size_t step_length = at + 1;
    Parameters parameters = read_parameters(data + 2, at - 2);
    if (parameters.marker || parameters.unusual)
        return dropped(step_length, true);
    // Old forms put the modifier alone ("ESC O 5 A"), newer ones after a 1.
    uint32_t modifier = parameters.count > 0 ? parameters.value[parameters.count - 1] : 0;

    // rxvt's Ctrl with the arrows ("SS3 a" to "SS3 d").
    int cursor = cursor_key(final_byte);
    if (cursor >= 0)
        return extended_key(step_length, modified_scan(cursor, final_byte >= 'a' ? 5 : modifier, alt), true);
    switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return extended_key(step_length, modified_scan(key_f1 + (final_byte - 'P'), modifier, alt), true);
    // The keypad in application mode gives what its keys are labelled with.
    case 'M': return plain_key(step_length, 0x0D);
    case 'X': return plain_key(step_length, '=');
    default:
        if (final_byte >= 'j' && final_byte <= 'y') {
            Step step = plain_key(step_length, keypad_characters[final_byte - 'j']);
            step.key_sequence = true;
            return step;
        }
        return dropped(step_length, true);
    }
}

// Decodes what starts with ESC: a sequence, Alt with a key, Shift-Tab
// ("ESC TAB"), or the Esc key.
Step decode_escape(const uint8_t* data, size_t length, bool flush) {
    if (length == 1)
        return flush ? escape_key() : incomplete();
    uint8_t next = data[1];
    if (next == '[')
        return decode_csi(data, length, flush, false);
    if (next == 'O')
        return decode_ss3(data, length, flush, false);
    if (next == esc) {
        // "ESC ESC [ ..." is a key with Alt; otherwise the first ESC is the Esc key.
        if (length == 2)
            return flush ? escape_key() : incomplete();
        if (data[2] != '[' && data[2] != 'O')
            return escape_key();
        Step inner = data[2] == '[' ? decode_csi(data + 1, length - 1, flush, true)
                                    : decode_ss3(data + 1, length - 1, flush, true);
        if (inner.length == 0)
            return incomplete();
        if (!inner.key_sequence)
            return escape_key();
        inner.length++;
        return inner;
    }
    if (next == '\t')
        return extended_key(2, 0x0F, false);  // Shift-Tab
    if (next >= 'a' && next <= 'z')
        return extended_key(2, letter_scan_codes[next - 'a'], false);
    if (next >= 'A' && next <= 'Z')
        return extended_key(2, letter_scan_codes[next - 'A'], false);
    // Alt with a digit, a punctuation key, Enter or Backspace: its own code,
    // never the Esc key followed by the key (Esc ends a reader).
    for (const AltKey& key : alt_keys)
        if (next == static_cast<uint8_t>(key.character))
            return extended_key(2, key.scan, false);
    return escape_key();
}

// The length of the UTF-8 character at the front of the data and its code
// point: 0 when the data ends inside it, -1 when the first byte starts no
// well-formed character (overlong forms and surrogates included).
int read_utf8(const uint8_t* data, size_t length, uint32_t* code_point) {
    uint8_t lead = data[0];
    int size;
    uint8_t low = 0x80;  // the range of the second byte
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    uint32_t value = lead & (0x7F >> size);
    for (int i = 1; i < size; i++) {
        if (static_cast<size_t>(i) >= length)
            return 0;
        uint8_t ch = data[i];
        if (ch < (i == 1 ? low : 0x80) || ch > (i == 1 ? high : 0xBF))
            return -1;
        value = (value << 6) | (ch & 0x3F);
    }
    *code_point = value;
    return size;
}

// Decodes one typed character: Enter, Backspace and Ctrl-@ in their PC
// forms, other bytes as they are, a UTF-8 character as the PC code that
// shows it (a letter the set lacks as its base letter, any other character
// it lacks as the substitute, so a typed character is never lost; a mark
// typed alone gives nothing).
Step decode_typed(const uint8_t* data, size_t length, bool flush) {
    uint8_t ch = data[0];
    if (ch == 0x0D || ch == 0x0A)
        return plain_key(1, 0x0D);
    if (ch == 0x7F || ch == 0x08)
        return plain_key(1, 0x08);
    if (ch == 0x00)
        return extended_key(1, 0x03, false);  // Ctrl-@; a lone 00h would swallow the next key
    if (ch < 0x80 || !decoder_utf8)
        return plain_key(1, ch);
    uint32_t code_point = 0;
    int size = read_utf8(data, length, &code_point);
    if (size == 0)
        return flush ? dropped(length, false) : incomplete();
    if (size < 0)
        return dropped(1, false);
    int mapped = pc_code_typed(code_point);
    if (mapped < 0)
        return dropped(size, false);
    return plain_key(size, static_cast<uint8_t>(mapped));
}

// Looks for an added sequence at the front of the data. Returns false when
// none applies; otherwise *step is the key, or waits when the data could
// still become a longer added sequence.
bool decode_added(const uint8_t* data, size_t length, bool flush, Step* step) {
    const AddedSequence* best = nullptr;
    bool could_grow = false;
    for (int i = 0; i < decoder_sequence_count; i++) {
        const AddedSequence& sequence = decoder_sequences[i];
        size_t compared = sequence.length < length ? sequence.length : length;
        if (memcmp(data, sequence.bytes, compared) != 0)
            continue;
        if (sequence.length > length)
            could_grow = true;
        else if (!best || sequence.length > best->length)
            best = &sequence;
    }
    if (could_grow && !flush) {
        *step = incomplete();
        return true;
    }
    if (!best)
        return false;
    *step = dropped(best->length, true);
    add_key(step, best->pc_bytes[0], best->pc_bytes[1], best->pc_length);
    return true;
}

// Decodes one step outside a paste.
Step decode_step(const uint8_t* data, size_t length, bool flush) {
    Step step;
    if (decode_added(data, length, flush, &step))
        return step;
    if (data[0] == esc)
        return decode_escape(data, length, flush);
    return decode_typed(data, length, flush);
}

// Decodes one step inside a paste: everything is typed text until the end
// marker. Pasted text is never a command: a control byte other than a line
// end or a tab (ESC, Ctrl-C, Backspace, NUL ...) is dropped, and what
// follows an ESC is the text it is.
Step decode_paste_step(const uint8_t* data, size_t length, bool flush) {
    uint8_t ch = data[0];
    if (ch == esc) {
        size_t compared = length < sizeof paste_end_marker ? length : sizeof paste_end_marker;
        if (memcmp(data, paste_end_marker, compared) == 0) {
            if (compared == sizeof paste_end_marker) {
                Step step = dropped(compared, false);
                step.paste = -1;
                return step;
            }
            if (!flush)
                return incomplete();
        }
    }
    bool text_control = ch == '\r' || ch == '\n' || ch == '\t';
    if ((ch < 0x20 || ch == 0x7F) && !text_control)
        return dropped(1, false);
    return decode_typed(data, length, flush);
}

}  // namespace

// Decodes as many whole events from the front of the data as fit.
size_t decode_input(const uint8_t* data, size_t length, bool flush, InputEvent* events, size_t max_events,
                    size_t* consumed, DecodeObserver observer) {
    size_t at = 0;
    size_t count = 0;
    while (at < length) {
        Step step = decoder_in_paste ? decode_paste_step(data + at, length - at, flush)
                                     : decode_step(data + at, length - at, flush);
        if (step.length == 0)
            break;
        if (static_cast<size_t>(step.count) > max_events - count)
            break;
        // Inside a paste every event is a key of the pasted text.
        for (int i = 0; i < step.count; i++) {
            step.events[i].pasted = decoder_in_paste;
            events[count++] = step.events[i];
        }
        if (observer)
            observer(DecodedStep{data + at, step.length, step.events, step.count, step.paste});
        at += step.length;
        if (step.paste)
            decoder_in_paste = step.paste > 0;
    }
    *consumed = at;
    return count;
}

const char* mouse_report_kind_name(MouseReport::Kind kind) {
    switch (kind) {
    case MouseReport::Kind::press: return "press";
    case MouseReport::Kind::release: return "release";
    case MouseReport::Kind::motion: return "motion";
    }
    return "?";
}

const char* mouse_report_button_name(MouseReport::Button button) {
    switch (button) {
    case MouseReport::Button::left: return "left";
    case MouseReport::Button::middle: return "middle";
    case MouseReport::Button::right: return "right";
    case MouseReport::Button::none: return "none";
    }
    return "?";
}

// Adds (or changes) a sequence that the terminal sends for a key.
void decoder_add_sequence(const char* sequence, const uint8_t* pc_bytes, int length) {
    if (!sequence || !pc_bytes)
        return;
    size_t size = strnlen(sequence, decoder_sequence_max + 1);
    if (size < 2 || size > static_cast<size_t>(decoder_sequence_max))
        return;
    bool plain = length == 1 && pc_bytes[0] != 0;
    bool extended = length == 2 && pc_bytes[0] == 0;
    if (!plain && !extended)
        return;
    AddedSequence* entry = nullptr;
    for (int i = 0; i < decoder_sequence_count && !entry; i++) {
        if (decoder_sequences[i].length == size && memcmp(decoder_sequences[i].bytes, sequence, size) == 0)
            entry = &decoder_sequences[i];
    }
    if (!entry) {
        if (decoder_sequence_count == decoder_sequence_capacity)
            return;
        entry = &decoder_sequences[decoder_sequence_count++];
        memcpy(entry->bytes, sequence, size);
        entry->length = static_cast<uint8_t>(size);
    }
    entry->pc_bytes[0] = pc_bytes[0];
    entry->pc_bytes[1] = length == 2 ? pc_bytes[1] : 0;
    entry->pc_length = static_cast<uint8_t>(length);
}

// Sets whether typed bytes are UTF-8.
void decoder_set_utf8(bool utf8) {
    decoder_utf8 = utf8;
}

void decoder_end_paste() {
    decoder_in_paste = false;
}

// Forgets the added sequences, the UTF-8 setting and any paste in progress.
void decoder_reset() {
    memset(decoder_sequences, 0, sizeof decoder_sequences);
    decoder_sequence_count = 0;
    decoder_utf8 = false;
    decoder_in_paste = false;
}
