// Markdown documents: the name that says one, the heading lines that are
// its titles, and the rule that finds them line by line as CommonMark
// reads a document (ATX and setext headings; fenced and indented code
// blocks hold none).
#include "reader/markdown.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr size_t most_indent = 3;      // blanks before a heading or fence; four make code
constexpr size_t tab_columns = 4;      // a tab indents to the next multiple of four
constexpr size_t least_fence = 3;      // a fence is three "`" or "~" at least
constexpr int most_heading_level = 6;  // "######"

// The line without its line end.
size_t content_length(const char* line, size_t length) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        length--;
    return length;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The columns of the line's indent, and in *at where its text starts.
size_t indent_of(const char* line, size_t length, size_t* at) {
    size_t columns = 0;
    size_t i = 0;
    for (; i < length && blank(line[i]); i++)
        columns = line[i] == '\t' ? (columns / tab_columns + 1) * tab_columns : columns + 1;
    *at = i;
    return columns;
}

// How many times the character repeats from 'at'.
size_t run_of(const char* line, size_t length, size_t at, char c) {
    size_t i = at;
    while (i < length && line[i] == c)
        i++;
    return i - at;
}

// Whether nothing but blanks follows 'at'.
bool only_blanks_from(const char* line, size_t length, size_t at) {
    for (size_t i = at; i < length; i++)
        if (!blank(line[i]))
            return false;
    return true;
}

// Whether the text at 'at' starts a block quote, a list item or a
// thematic break: such a line is no paragraph text, so a line of "-" or
// "=" under it underlines nothing.
bool starts_other_block(const char* line, size_t length, size_t at) {
    if (at >= length)
        return false;
    char c = line[at];
    if (c == '>')
        return true;
    if ((c == '-' || c == '*' || c == '+') && (at + 1 >= length || blank(line[at + 1])))
        return true;
    size_t digits = 0;
    while (at + digits < length && digits < 10 && line[at + digits] >= '0' && line[at + digits] <= '9')
        digits++;
    if (digits > 0 && at + digits < length && (line[at + digits] == '.' || line[at + digits] == ')') &&
        (at + digits + 1 >= length || blank(line[at + digits + 1])))
        return true;
    if (c == '*' || c == '_' || c == '-') {
        size_t marks = 0;
        for (size_t i = at; i < length; i++) {
            if (line[i] == c)
                marks++;
            else if (!blank(line[i]))
                return false;
        }
        return marks >= 3;
    }
    return false;
}

}  // namespace

bool markdown_name(const char* name) {
    if (!name)
        return false;
    size_t length = strlen(name);
    constexpr const char* suffixes[] = {".md", ".markdown"};
    for (const char* suffix : suffixes) {
        size_t suffix_length = strlen(suffix);
        if (length > suffix_length && strcasecmp(name + length - suffix_length, suffix) == 0)
            return true;
    }
    return false;
}

bool atx_heading(const char* line, size_t length) {
    length = content_length(line, length);
    size_t at = 0;
    if (indent_of(line, length, &at) > most_indent)
        return false;
    size_t hashes = run_of(line, length, at, '#');
    return hashes >= 1 && hashes <= most_heading_level && (at + hashes == length || blank(line[at + hashes]));
}

bool is_heading_line(int32_t n) {
    return n >= 0 && n < max_lines && (heading_lines[n / 16] >> (n % 16) & 1) != 0;
}

void mark_heading_line(int32_t n, bool heading) {
    if (n < 0 || n >= max_lines)
        return;
    uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
    heading_lines[n / 16] = static_cast<uint16_t>(heading ? heading_lines[n / 16] | bit : heading_lines[n / 16] & ~bit);
}

void clear_heading_lines() {
    memset(heading_lines, 0, sizeof heading_lines);
}

// A line indented by four columns or more is code unless it goes on with a
// paragraph; a closing fence is the opening's character, at least as many
// times, and nothing after it.
uint16_t markdown_line(MarkdownRule* rule, const char* line, size_t length) {
    length = content_length(line, length);
    size_t at = 0;
    size_t indent = indent_of(line, length, &at);
    if (rule->in_fence) {
        if (indent <= most_indent && run_of(line, length, at, rule->fence_character) >= rule->fence_length &&
            only_blanks_from(line, length, at + run_of(line, length, at, rule->fence_character)))
            rule->in_fence = 0;
        rule->after_paragraph = 0;
        return 0;
    }
    if (at == length) {
        rule->after_paragraph = 0;
        return 0;
    }
    if (indent > most_indent)
        return 0;
    constexpr char fences[] = {'`', '~'};
    for (char fence : fences) {
        size_t run = run_of(line, length, at, fence);
        if (run >= least_fence && (fence == '~' || !memchr(line + at + run, '`', length - at - run))) {
            rule->in_fence = 1;
            rule->fence_character = fence;
            rule->fence_length = static_cast<uint16_t>(run);
            rule->after_paragraph = 0;
            return 0;
        }
    }
    if (atx_heading(line, length)) {
        rule->after_paragraph = 0;
        return markdown_heading;
    }
    if (rule->after_paragraph) {
        constexpr char underlines[] = {'=', '-'};
        for (char underline : underlines) {
            size_t run = run_of(line, length, at, underline);
            if (run >= 1 && only_blanks_from(line, length, at + run)) {
                rule->after_paragraph = 0;
                return markdown_underlined;
            }
        }
    }
    rule->after_paragraph = !starts_other_block(line, length, at);
    return 0;
}
