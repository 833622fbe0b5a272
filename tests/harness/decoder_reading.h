// Reading the terminal input decoder's output as text, for its tests and
// the terminal key tables: an event as its PC bytes or mouse report, and the
// bytes of a terminal fed to the decoder as the backend's reads give them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

// One event as text: a key as its PC bytes in hex ("00 48", "0D"), a mouse
// report as "press 0 @9,4" (kind, button as its number, column, row).
inline std::string describe(const InputEvent& event) {
    char text[48];
    if (event.type == InputEvent::Type::key) {
        if (event.key_length == 2)
            snprintf(text, sizeof text, "%02X %02X", event.key_bytes[0], event.key_bytes[1]);
        else if (event.key_length == 1)
            snprintf(text, sizeof text, "%02X", event.key_bytes[0]);
        else
            snprintf(text, sizeof text, "bad key length %d", event.key_length);
    } else {
        snprintf(text, sizeof text, "%s %d @%d,%d", mouse_report_kind_name(event.mouse.kind),
                 static_cast<int>(event.mouse.button), event.mouse.col, event.mouse.row);
    }
    return text;
}

// The events of a run, joined with " | ".
inline std::string describe_all(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& event : events)
        text += (text.empty() ? "" : " | ") + describe(event);
    return text;
}

// Input as the terminal backend keeps it: bytes not yet decoded, and the
// events decoded so far.
struct Feed {
    std::string pending;
    std::vector<InputEvent> events;
};

// Appends bytes to the feed and decodes what it can, as one read would
// (flush: the Esc timeout has passed).
inline void feed(Feed* input, const std::string& bytes, bool flush, size_t max_events = 64) {
    input->pending += bytes;
    InputEvent events[64];
    size_t consumed = 0;
    size_t count = decode_input(reinterpret_cast<const uint8_t*>(input->pending.data()), input->pending.size(), flush,
                                events, max_events, &consumed);
    ASSERT_LE(consumed, input->pending.size());
    ASSERT_LE(count, max_events);
    input->events.insert(input->events.end(), events, events + count);
    input->pending.erase(0, consumed);
}
