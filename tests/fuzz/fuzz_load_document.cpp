// Fuzz target for the full reader's loader: the input is the whole document
// file. It is written to a file of its own, opened as start-up opens it and
// loaded into the store, which is emptied again (its line copies freed)
// after each run. Checks the store's limits, that the lines are the file
// cut into pieces, the title index, the first page and format_line.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/charset.h"
#include "reader/markdown.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_document.h"

namespace {

// The file each run writes its input to.
char document_path[] = "/tmp/fuzz_load_document-XXXXXX";

// Stops the run with a message when a property fails.
void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_load_document", what);
}

// The store as start-up finds it: empty, nothing painted yet.
void empty_store() {
    release_document_store();
    line_count = 0;
    title_count = 0;
    first_page_done = 0;
}

// The stored lines against the file: without a NUL byte in the file, the
// lines put together are the file's start, each at most 127 bytes, each but
// the last ending in a line feed or full.
void check_lines(const uint8_t* data, size_t size) {
    std::string joined;
    bool has_nul = memchr(data, 0, size) != nullptr;
    for (int i = 0; i < line_count; i++) {
        size_t length = strlen(line_table[i]);
        check(length <= 127, "a stored line holds at most 127 bytes");
        if (!has_nul && i + 1 < line_count)
            check(length == 127 || line_table[i][length - 1] == '\n', "a line ends at a line feed or when full");
        joined += line_table[i];
    }
    if (has_nul)
        return;
    // What the lines hold: the file's bytes, or a UTF-8 document's
    // characters as PC codes.
    std::string expected(reinterpret_cast<const char*>(data), size);
    if (document_charset == charset_utf8) {
        // Its tabs, carriage returns and 1Ah stored as blanks.
        std::string bytes = expected;
        for (char& c : bytes)
            if (c == '\t' || c == '\r' || c == 0x1A)
                c = ' ';
        size_t count = translate_utf8(reinterpret_cast<const unsigned char*>(bytes.data()), size,
                                      reinterpret_cast<unsigned char*>(&expected[0]), size);
        expected.resize(count);
    }
    check(joined.size() <= expected.size() && memcmp(joined.data(), expected.data(), joined.size()) == 0,
          "the lines are the file's characters in order");
    if (line_count < max_lines)
        check(joined.size() == expected.size(), "below the limit the whole file is stored");
}

// The title index lists lines in order whose first byte is 21h-7Fh.
void check_titles() {
    check(title_count <= max_titles, "at most 1000 titles");
    for (int i = 0; i < title_count; i++) {
        check(title_index[i] < line_count, "a title is a stored line");
        check(i == 0 || title_index[i] > title_index[i - 1], "titles in document order");
        unsigned char first = static_cast<unsigned char>(line_table[title_index[i]][0]);
        check(first >= 0x21 && first <= 0x7F, "a title starts with 21h-7Fh");
    }
}

// The first page shows each stored line from column 1, after a blank.
void check_first_page() {
    for (int row = 0; row < 24 && row < line_count; row++) {
        const uint16_t* cells = video_base + row * 80;
        check((cells[0] & 0xFF) == ' ', "column 0 of the page is blank");
        unsigned char first = static_cast<unsigned char>(line_table[row][0]);
        unsigned char shown = static_cast<unsigned char>(cells[1] & 0xFF);
        bool blank = document_charset == charset_pc ? first == '\t' || first == '\r' || first == '\n' || first == 0x1A
                                                    : first == '\n' && line_table[row][1] == 0;
        check(shown == (blank ? ' ' : first), "column 1 shows the line's first byte");
    }
}

// format_line gives 128 cells without a control byte that it blanks, for
// every line and one past the end.
void check_format_line() {
    for (int line = 0; line <= line_count; line++) {
        format_line(0, line);
        check(strlen(line_buffer) == 128, "a display line is 128 characters");
        for (int i = 0; i < 128 && document_charset == charset_pc; i++) {
            char c = line_buffer[i];
            check(c != '\t' && c != '\r' && c != '\n' && c != 0x1A, "tabs, line ends and 1Ah become blanks");
        }
    }
}

// The titles of the same file read as Markdown: the stored lines that
// start a physical line and that the heading rule, run over them again,
// takes for headings (an ATX heading, or the text a setext underline is
// under), in order, the first 1,000; each marked as a heading's line.
void check_markdown_titles() {
    std::vector<int> expected;
    MarkdownRule rule{};
    int before_start = -1;
    int line_start = 0;
    for (int n = 0; n < line_count; n++) {
        size_t length = strlen(line_table[n]);
        if (n == line_start) {
            uint16_t judged = markdown_line(&rule, line_table[n], length);
            if ((judged & markdown_underlined) && before_start >= 0)
                expected.push_back(before_start);
            if (judged & markdown_heading)
                expected.push_back(n);
        }
        if (length > 0 && line_table[n][length - 1] == '\n') {
            before_start = line_start;
            line_start = n + 1;
        }
    }
    if (expected.size() > static_cast<size_t>(max_titles))
        expected.resize(max_titles);
    check(title_count == expected.size(), "a Markdown document's titles are its headings");
    for (int i = 0; i < title_count; i++) {
        check(title_index[i] == expected[static_cast<size_t>(i)], "the headings, in order");
        check(is_heading_line(title_index[i]), "a listed heading is marked as one");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_document_file(document_path, "fuzz_load_document");
    detect_video();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_document_file(document_path, data, size, "fuzz_load_document");
    empty_store();
    fill_cells(text_body_colour, 0, 2000);
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens");
    uint16_t failed = load_document();
    fclose(document_file);
    document_file = nullptr;

    check(line_count >= 0 && line_count <= max_lines, "at most 10,000 lines");
    check((failed != 0) == (line_count == 0), "the load fails exactly when no line was stored");
    check(size > 0 || failed, "an empty file fails");
    check_lines(data, size);
    check_titles();
    check_first_page();
    check_format_line();
    empty_store();

    // The same file named .md: its headings are its titles.
    char markdown_name_text[] = "fuzz.md";
    document_name = markdown_name_text;
    document_file = dos_fopen(document_path, "rb");
    check(document_file != nullptr, "the document opens again");
    load_document();
    fclose(document_file);
    document_file = nullptr;
    check(document_markdown == 1, "a name ending in .md says Markdown");
    check_markdown_titles();
    document_name = nullptr;
    document_markdown = 0;
    empty_store();
    return 0;
}
