// The Markdown heading rule as a pure step over tables of documents: which
// lines are headings (ATX and setext), and which are not (code blocks,
// paragraphs, a "#" without a blank); and which names say Markdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/markdown.h"

namespace {

// The lines of a document that the rule takes for headings, in order: an
// ATX heading's line, and the text line a setext underline is under.
std::vector<int> headings_of(const std::string& document) {
    std::vector<int> headings;
    // One state serves the whole document, because a line's meaning depends on those before it: an
    // open fence hides a "#", and "---" underlines only when text stands right above it. A fresh
    // state for each line would lose both.
    MarkdownRule rule{};
    int line = 0;
    for (size_t at = 0; at < document.size(); line++) {
        size_t end = document.find('\n', at);
        // The piece handed on includes its line feed; a last line without one ends at the
        // document's size. "text\n\n## Last" is cut into bytes 0-5, 5-6 and 6-13.
        end = end == std::string::npos ? document.size() : end + 1;
        uint16_t judged = markdown_line(&rule, document.data() + at, end - at);
        if (judged & markdown_underlined)
            headings.push_back(line - 1);
        if (judged & markdown_heading)
            headings.push_back(line);
        at = end;
    }
    return headings;
}

TEST(MarkdownRule, HeadingsOfDocuments) {
    struct {
        const char* name;
        std::string document;
        std::vector<int> headings;
    } cases[] = {
        {"ATX headings of every level, paragraphs between", "# One\nText here.\n## Two\n###### Six\nmore\n", {0, 2, 3}},
        {"seven #s are no heading", "####### seven\n", {}},
        {"a # without a blank is no heading", "#hashtag\n#\n", {1}},
        {"up to three blanks before the #", "   # three\n    # four is code\n", {0}},
        {"a tab after the #s", "#\ttab\n", {0}},
        {"setext headings under text", "Title\n=====\n\nSection\n---\nbody\n", {0, 3}},
        {"a line of - after a blank is a rule, no underline", "text\n\n---\n", {}},
        {"an underline of one character", "Title\n=\n", {0}},
        {"an underline with blanks inside is none", "Title\n= =\n", {}},
        {"a list item is no heading's text", "- item\n---\n", {}},
        {"a quote is no heading's text", "> quoted\n===\n", {}},
        {"a fenced code block hides its #s", "# Real\n```sh\n# comment\n```\n# After\n", {0, 4}},
        {"a tilde fence, closed by a longer one", "~~~\n# no\n~~~~\n# yes\n", {3}},
        {"a fence of backticks is not closed by tildes", "```\n~~~\n# no\n```\n# yes\n", {4}},
        {"an indented code block after a blank line", "Text.\n\n    # not a heading\n    ---\n# Heading\n", {4}},
        {"an indented line goes on with a paragraph", "Text\n    more text\n===\n", {1}},
        {"CR LF line ends", "# One\r\nTwo\r\n---\r\n", {0, 1}},
        {"a heading as the document's last line, without a line end", "text\n\n## Last", {2}},
        {"text right under a heading is no setext heading's text", "# One\n---\n", {0}},
    };
    // Whole lists are compared, so a missed heading, an extra one or a wrong order fails the case.
    for (const auto& test : cases)
        EXPECT_EQ(headings_of(test.document), test.headings) << test.name;
}

// The ending counts in either case, but it must come last and have a name before it, so ".md"
// alone is refused.
TEST(MarkdownRule, NamesAndFirstLines) {
    struct {
        const char* name;
        bool markdown;
    } names[] = {{"README.md", true},  {"notes.MD", true},  {"CHANGELOG.Markdown", true},
                 {"x.markdown", true}, {"README", false},   {"md", false},
                 {".md", false},       {"file.mdx", false}, {"README.md.txt", false}};
    for (const auto& test : names)
        EXPECT_EQ(markdown_name(test.name), test.markdown) << test.name;

    // Here each line is judged alone, with no state from earlier lines, so four blanks before the
    // "#" are enough to refuse it.
    struct {
        std::string line;
        bool heading;
    } lines[] = {{"# Title\n", true}, {"### x", true},   {"#\n", true},
                 {"#nope\n", false},  {"text\n", false}, {"    # code\n", false}};
    for (const auto& test : lines)
        EXPECT_EQ(atx_heading(test.line.data(), test.line.size()), test.heading) << test.line;
}

}  // namespace
