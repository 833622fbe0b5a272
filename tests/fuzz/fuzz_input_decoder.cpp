// Fuzz target for the terminal input decoder. The first byte chooses the
// UTF-8 setting, whether every read is flushed, whether sequences are added,
// and where the rest is cut into reads. Checks that the decoder stays within
// its bounds, gives only well-formed events, never holds back more than one
// cut-off sequence, and gives the same events however the input is cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

// The most bytes a read may leave pending: the longest sequence that can
// still be waiting for its end (an Alt-prefixed CSI of 32 parameter bytes).
constexpr size_t longest_pending = 40;

// Stops the run with a message when a property fails.
void check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "fuzz_input_decoder: %s\n", what);
        abort();
    }
}

// Checks one event for the forms the keyboard and mouse services accept.
void check_event(const InputEvent& event) {
    if (event.type == InputEvent::Type::key) {
        check(event.key_length == 1 || event.key_length == 2, "key length is 1 or 2");
        if (event.key_length == 1)
            check(event.key_bytes[0] != 0, "a plain key is never 00h");
        else
            check(event.key_bytes[0] == 0, "an extended key starts with 00h");
    } else {
        check(event.type == InputEvent::Type::mouse, "event type");
        check(event.mouse.kind <= MouseReport::Kind::motion, "mouse kind");
        check(event.mouse.button <= MouseReport::Button::none, "mouse button");
    }
}

// The state every run starts from.
void start_run(bool utf8, bool add_sequences) {
    decoder_reset();
    decoder_set_utf8(utf8);
    if (add_sequences) {
        const uint8_t f1[] = {0x00, 0x3B};
        const uint8_t up[] = {0x00, 0x48};
        const uint8_t enter[] = {0x0D};
        decoder_add_sequence("\x1b[25~", f1, 2);
        decoder_add_sequence("\x1bOP", up, 2);
        decoder_add_sequence(
            "\x9b"
            "A",
            up, 2);
        decoder_add_sequence("\x1b[1;2;3;4;5~", enter, 1);  // too many numbers for the built-ins
    }
}

// Bytes read but not decoded, and the events decoded so far.
struct Run {
    std::vector<uint8_t> pending;
    std::vector<InputEvent> events;
};

// Decodes the pending bytes as the backend would, `room` events per call
// (at least decoder_events_per_sequence), until the room is no longer the limit.
void drain(Run* run, bool flush, size_t room) {
    InputEvent events[16];
    for (;;) {
        size_t consumed = 0;
        size_t length = run->pending.size();
        size_t count = decode_input(run->pending.data(), length, flush, events, room, &consumed);
        check(consumed <= length, "consumed within the data");
        check(count <= room, "events within the room");
        for (size_t i = 0; i < count; i++) {
            check_event(events[i]);
            run->events.push_back(events[i]);
        }
        run->pending.erase(run->pending.begin(), run->pending.begin() + consumed);
        if (room - count >= decoder_events_per_sequence) {
            // The room was not the limit: what is left is one cut-off sequence.
            if (flush)
                check(run->pending.empty(), "a flush takes every byte");
            else
                check(run->pending.size() <= longest_pending, "at most one sequence pending");
            return;
        }
        check(consumed > 0, "a full room of events took bytes");
    }
}

// Whether two runs gave the same events.
bool same_events(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].type != b[i].type)
            return false;
        if (a[i].type == InputEvent::Type::key) {
            if (a[i].key_length != b[i].key_length || memcmp(a[i].key_bytes, b[i].key_bytes, a[i].key_length) != 0)
                return false;
        } else if (memcmp(&a[i].mouse, &b[i].mouse, sizeof a[i].mouse) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    uint8_t control = data[0];
    bool utf8 = control & 1;
    bool flush_every_read = control & 2;
    bool add_sequences = control & 4;
    size_t span = 1 + (control >> 3);  // reads of 1 to 32 bytes
    data++;
    size_t length = size - 1;

    // The whole input in one read, with room for every event.
    start_run(utf8, add_sequences);
    Run whole;
    whole.pending.assign(data, data + length);
    drain(&whole, false, 16);

    // The same input cut into reads.
    start_run(utf8, add_sequences);
    Run pieces;
    uint32_t cut = control;
    size_t at = 0;
    while (at < length) {
        cut = cut * 1103515245u + 12345u;
        size_t read = 1 + (cut >> 16) % span;
        if (read > length - at)
            read = length - at;
        pieces.pending.insert(pieces.pending.end(), data + at, data + at + read);
        at += read;
        drain(&pieces, flush_every_read, decoder_events_per_sequence + (cut >> 8) % 4);
    }
    if (!flush_every_read) {
        check(same_events(whole.events, pieces.events), "same events however the input is cut");
        check(whole.pending == pieces.pending, "same bytes pending however the input is cut");
    }

    // The Esc timeout takes what is left.
    drain(&pieces, true, 16);
    check(pieces.pending.empty(), "nothing left after the timeout");
    return 0;
}
