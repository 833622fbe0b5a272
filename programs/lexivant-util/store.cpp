// The 2.2 edition's document store: the loader that reads the open file once,
// records where each display line starts (line_offsets) and paints the first
// 24 as they arrive; the display line read again from the file; and the
// spaced titles of a document without colon titles. The file stays open
// while the document is shown.
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/markdown.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int first_screen_rows = 24;  // the display lines the loader paints

// The bytes of the display line being read, kept for the first screen.
struct LoadedLine {
    unsigned char bytes[max_display_bytes];
    uint16_t length;
};

// Paints screen row n from a display line's bytes, from column 1 on
// (column 0 keeps the cleared screen's blank): the codes they show in the
// character set, control bytes as blanks, and the end of the file (which
// counts as one more byte of the last line) as FFh, a blank. A colon title
// is painted in the title colour with its colon as a blank; in a Markdown
// document a heading's line is painted in the title colour as it is.
void paint_loaded_row(uint16_t n, const LoadedLine& loaded, bool end_of_file, uint16_t charset) {
    size_t shown = translate_text(charset, loaded.bytes, loaded.length, reinterpret_cast<unsigned char*>(line_buffer),
                                  max_display_line, controls_as_blanks);
    if (shown > max_display_line)
        shown = max_display_line;
    if (end_of_file && shown < max_display_line)
        line_buffer[shown++] = '\xFF';
    line_buffer[shown] = 0;
    bool title = document_markdown ? is_heading_line(n) : line_buffer[0] == ':';
    uint16_t attribute = title ? colon_title_colour : text_body_colour;
    put_codes(1, 80, n, line_buffer, attribute, 0);
    if (title && !document_markdown)
        put_char(1, n, ' ', attribute);
}

// The heading rule over the display lines of a Markdown document: each
// physical line (its first display line) is judged whole as it comes, and
// the display lines of a heading's line are its lines.
struct IndexedHeadings {
    MarkdownRule rule;
    int32_t line_start;    // the display line where the current physical line starts
    bool heading;          // the current physical line is a heading
    int32_t before_start;  // where the physical line before it starts, -1 at first
};

// Judges display line n, complete in loaded ('line_feed': it ends its
// physical line); a setext underline makes the line before it a title,
// recoloured on the first page.
void judge_heading(IndexedHeadings* headings, uint16_t n, const LoadedLine& loaded, bool line_feed) {
    const char* bytes = reinterpret_cast<const char*>(loaded.bytes);
    if (n == 0 && document_piped && atx_heading(bytes, loaded.length))
        document_markdown = 1;
    if (!document_markdown)
        return;
    if (n == headings->line_start) {
        uint16_t judged = markdown_line(&headings->rule, bytes, loaded.length);
        headings->heading = (judged & markdown_heading) != 0;
        if ((judged & markdown_underlined) && headings->before_start >= 0) {
            for (int32_t line = headings->before_start; line < n; line++) {
                mark_heading_line(line, true);
                if (line < first_screen_rows)
                    recolour_cells(1, 79, static_cast<uint16_t>(line), colon_title_colour);
            }
            if (title_count < title_limit)
                title_index[title_count++] = static_cast<uint16_t>(headings->before_start);
        }
        if (headings->heading && title_count < title_limit)
            title_index[title_count++] = n;
    }
    mark_heading_line(n, headings->heading);
    if (line_feed) {
        headings->before_start = headings->line_start;
        headings->line_start = n + 1;
    }
}

// Display line n is complete in loaded, and the next starts at the file
// offset 'next': it is judged by the heading rule, painted when it is on
// the first screen ('end_of_file': the file ends in it), and indexed.
void complete_display_line(IndexedHeadings* headings, uint16_t n, LoadedLine* loaded, bool line_feed, bool end_of_file,
                           uint16_t charset, uint32_t next) {
    judge_heading(headings, n, *loaded, line_feed);
    if (n < first_screen_rows)
        paint_loaded_row(n, *loaded, end_of_file, charset);
    line_offsets[n + 1] = static_cast<int32_t>(next);
    loaded->length = 0;
}

// How one reading of the document into the index ended.
enum class IndexEnd {
    read,        // to its end, or to the display line past the limit
    executable,  // it starts like a DOS program: nothing is shown
    fell_back,   // a document read as UTF-8 proved not to be: it is to be read again
};

// Whether a character set is read as UTF-8 characters: UTF-8, and an
// undecided one until it proves otherwise.
bool read_by_characters(uint16_t charset) {
    return charset == charset_utf8 || charset == charset_auto || charset == charset_auto_latin1;
}

// Reads the open document from its start into the index, cutting it in
// the character set, while painting its first 24 display lines. *position
// is left at the offset just past the last byte indexed.
IndexEnd read_into_index(uint16_t charset, Utf8Check* check, uint32_t* position) {
    DocumentBytes reader{};
    reader.check = check;
    LineCut cut{};
    cut.utf8_text = charset_setting() != charset_pc;
    cut.by_characters = read_by_characters(charset);
    cut.wraps = document_piped;
    uint16_t shown_charset = cut.by_characters ? charset_utf8 : charset;
    LoadedLine loaded{};
    IndexedHeadings headings{{}, 0, false, -1};
    IndexEnd result = IndexEnd::read;
    for (bool load_done = false; !load_done;) {
        uint16_t n = cut.line;
        uint32_t start = reader.position;
        bool broken = false;
        CutCharacter character;
        if (cut.by_characters) {
            character = read_document_character(&reader, charset, &broken);
        } else {
            character.first = read_document_byte(&reader);
            character.length = character.first == cut_end_of_file ? 0 : 1;
            character.cells = 1;
            character.bytes[0] = static_cast<unsigned char>(character.first);
        }
        if (broken && charset != charset_utf8) {
            result = IndexEnd::fell_back;
            break;
        }
        // A pipe's end right after a line end ends the document there, as
        // a file's size does: no empty display line after the last one.
        if (character.first == cut_end_of_file && cut.line_bytes == 0 && n > 0)
            break;
        uint16_t step = cut_character(&cut, character);
        if (step & cut_executable) {
            result = IndexEnd::executable;
            break;
        }
        if (step & cut_wrap_at_blank) {
            // The line ends after its last blank; what came after the blank
            // is read again as the start of the next.
            uint32_t end = static_cast<uint32_t>(line_offsets[n]) + cut.wrap_bytes;
            if (loaded.length > cut.wrap_bytes)
                loaded.length = cut.wrap_bytes;
            complete_display_line(&headings, n, &loaded, false, false, shown_charset, end);
            fseek(document_file, end, SEEK_SET);
            reader.length = reader.next = 0;
            reader.position = end;
            reader.at_end = false;
            if (cut.line > display_line_limit)
                load_done = true;
            continue;
        }
        if ((step & cut_long_line) && ++long_line_count > max_long_lines) {
            report_refusal(document_name, "more than 100 long lines");
            fatal_error("Too many long lines");
        }
        if (step & cut_line_end_before) {
            complete_display_line(&headings, n, &loaded, false, false, shown_charset, start);
            n++;
        }
        if ((step & cut_title) && !document_markdown && title_count < title_limit)
            title_index[title_count++] = n;
        bool keep = n < first_screen_rows || document_markdown || (document_piped && n == 0);
        for (uint16_t i = 0; keep && i < character.length && loaded.length < max_display_bytes; i++)
            loaded.bytes[loaded.length++] = character.bytes[i];
        if (step & cut_line_end) {
            complete_display_line(&headings, n, &loaded, character.first == '\n', character.first == cut_end_of_file,
                                  shown_charset, reader.position);
            if (character.first == cut_end_of_file || reader.position >= file_size)
                load_done = true;
        }
        if (cut.line > display_line_limit)
            load_done = true;
    }
    line_count = static_cast<int16_t>(cut.line);
    *position = reader.position;
    return result;
}

// Takes the bytes read at the file offset into the reader's check, as far
// as it has not taken them before (a wrapped line's end is read again).
void check_bytes(DocumentBytes* reader, uint32_t offset, const unsigned char* bytes, size_t length) {
    if (!reader->check || offset + length <= reader->checked_to)
        return;
    size_t skip = offset < reader->checked_to ? reader->checked_to - offset : 0;
    utf8_check(reader->check, bytes + skip, length - skip);
    reader->checked_to = static_cast<uint32_t>(offset + length);
}

}  // namespace

int read_document_byte(DocumentBytes* reader) {
    if (reader->next == reader->length) {
        reader->length = dos_read(document_file, reinterpret_cast<char*>(reader->bytes), sizeof reader->bytes);
        reader->next = 0;
        check_bytes(reader, reader->position, reader->bytes, reader->length);
        if (reader->length == 0)
            return cut_end_of_file;
    }
    reader->position++;
    return reader->bytes[reader->next++];
}

// A character's bytes are made available in the window first: the rest of
// the window moves to its start and the file is read behind it until the
// character is whole (so a pipe is never waited on for bytes that no
// character needs).
CutCharacter read_document_character_in_full(DocumentBytes* reader, uint16_t charset, bool* broken) {
    size_t held = reader->length - reader->next;
    while (!reader->at_end &&
           (held == 0 || !text_character(charset, reader->bytes + reader->next, held, false).complete)) {
        memmove(reader->bytes, reader->bytes + reader->next, held);
        reader->next = 0;
        size_t got =
            dos_read(document_file, reinterpret_cast<char*>(reader->bytes + held), sizeof reader->bytes - held);
        check_bytes(reader, static_cast<uint32_t>(reader->position + held), reader->bytes + held, got);
        if (got == 0)
            reader->at_end = true;
        held += got;
        reader->length = held;
    }
    CutCharacter character = character_to_cut(charset, reader->bytes + reader->next, held, broken);
    reader->next += character.length;
    reader->position += character.length;
    return character;
}

// The bytes of the first screen are painted as each display line is
// complete. A document read undecided is cut as UTF-8 until a sequence
// proves it is not; then it is read again from the start in its fallback.
uint16_t load_document() {
    begin_index();
    uint16_t nothing_to_show = file_size == 0;
    bool named_markdown = !document_piped && markdown_name(document_name);
    uint16_t charset = charset_setting();
    Utf8Check check{};
    uint32_t indexed = 0;
    while (!nothing_to_show) {
        check = Utf8Check{};
        title_count = 0;
        long_line_count = 0;
        document_markdown = named_markdown;
        clear_heading_lines();
        IndexEnd end = read_into_index(charset, &check, &indexed);
        if (end == IndexEnd::executable)
            nothing_to_show = 1;
        if (end != IndexEnd::fell_back)
            break;
        charset = charset_fallback(charset);
        fseek(document_file, 0, SEEK_SET);
    }

    if (document_streamed && !nothing_to_show)
        nothing_to_show = end_piped_index(indexed);
    if (end_index(check, nothing_to_show))
        return 1;
    // A document that is too long is refused only once its first 9,999
    // display lines have been read.
    if (line_count > display_line_limit) {
        report_refusal(document_name, "more than 9,998 display lines");
        fatal_error("Can't Load: ");
    }
    fseek(document_file, line_offsets[23], SEEK_SET);
    if (title_count > 0 && !document_markdown)
        colon_titles = 1;
    return 0;
}

void format_line(uint16_t row, int32_t top) {
    format_indexed_line(row, top);
}

// Display line 0 is never a spaced title.
void build_spaced_titles() {
    auto length = [](int line) { return line_offsets[line + 1] - line_offsets[line]; };
    for (int i = 1; i < line_count - 5 && title_count < title_limit; i++) {
        if (length(i - 1) < 4 && length(i) > 4 && length(i + 1) < 3)
            title_index[title_count++] = static_cast<uint16_t>(i);
    }
}
