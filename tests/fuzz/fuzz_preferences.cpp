// Fuzz target for the preferences file: the input is the whole of
// LEXIVANT.PRF, read as start-up reads it, in a directory of the target's
// own. Checks that the parser copes with the first line as any text, that
// the file written afterwards has exactly its fixed form, and that reading
// that file back gives the same colours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/features.h"
#include "programs/lexivant/lexivant.h"
#include "screen/screen.h"

namespace {

// The directory the target works in (its current directory).
char work_directory[] = "/tmp/fuzz_preferences-XXXXXX";

// The colours before each read: values that no default has.
constexpr ColourScheme start_scheme = {0x11, 0x22, 0x33, 0x44, 0x55};

void check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "fuzz_preferences: %s\n", what);
        abort();
    }
}

// The whole file's bytes.
std::string file_bytes(const char* name) {
    std::string bytes;
    FILE* file = fopen(name, "rb");
    check(file != nullptr, "the file is there");
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes += static_cast<char>(c);
    fclose(file);
    return bytes;
}

// The file the program writes for the scheme: five decimal lines (the
// values taken as signed 16-bit), an empty line and the end-of-file mark.
std::string expected_file(const ColourScheme& scheme) {
    std::string bytes;
    for (uint16_t value : {scheme.text_body_colour, scheme.frame_colour, scheme.highlight_colour, scheme.shadow_colour,
                           scheme.lowlight_colour})
        bytes += std::to_string(static_cast<int16_t>(value)) + "\r\n";
    return bytes + "\r\n\x1A";
}

bool same_scheme(const ColourScheme& a, const ColourScheme& b) {
    return a.text_body_colour == b.text_body_colour && a.frame_colour == b.frame_colour &&
           a.highlight_colour == b.highlight_colour && a.shadow_colour == b.shadow_colour &&
           a.lowlight_colour == b.lowlight_colour;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    check(mkdtemp(work_directory) != nullptr, "a directory of its own");
    check(chdir(work_directory) == 0, "the directory is the current one");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parser on the input as one line (up to its first NUL).
    std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    preference_value(line.c_str());

    FILE* file = fopen("LEXIVANT.PRF", "wb");
    check(file != nullptr, "the preferences file can be planted");
    check(fwrite(data, 1, size, file) == size, "the preferences file is planted whole");
    fclose(file);

    colour_scheme = start_scheme;
    preferences_io(preferences_read);
    ColourScheme read = colour_scheme;

    preferences_io(preferences_write);
    check(file_bytes("LEXIVANT.PRF") == expected_file(read), "the written file has its fixed form");

    colour_scheme = start_scheme;
    preferences_io(preferences_read);
    check(same_scheme(colour_scheme, read), "the written file reads back as the same colours");
    return 0;
}
