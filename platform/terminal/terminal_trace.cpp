// The trace of the terminal's input and output, asked for with
// LEXIVANT_TRACE=file: one line per fact, appended to the file, in a form
// that can be turned into an input decoder test case or a fuzz seed:
//
//   read 1b5b42                 bytes read from the terminal, in hex
//   key 00 50                   a key decoded, as its PC bytes (as the
//                               decoder tests write them)
//   mouse press left 9 4        a mouse report decoded: kind, button, and the
//                               0-based column and row of its cell
//   drop 1b5b39397e             bytes the decoder took and dropped
//   paste begin / paste end     the markers of a bracketed paste, or
//                               its end by a quiet time when no marker came
//   paste dropped               pasted keys dropped unread, no text field
//                               being open
//   quiet                       the Esc timeout resolved the bytes pending
//   frame 1234                  the bytes of one presentation, written
//
// Off (term_trace_fd is -1), each place that traces costs one check of
// term_trace_fd. A trace that cannot be opened or written is no trace: the
// program never waits for it and never learns of its errors. Every line is
// made without the C library's formatting and written with one write(), so
// tracing is safe in a signal handler and lines of a shared file never mix.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal/terminal.h"

namespace {

// Bytes of a read or a drop shown on one line; a longer run takes several.
constexpr size_t bytes_per_line = 256;

// One line being made.
struct TraceLine {
    char text[16 + 2 * bytes_per_line];
    size_t length;
};

void add_text(TraceLine* line, const char* text) {
    size_t length = strlen(text);
    if (length > sizeof line->text - line->length)
        length = sizeof line->text - line->length;
    memcpy(line->text + line->length, text, length);
    line->length += length;
}

// A byte as two hex digits; the case the line's reader expects.
void add_hex(TraceLine* line, uint8_t byte, const char* digits) {
    if (line->length + 2 > sizeof line->text)
        return;
    line->text[line->length++] = digits[byte >> 4];
    line->text[line->length++] = digits[byte & 15];
}

constexpr char lower_digits[] = "0123456789abcdef";
constexpr char upper_digits[] = "0123456789ABCDEF";

void add_number(TraceLine* line, size_t number) {
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0 && line->length < sizeof line->text)
        line->text[line->length++] = digits[--count];
}

// Ends the line and appends it to the trace.
void write_line(TraceLine* line) {
    if (line->length == sizeof line->text)
        line->length--;
    line->text[line->length++] = '\n';
    ssize_t ignored = write(term_trace_fd, line->text, line->length);
    (void)ignored;
}

// Lines of a label and the bytes in hex, bytes_per_line at a time.
void trace_bytes(const char* label, const uint8_t* bytes, size_t length) {
    for (size_t at = 0; at < length; at += bytes_per_line) {
        TraceLine line = {{}, 0};
        add_text(&line, label);
        for (size_t i = at; i < length && i < at + bytes_per_line; i++)
            add_hex(&line, bytes[i], lower_digits);
        write_line(&line);
    }
}

// The line of one decoded event.
void trace_event(const InputEvent& event) {
    TraceLine line = {{}, 0};
    if (event.type == InputEvent::Type::key) {
        add_text(&line, "key");
        for (int i = 0; i < event.key_length && i < 2; i++) {
            add_text(&line, " ");
            add_hex(&line, event.key_bytes[i], upper_digits);
        }
    } else {
        add_text(&line, "mouse ");
        add_text(&line, mouse_report_kind_name(event.mouse.kind));
        add_text(&line, " ");
        add_text(&line, mouse_report_button_name(event.mouse.button));
        add_text(&line, " ");
        add_number(&line, event.mouse.col);
        add_text(&line, " ");
        add_number(&line, event.mouse.row);
    }
    write_line(&line);
}

// A line of a label alone.
void trace_label(const char* label) {
    TraceLine line = {{}, 0};
    add_text(&line, label);
    write_line(&line);
}

}  // namespace

// Opens the file LEXIVANT_TRACE names, to append to it (created when it is
// not there). Never waits for it: a FIFO without a reader is no trace.
void term_open_trace() {
    const char* name = getenv("LEXIVANT_TRACE");
    if (!name || !name[0])
        return;
    int fd = open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    // Standard input, output and error are the terminal's, never the trace's.
    if (fd >= 0 && fd <= STDERR_FILENO) {
        close(fd);
        fd = -1;
    }
    term_trace_fd = fd;
}

void term_trace_read(const uint8_t* bytes, size_t length) {
    trace_bytes("read ", bytes, length);
}

// The decoder's observer: each step's events, marker or drop.
void term_trace_step(const DecodedStep& step) {
    for (int i = 0; i < step.count; i++)
        trace_event(step.events[i]);
    if (step.paste != 0)
        trace_label(step.paste > 0 ? "paste begin" : "paste end");
    else if (step.count == 0)
        trace_bytes("drop ", step.bytes, step.length);
}

// A line that says something without bytes or numbers ("quiet").
void term_trace_note(const char* note) {
    trace_label(note);
}

void term_trace_frame(size_t length) {
    TraceLine line = {{}, 0};
    add_text(&line, "frame ");
    add_number(&line, length);
    write_line(&line);
}
