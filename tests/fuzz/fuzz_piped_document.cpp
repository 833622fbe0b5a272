// Fuzz target for the step over a pipe's bytes (reader/piped_document.cpp): the
// first byte of the input chooses the size of the pieces the rest is given
// in. Checks that the text comes out the same whatever the pieces, that no
// piece gives more than its bound, that nothing is made up (never more
// bytes out than in) and that no backspace and no escape is left.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "tests/fuzz/fuzz_document.h"

namespace {

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_piped_document", what);
}

// The text through the step in pieces of 'piece' bytes.
std::string cleaned(const uint8_t* data, size_t size, size_t piece) {
    PipedText state{};
    std::string out;
    std::vector<unsigned char> buffer(piece + dos_pipe_step_slack);
    for (size_t start = 0; start < size; start += piece) {
        size_t length = size - start < piece ? size - start : piece;
        size_t made = clean_piped_text(&state, data + start, length, buffer.data());
        check(made <= length + dos_pipe_step_slack, "a piece gives no more than its bound");
        out.append(reinterpret_cast<char*>(buffer.data()), made);
    }
    size_t made = clean_piped_text(&state, nullptr, 0, buffer.data());
    check(made <= dos_pipe_step_slack, "the end gives no more than the bound");
    out.append(reinterpret_cast<char*>(buffer.data()), made);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    size_t piece = data[0] % 16 + 1;
    data++;
    size--;
    std::string whole = size > 0 ? cleaned(data, size, size) : std::string();
    check(whole == cleaned(data, size, 1), "a byte at a time gives the same text");
    check(whole == cleaned(data, size, piece), "pieces of any size give the same text");
    check(whole.size() <= size, "nothing is made up");
    check(whole.find('\b') == std::string::npos, "no backspace is left");
    check(whole.find('\x1B') == std::string::npos, "no escape is left: every sequence is dropped");
    return 0;
}
