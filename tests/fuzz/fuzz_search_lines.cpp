// Fuzz target for the 1.4 edition's search: the first input byte gives the
// length of the search text (1 to 12), the next bytes the text (as the
// prompt's cells can hold it: 21h-7Fh or a blank), and the rest is the
// document, indexed as start-up does. From every display line, search_open_document
// must give what a plain search of what the lines show gives (their bytes
// in PC text, each line translated in a UTF-8 document): the display line
// of the first match's last character and the cells the line shows up to
// it, letters alike in either case, 00h matching nothing, nor FFh in PC
// text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/features.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_search.h"
#include "tests/harness/cut_charset.h"

namespace {

char document_path[] = "/tmp/fuzz_search_lines-XXXXXX";

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_search_lines", what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_search_lines");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    const uint8_t* document = nullptr;
    size_t document_size = 0;
    if (!split_search_input(data, size, &text, &document, &document_size))
        return 0;
    int lines = 0;
    uint16_t charset = charset_cut_in(document, document_size, charset_setting());
    for (size_t at = 0; at < document_size && lines <= display_line_limit; lines++)
        at += cut_display_line(charset, document + at, document_size - at, true).length;
    if (lines > display_line_limit)
        return 0;

    write_document_file(document_path, document, document_size, "fuzz_search_lines");
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    file_is_open = 1;
    if (load_document() != 0)
        return 0;

    free(find_text);
    find_text = strdup(text.c_str());
    find_length = static_cast<uint16_t>(text.size());
    check_every_start(document, text, search_open_document, "fuzz_search_lines");
    fclose(document_file);
    document_file = nullptr;
    file_is_open = 0;
    return 0;
}
