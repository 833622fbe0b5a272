// The piped document, the reader's side: the standard input as the
// document, and the pure step that cleans what a pipe carries
// (overstrikes, colour sequences), reader/piped_document.cpp. The platform
// keeps the pipe's copy (platform/common/piped_document.cpp, its calls
// dos_open_standard_input and dos_open_through_copy) and reads the pipe
// on each backend (terminal_piped_document.cpp, sim_piped_document.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/charset.h"

// ---- a document from a pipe ---------------------------------------------------------
// The standard input as the document: named "-", or no document named while
// standard input is not a terminal. It is read once, as it comes, and kept
// by the platform in a private file; the copy holds the text as
// clean_piped_text leaves it.

extern uint16_t document_piped;  // 1: the document is the standard input
// 1: the document is read through a copy as it comes (the standard input,
// a UTF-16 file converted, a file that tells no size): its size is known
// once it has been read.
extern uint16_t document_streamed;

// The step of a file read through a copy as it is.
size_t keep_document_bytes(const unsigned char* in, size_t length, unsigned char* out);

// The name the status line shows for the standard input.
constexpr char piped_document_name[] = "(stdin)";

// Where the step over a pipe's bytes is in an escape sequence.
enum class PipedSequence : uint8_t {
    none,           // plain text
    escape,         // ESC came
    intermediate,   // ESC and intermediate bytes (20h-2Fh): a final byte ends it (ESC ( B)
    control,        // a control sequence (ESC [): parameters, intermediates, then a final byte
    string,         // a control string (ESC ] P X ^ _): up to the string terminator
    string_escape,  // ESC inside a control string: a backslash ends the string
};

// The state of the step over a pipe's bytes: the character held back in
// case a backspace follows it, and the escape sequence being dropped.
struct PipedText {
    unsigned char held[4];
    uint8_t held_length;
    uint8_t held_wanted;  // the bytes the held character has in all
    uint8_t overstrike;   // a backspace came after it: the next character takes its place
    PipedSequence sequence;
    uint8_t bell_ends;  // the control string is an operating system command, which BEL may end too
};

extern PipedText piped_text;  // the standard input's

// How the standard input's document starts: its first two bytes say
// whether it is a UTF-16 text (its byte-order mark), which is converted
// into UTF-8 before it is cleaned.
struct PipedStart {
    unsigned char bytes[2];
    uint8_t count;    // bytes of the start seen so far
    uint8_t decided;  // 1 once two bytes (or the end) have come
    uint8_t utf16;    // 1: the pipe brings UTF-16
};

extern PipedStart piped_start;      // the standard input's
extern Utf16Text piped_utf16_text;  // its conversion, when it is UTF-16

// The pure step over a pipe's bytes: overstrikes (c BS c, _ BS c, c BS _)
// become the character, and every escape sequence of ECMA-48 is dropped:
// control sequences (ESC [ with any final byte: colours, erases, cursor
// moves), control strings (ESC ] operating system commands, ended by ST or
// BEL, so a hyperlink keeps only its text; ESC P, X, ^ and _ strings, ended
// by ST), two-byte and intermediate escapes (ESC ( B, ESC =) and an escape
// alone. A sequence broken by a line end is dropped up to it, and the line
// end passes, so no line is ever lost to a stray ESC. Every other byte
// passes. Writes at most length + dos_pipe_step_slack bytes to out and
// returns how many; length 0 ends the text (what was held comes out).
size_t clean_piped_text(PipedText* text, const unsigned char* in, size_t length, unsigned char* out);

// The step the standard input's document goes through: a UTF-16 text
// (piped_start) converted into UTF-8, then cleaned (piped_text's). Writes
// at most 2 * length + dos_pipe_step_slack bytes.
size_t clean_piped_document(const unsigned char* in, size_t length, unsigned char* out);
