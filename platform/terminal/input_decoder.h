// The terminal input decoder: turns the bytes a terminal sends for keys,
// mouse reports and pasted text into the PC key bytes that the keyboard
// services return and the reports that the mouse driver applies. It knows
// the common sequences of xterm, VT220, rxvt, the Linux console, tmux and
// screen, and takes more from the terminal's own description.
#pragma once

#include <cstddef>
#include <cstdint>

// One report of the terminal's mouse. Kind and button are scoped enums
// (MouseReport::Kind::press), as the event type below is, so that their
// short names clash with nothing.
struct MouseReport {
    enum class Kind : uint8_t { press, release, motion } kind;
    // none: motion without a button, or a release of every button (X10
    // reports every release so).
    enum class Button : uint8_t { left, middle, right, none } button;
    uint16_t col, row;  // 0-based text cell
};

struct InputEvent {
    enum class Type : uint8_t { key, mouse } type;
    uint8_t key_bytes[2];  // PC bytes: a plain byte (never 00h), or 00h and the scan code
    uint8_t key_length;    // 1 or 2
    bool pasted;           // a key of pasted text (inside a bracketed paste): text, never a command
    MouseReport mouse;
};

// The names of a report's kind and button ("press", "left"), for the
// trace and the tests that read reports as text.
const char* mouse_report_kind_name(MouseReport::Kind kind);
const char* mouse_report_button_name(MouseReport::Button button);

// ---- Decoder state ----------------------------------------------------------

constexpr int decoder_sequence_capacity = 64;  // sequences that can be added
constexpr int decoder_sequence_max = 15;       // longest sequence that can be added

struct AddedSequence {
    uint8_t bytes[decoder_sequence_max];  // what the terminal sends
    uint8_t length;                       // bytes used in bytes[]
    uint8_t pc_bytes[2];                  // the PC form of the key
    uint8_t pc_length;                    // 1 or 2
};

// Sequences taken from the terminal's description; they win over the built-in ones.
extern AddedSequence decoder_sequences[decoder_sequence_capacity];
// Entries used in decoder_sequences.
extern int decoder_sequence_count;
// Typed bytes are UTF-8: multibyte characters are decoded and mapped to CP437.
extern bool decoder_utf8;
// Inside a bracketed paste: bytes are text as typed until the end marker.
extern bool decoder_in_paste;

// ---- Decoding ---------------------------------------------------------------

// The most events one sequence gives (a wheel notch: three Up or Down keys).
// A sequence's events are given together, so max_events must be at least this.
constexpr int decoder_events_per_sequence = 3;

// One step of decoding as a caller that follows the decoding sees it (the
// terminal backend's trace): the bytes it took and what they gave, events
// or a paste marker; bytes that gave neither were dropped.
struct DecodedStep {
    const uint8_t* bytes;
    size_t length;
    const InputEvent* events;
    int count;  // events made, at most decoder_events_per_sequence
    int paste;  // +1 a bracketed paste begins, -1 it ends, 0 neither
};
using DecodeObserver = void (*)(const DecodedStep& step);

// Decodes terminal input. `data` holds bytes read but not yet decoded. Decodes
// as many complete events as possible (at most max_events) and returns their
// count; *consumed says how many bytes were used. An incomplete sequence at
// the end is left unconsumed unless `flush` is true (the Esc timeout of about
// 50 ms has passed with nothing more), in which case a lone ESC becomes the
// Esc key (1Bh) and an incomplete sequence is resolved as well as it can be:
// ESC and its introducer as keys when nothing followed them, otherwise
// dropped as a broken sequence. `observer`, when given, is told of every
// step taken, in order.
size_t decode_input(const uint8_t* data, size_t length, bool flush, InputEvent* events, size_t max_events,
                    size_t* consumed, DecodeObserver observer = nullptr);

// Adds a sequence a terminal sends for a key (from its description: kf1..,
// khome, kend, kcbt ...) to the sequences already known. `pc_bytes` is the PC
// form (e.g. {0x00, 0x3B} for F1). A sequence already known gets the new PC
// form. Sequences shorter than 2 or longer than decoder_sequence_max bytes,
// PC forms that are not a plain non-zero byte or 00h and a scan code, and
// additions past the table's capacity are ignored.
void decoder_add_sequence(const char* sequence, const uint8_t* pc_bytes, int length);

// Whether typed bytes are UTF-8 (from the locale); when true multibyte
// characters are decoded and mapped with pc_code_typed (a character the PC
// set lacks gives its base letter or the substitute; a mark typed alone
// nothing), else bytes >= 80h pass as they are.
void decoder_set_utf8(bool utf8);

// Ends a bracketed paste whose end marker did not come (the caller decides
// when: the terminal backend after a quiet time), so that the keys after it
// are keys again.
void decoder_end_paste();

// Forgets the added sequences, the UTF-8 setting and any paste in progress.
void decoder_reset();
