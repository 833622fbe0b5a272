// The bundled manual, docs/LEXIVANT.TXT, as the full reader shows it: plain
// ASCII lines that each fit one stored line, numbered sections that are all
// title lines and references to sections that exist, and a highlight title
// menu that lists the manual's titles in order, as many as the file has.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"
#include "tests/lexivant/menu_reading.h"

namespace {

using namespace lexivant;

constexpr size_t stored_line_limit = 127;  // bytes the loader keeps of one line, line end included
constexpr int window_rows = 21;            // titles the menu shows at a time, on rows 1-21
constexpr size_t title_width = 73;         // columns 3-75 of a menu row

// The manual's bytes, read from the source tree.
std::string manual_bytes() {
    std::ifstream in(SOURCE_DIR "/docs/LEXIVANT.TXT", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The manual's lines, each with the line end it has in the file.
std::vector<std::string> manual_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

// A line without its line end.
std::string text_of(const std::string& line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
        end--;
    return line.substr(0, end);
}

// The title lines in document order: those whose first byte is 21h-7Fh,
// which are the lines the highlight title menu lists.
std::vector<std::string> manual_titles(const std::vector<std::string>& lines) {
    std::vector<std::string> titles;
    for (const std::string& line : lines) {
        unsigned char first = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        if (first > 0x20 && first < 0x80)
            titles.push_back(text_of(line));
    }
    return titles;
}

// A title as a menu row shows it: its first 73 characters, without the
// blanks at the end.
std::string as_shown(const std::string& title) {
    std::string shown = title.substr(0, title_width);
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

// The section number ("12" or "12.7") that starts at pos of the text, and
// where it ends; empty when no digit is there. A dot that no digit follows
// (the end of a sentence, or of "12. Chapter") is not part of it.
std::string section_number(const std::string& text, size_t pos, size_t* end) {
    size_t p = pos;
    while (p < text.size() && isdigit(static_cast<unsigned char>(text[p])))
        p++;
    if (p == pos)
        return "";
    if (p + 1 < text.size() && text[p] == '.' && isdigit(static_cast<unsigned char>(text[p + 1]))) {
        p++;
        while (p < text.size() && isdigit(static_cast<unsigned char>(text[p])))
            p++;
    }
    *end = p;
    return text.substr(pos, p - pos);
}

TEST(ManualFile, PlainAsciiLinesThatFitOneStoredLine) {
    std::string bytes = manual_bytes();
    ASSERT_FALSE(bytes.empty()) << "docs/LEXIVANT.TXT cannot be read";
    EXPECT_EQ(bytes.back(), '\n') << "the last line has a line end";
    std::vector<std::string> lines = manual_lines(bytes);
    // One kind of line end throughout: CR LF or LF.
    bool crlf = lines[0].size() >= 2 && lines[0][lines[0].size() - 2] == '\r';
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string& line = lines[n];
        std::string where = "line " + std::to_string(n + 1) + ": " + text_of(line);
        EXPECT_LE(line.size(), stored_line_limit) << where;
        std::string text = text_of(line);
        EXPECT_EQ(line.substr(text.size()), crlf ? "\r\n" : "\n") << where;
        for (char c : text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << where << " holds byte " << static_cast<int>(c & 0xFF);
    }
}

TEST(ManualFile, NumberedSectionsAreTitlesAndReferencesExist) {
    std::vector<std::string> lines = manual_lines(manual_bytes());
    // The numbered titles ("9. Chapter", "9.1 Section") run 1, 1.1, 1.2,
    // ..., 2, 2.1, ... without a gap: a section whose heading is not at the
    // left margin leaves one.
    std::set<std::string> sections;
    int chapter = 0, section = 0;
    for (const std::string& title : manual_titles(lines)) {
        size_t end = 0;
        std::string number = section_number(title, 0, &end);
        if (number.empty() || end >= title.size())
            continue;
        size_t dot = number.find('.');
        if (dot == std::string::npos && title.compare(end, 2, ". ") == 0) {
            EXPECT_EQ(std::stoi(number), chapter + 1) << title;
            chapter = std::stoi(number);
            section = 0;
        } else if (dot != std::string::npos && title[end] == ' ') {
            EXPECT_EQ(std::stoi(number), chapter) << title;
            EXPECT_EQ(std::stoi(number.substr(dot + 1)), section + 1) << title;
            section = std::stoi(number.substr(dot + 1));
        } else {
            continue;
        }
        sections.insert(number);
    }
    EXPECT_GE(chapter, 10) << "the guide's chapters are numbered titles";

    // Every "section N", "sections N and M", "sections N to M" names one,
    // also where the reference runs over a line end.
    std::string text;
    for (const std::string& line : lines) {
        std::string body = text_of(line);
        size_t first = body.find_first_not_of(' ');
        if (first != std::string::npos)
            text += body.substr(first) + " ";
    }
    int references = 0;
    for (size_t at = text.find("section"); at != std::string::npos; at = text.find("section", at + 1)) {
        size_t pos = at + 7;
        if (pos < text.size() && text[pos] == 's')
            pos++;
        if (pos >= text.size() || text[pos] != ' ')
            continue;
        for (;;) {
            size_t end = 0;
            std::string number = section_number(text, pos + 1, &end);
            if (number.empty())
                break;
            references++;
            EXPECT_TRUE(sections.count(number)) << "\"" << text.substr(at, end - at) << "\" names no section";
            if (text.compare(end, 5, " and ") == 0)
                pos = end + 4;
            else if (text.compare(end, 4, " to ") == 0)
                pos = end + 3;
            else
                break;
        }
    }
    EXPECT_GT(references, 0);
}

TEST(Manual, HighlightMenuListsItsTitlesInOrder) {
    std::vector<std::string> titles = manual_titles(manual_lines(manual_bytes()));
    ASSERT_GT(titles.size(), static_cast<size_t>(window_rows)) << "the guide fills the menu's window";

    // Started without a document, as in the directory it is shipped in.
    Scene scene = Scene("lexivant").file("LEXIVANT.TXT", manual_bytes());
    scene.key(ext(scan_f10)).snap("opened").key(ext(scan_end)).snap("at the end").esc().esc();
    auto result = run(scene);
    EXPECT_EQ(result.end, "exit 0");

    // The first opening shows the first titles in order, the first selected.
    const Screen& opened = result.at("opened");
    ASSERT_TRUE(menu_open(opened)) << opened.picture();
    for (int row = 1; row <= window_rows; row++)
        EXPECT_EQ(window_title(opened, row), as_shown(titles[row - 1])) << "row " << row << "\n" << opened.picture();
    EXPECT_EQ(highlighted_rows(opened), std::vector<int>{1});
    EXPECT_EQ(shown_number(opened), "0");

    // End selects the last title: its number, counted from 0, is the number
    // of title lines less one, and the window ends with the last titles.
    const Screen& last = result.at("at the end");
    EXPECT_EQ(shown_number(last), std::to_string(titles.size() - 1)) << last.picture();
    std::vector<int> selected = highlighted_rows(last);
    ASSERT_EQ(selected.size(), 1u) << last.picture();
    EXPECT_EQ(window_title(last, selected[0]), as_shown(titles.back()));
    for (int row = selected[0], n = static_cast<int>(titles.size()) - 1; row >= 1; row--, n--)
        EXPECT_EQ(window_title(last, row), as_shown(titles[n])) << "row " << row << "\n" << last.picture();
    for (int row = selected[0] + 1; row <= window_rows; row++)
        EXPECT_EQ(window_title(last, row), "") << "row " << row << " after the last title";
}

}  // namespace
