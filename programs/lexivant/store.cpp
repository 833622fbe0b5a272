// The full reader's document store: every line of the document copied into
// memory once, the title index, the loader that paints the first page while
// it reads, and the formatter of display lines.
#include <cstdlib>
#include <cstring>

#include "input/input.h"
#include "programs/lexivant/lexivant.h"
#include "reader/charset.h"
#include "reader/markdown.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// Whether a stored code shows as a blank on the page: in PC text a tab,
// carriage return, line feed or 1Ah; in a translated document, whose
// reader gave those bytes as blanks already, only the line feed that ends
// the line (a code below 20h elsewhere is a character's glyph).
bool blank_byte(const char* text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (document_charset != charset_pc)
        return c == '\n' && text[i + 1] == 0;
    return c == '\t' || c == '\r' || c == '\n' || c == 0x1A;
}

// Paints screen row n from a stored line, by the first page's colour rule
// (21h-DFh at the start of the line makes it a title; in a Markdown
// document, a heading's line is one).
void paint_loaded_row(uint16_t n, const char* line) {
    unsigned char first = static_cast<unsigned char>(line[0]);
    bool title = document_markdown ? is_heading_line(n) : first >= 0x21 && first <= 0xDF && !is_wrapped_line(n);
    uint16_t attribute = !colouring_off && title ? highlight_colour : text_body_colour;
    uint16_t* row = video_base + n * 80;
    uint16_t high = static_cast<uint16_t>(attribute << 8);
    row[0] = static_cast<uint16_t>(high | ' ');
    size_t length = strlen(line);
    for (size_t i = 0; i < 79; i++) {
        unsigned char c;
        if (i < length)
            c = blank_byte(line, i) ? ' ' : static_cast<unsigned char>(line[i]);
        else if (i == length)
            c = 0;
        else
            c = ' ';
        row[1 + i] = static_cast<uint16_t>(high | c);
    }
}

// Bytes of one store block: room for hundreds of lines of at most 128
// bytes, and below the size from which malloc maps memory of its own.
constexpr size_t store_block_size = 65536;

// Copies a line of the given length and its NUL into the store; null when
// memory has run out.
char* store_line(const char* text, size_t length) {
    if (!store_blocks || store_block_used + length + 1 > store_block_size) {
        char* block = static_cast<char*>(malloc(store_block_size));
        if (!block)
            return nullptr;
        memcpy(block, &store_blocks, sizeof store_blocks);
        store_blocks = block;
        store_block_used = sizeof store_blocks;
    }
    char* copy = store_blocks + store_block_used;
    memcpy(copy, text, length + 1);
    store_block_used += length + 1;
    return copy;
}

// Frees what a load stored, for a load that starts again.
void empty_store() {
    release_document_store();
    title_count = 0;
    first_page_done = 0;
}

// A piped document's lines as the picture shows them: wrapped to its 79
// columns, at the last blank within them (not one in the first position),
// else after the 79th character, so that every character shows on some
// row. The codes read ahead of the line given wait here.
struct WrappedLines {
    char pending[256];
    size_t length;
};

constexpr size_t picture_columns = 79;  // the columns a page row shows of its line

// The next piece of a wrapped line into out (room for 128 codes and a NUL);
// returns its codes, 0 at the end. A line of up to 79 characters (its line
// end not counted) is one piece.
size_t read_wrapped_line(DocumentReader* reader, WrappedLines* wrap, char* out) {
    while (wrap->length <= picture_columns + 2 && !memchr(wrap->pending, '\n', wrap->length)) {
        uint16_t was_converting = reader->converting;
        size_t got = document_read_line(reader, wrap->pending + wrap->length, sizeof wrap->pending - wrap->length);
        if (reader->converting && !was_converting)
            convert_controls(wrap->pending, wrap->length);
        if (got == 0)
            break;
        wrap->length += got;
    }
    if (wrap->length == 0)
        return 0;
    const char* line_feed = static_cast<const char*>(memchr(wrap->pending, '\n', wrap->length));
    size_t line = line_feed ? static_cast<size_t>(line_feed - wrap->pending) + 1 : wrap->length;
    size_t shown = line_feed ? line - 1 : line;
    if (shown > 0 && wrap->pending[shown - 1] == '\r')
        shown--;
    size_t take = line;
    if (shown > picture_columns) {
        take = picture_columns;
        for (size_t i = picture_columns - 1; i > 0; i--)
            if (wrap->pending[i] == ' ') {
                take = i + 1;
                break;
            }
    }
    memcpy(out, wrap->pending, take);
    out[take] = 0;
    memmove(wrap->pending, wrap->pending + take, wrap->length - take);
    wrap->length -= take;
    return take;
}

// The next line to store: a piped document's wrapped, another's as the
// reader gives it (at most 127 codes).
size_t read_stored_line(DocumentReader* reader, WrappedLines* wrap, char* out) {
    if (document_piped)
        return read_wrapped_line(reader, wrap, out);
    return document_read_line(reader, out, 128);
}

// The character set a load's reader leaves: a document read undecided to
// its end is UTF-8 when something was translated, else PC text.
uint16_t charset_read(const DocumentReader& reader) {
    if (reader.charset == charset_auto || reader.charset == charset_auto_latin1)
        return reader.translated ? charset_utf8 : charset_pc;
    return reader.charset;
}

// The heading rule over the stored lines of a Markdown document: each
// physical line (its first stored piece) is judged as it comes, and the
// pieces of a heading's line are its lines.
struct StoredHeadings {
    MarkdownRule rule;
    int16_t line_start;    // the stored line where the current physical line starts
    bool heading;          // the current physical line is a heading
    int16_t before_start;  // where the physical line before it starts, -1 at first
};

// Judges stored line n (in line_buffer) by the heading rule; a setext
// underline makes the line before it a title, painted again on the first
// page.
void judge_heading(StoredHeadings* headings, int16_t n) {
    size_t length = strlen(line_buffer);
    if (n == headings->line_start) {
        uint16_t judged = markdown_line(&headings->rule, line_buffer, length);
        headings->heading = (judged & markdown_heading) != 0;
        if ((judged & markdown_underlined) && headings->before_start >= 0) {
            for (int16_t line = headings->before_start; line < n; line++) {
                mark_heading_line(line, true);
                if (line < 24)
                    paint_loaded_row(static_cast<uint16_t>(line), line_table[line]);
            }
            if (!colouring_off && title_count < max_titles)
                title_index[title_count++] = static_cast<uint16_t>(headings->before_start);
        }
    }
    mark_heading_line(n, headings->heading);
    if (headings->heading && n == headings->line_start && !colouring_off && title_count < max_titles)
        title_index[title_count++] = static_cast<uint16_t>(n);
    if (length > 0 && line_buffer[length - 1] == '\n') {
        headings->before_start = headings->line_start;
        headings->line_start = static_cast<int16_t>(n + 1);
    }
}

// The lines stored before the reader began to convert hold its tabs,
// carriage returns and 1Ah as they are: they become blanks, as the
// reader gives them from then on.
void convert_stored_lines(int16_t count) {
    for (int16_t n = 0; n < count; n++)
        convert_controls(line_table[n], strlen(line_table[n]));
}

}  // namespace

bool is_wrapped_line(int32_t n) {
    return n >= 0 && n < max_lines && (wrapped_lines[n / 16] >> (n % 16) & 1) != 0;
}

void mark_wrapped_line(int32_t n) {
    if (n >= 0 && n < max_lines)
        wrapped_lines[n / 16] = static_cast<uint16_t>(wrapped_lines[n / 16] | 1u << (n % 16));
}

void release_document_store() {
    while (store_blocks) {
        char* before;
        memcpy(&before, store_blocks, sizeof before);
        free(store_blocks);
        store_blocks = before;
    }
    store_block_used = 0;
}

// A physical line longer than 127 characters becomes several entries, each
// judged by the title rule on its own. The lines are read in the
// document's character set: a UTF-8 document is translated as it is read,
// and one that proves not to be UTF-8 after something was translated is
// read again from the start in its fallback (PC text, or Latin-1).
uint16_t load_document() {
    uint16_t failed = 0;
    int16_t n = 0;
    line_count = 0;
    release_document_store();

    mouse_hide();
    char loading[] = "Loading...";
    put_text(39, 80, 24, loading, 0x9F, 0);

    // A streamed document's size (a pipe's) is not known before it ends; an
    // empty one gives no line.
    if (!document_streamed) {
        fseek(document_file, 0, SEEK_END);
        if (ftell(document_file) <= 0)
            failed = 1;
        fseek(document_file, 0, SEEK_SET);
    }

    DocumentReader reader{};
    StoredHeadings headings{};
    uint16_t stored_converted = 0;  // the stored lines hold the reader's conversion
    WrappedLines wrap{};
    bool line_continues = false;  // the line before was wrapped: this one goes on with it
    // Reads from the document's start in the character set, nothing stored
    // or judged yet.
    auto start_reading = [&](uint16_t charset) {
        reader = DocumentReader{};
        reader.file = document_file;
        reader.charset = charset;
        document_charset = charset_read(reader);
        clear_heading_lines();
        headings = StoredHeadings{{}, 0, false, -1};
        stored_converted = 0;
        wrap = WrappedLines{};
        line_continues = false;
        memset(wrapped_lines, 0, sizeof wrapped_lines);
    };
    document_markdown = !document_piped && markdown_name(document_name);
    start_reading(charset_setting());
    while (!failed && n < max_lines) {
        if (read_stored_line(&reader, &wrap, line_buffer) == 0)
            break;
        if (reader.broken) {
            uint16_t fallback = reader.charset;
            empty_store();
            n = 0;
            fseek(document_file, 0, SEEK_SET);
            start_reading(fallback);
            continue;
        }
        if (reader.converting && !stored_converted) {
            convert_stored_lines(n);
            stored_converted = 1;
            document_charset = charset_read(reader) == charset_pc ? charset_utf8 : charset_read(reader);
        }
        size_t length = strlen(line_buffer);
        char* copy = store_line(line_buffer, length);
        if (!copy) {
            failed = 1;
            break;
        }
        line_table[n] = copy;
        if (line_continues)
            mark_wrapped_line(n);
        // A piped document whose first line is a heading is Markdown.
        if (n == 0 && document_piped && atx_heading(line_buffer, length))
            document_markdown = 1;
        if (document_markdown)
            judge_heading(&headings, n);
        else if (static_cast<signed char>(line_buffer[0]) > 0x20 && !colouring_off && title_count < max_titles &&
                 !line_continues)
            title_index[title_count++] = static_cast<uint16_t>(n);
        line_continues = document_piped && (length == 0 || line_buffer[length - 1] != '\n');
        if (!first_page_done) {
            paint_loaded_row(static_cast<uint16_t>(n), line_buffer);
            if (n == 23)
                first_page_done = 1;
        }
        n++;
    }
    // The reader may begin to convert in its last read, which gave no line.
    if (reader.converting && !stored_converted)
        convert_stored_lines(n);
    // A store that is full may not hold all of the document: bytes it has
    // read beyond its last line, or a file that goes on past them, say so
    // (a pipe is not waited on to tell).
    if (n == max_lines) {
        bool more = reader.end > reader.start;
        if (!more && !document_streamed) {
            long read_to = ftell(document_file);
            fseek(document_file, 0, SEEK_END);
            more = ftell(document_file) > read_to;
        }
        if (more) {
            lines_left_out = 1;
            report_refusal(document_name, "only the first 10,000 lines were read");
        }
    }
    document_charset = charset_read(reader);

    mouse_show();
    line_count = n;
    if (n >= 1)
        first_page_done = 1;
    // A file that had a size but gave no line (emptied after its size was
    // taken, or its first read failed) is an empty document: the viewer
    // needs at least one line.
    if (n == 0)
        failed = 1;
    return failed;
}

// A line past the end of the document gives 128 blanks; there is no tab
// expansion, a tab is one blank.
void format_line(uint16_t row, int32_t top) {
    memset(line_buffer, ' ', 128);
    line_buffer[128] = 0;
    int32_t line = top + row;
    if (line < 0 || line >= line_count)
        return;
    const char* text = line_table[line];
    for (size_t i = 0; i < 128 && text[i]; i++)
        line_buffer[i] = blank_byte(text, i) ? ' ' : text[i];
}
