// Markdown documents: which documents are Markdown, and the rule that takes
// their title lines from their headings (reader/markdown.cpp). The full
// reader paints and lists those headings as its titles, the 2.2 edition as
// its highlight list's; every other line of a Markdown document is body
// text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/reader.h"

// ---- which documents are Markdown ----------------------------------------------------

extern uint16_t document_markdown;  // 1: the shown document's titles are its headings
// One bit per line (the full reader's stored lines, the 2.2 edition's
// display lines): set for a line of a heading, which is painted as a title.
extern uint16_t heading_lines[max_lines / 16];

// Whether a document's name says Markdown: it ends in ".md" or
// ".markdown", in any letter case.
bool markdown_name(const char* name);

// Whether a line (its bytes, its line end included or not) is an ATX
// heading: up to three blanks, one to six "#", then a blank, a tab or the
// line's end. A piped document whose first line is one is Markdown.
bool atx_heading(const char* line, size_t length);

// Whether line n is marked as a heading's line.
bool is_heading_line(int32_t n);

// Marks line n as a heading's line, or clears the mark.
void mark_heading_line(int32_t n, bool heading);

// Clears every mark, for a document loaded anew.
void clear_heading_lines();

// ---- the heading rule -------------------------------------------------------------------
// Headings are ATX headings ("# Title" to "###### Title") and setext
// headings (a line of text underlined by a line of "=" or "-"), never a
// line of a fenced code block (between two fences of at least three "`"
// or "~") or of an indented code block (four blanks or a tab, after a
// blank line). The rule reads the document's lines in order, each whole
// (or its first part, for a line longer than the reader keeps at once).

struct MarkdownRule {
    uint16_t in_fence;         // the lines are inside a fenced code block
    char fence_character;      // '`' or '~'
    uint16_t fence_length;     // the opening fence's length
    uint16_t after_paragraph;  // the line before is text of a paragraph (an indented line goes on with it)
};

// What a line is to the rule, as bits of markdown_line's result.
constexpr uint16_t markdown_heading = 1;     // the line is an ATX heading
constexpr uint16_t markdown_underlined = 2;  // the line underlines the one before: that one is a heading

// Takes the next line of the document into the rule.
uint16_t markdown_line(MarkdownRule* rule, const char* line, size_t length);
