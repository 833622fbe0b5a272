// Fuzz target for the 2.2 edition's search over the open file: the first
// input byte gives the length of the search text (1 to 12), the next bytes
// the text (21h-7Fh or a blank), and the rest is the document, loaded as
// start-up does. From every display line, search_open_document must give what a
// plain search of what the lines show gives (their bytes in PC text, each
// line translated in a UTF-8 document): the display line of the first
// match's last character and the cells the line shows up to it, letters
// alike in either case, 00h matching nothing, nor FFh in PC text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/features.h"
#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_search.h"
#include "tests/lexivant-util/lexivant_util_cutting.h"

namespace {

char document_path[] = "/tmp/fuzz_scan_document-XXXXXX";

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_scan_document", what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_scan_document");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    const uint8_t* document = nullptr;
    size_t document_size = 0;
    if (!split_search_input(data, size, &text, &document, &document_size))
        return 0;
    lexivant_util::CutDocument cut = lexivant_util::cut_document(
        document, document_size, charset_cut_in(document, document_size, charset_setting()));
    if (cut.executable || cut.long_lines > max_long_lines ||
        static_cast<int>(cut.offsets.size()) - 1 > display_line_limit)
        return 0;

    write_document_file(document_path, document, document_size, "fuzz_scan_document");
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    title_count = 0;
    long_line_count = 0;
    if (load_document() != 0)
        return 0;

    // The search text as Find leaves it: its letters in both cases.
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        find_upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        find_lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    find_upper[text.size()] = 0;
    find_lower[text.size()] = 0;
    line_offsets[line_count + 1] = static_cast<int32_t>(file_size);
    check_every_start(document, text, search_open_document, "fuzz_scan_document");
    fclose(document_file);
    document_file = nullptr;
    return 0;
}
