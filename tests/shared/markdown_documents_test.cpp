// Markdown documents in the full reader and the 2.2 edition, as scenes: a
// document named .md (or piped, starting with a heading) takes its titles
// from its headings, painted in the title colour as the file holds them
// and listed by F10; paragraphs, code blocks and "#hashtag" are body text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/pc_keys.h"
#include "tests/harness/harness.h"

namespace {

const std::string readme =
    "# Project\n"                 // 0
    "\n"                          // 1
    "Some paragraph text that\n"  // 2
    "goes on here.\n"             // 3
    "\n"                          // 4
    "Setext Section\n"            // 5
    "--------------\n"            // 6
    "\n"                          // 7
    "```sh\n"                     // 8
    "# not a heading\n"           // 9
    "```\n"                       // 10
    "\n"                          // 11
    "    # indented code\n"       // 12
    "\n"                          // 13
    "## Usage\n"                  // 14
    "Text.\n"                     // 15
    "#hashtag\n"                  // 16
    "### Last";                   // 17

const std::vector<int> heading_rows = {0, 5, 14, 17};
const std::vector<std::string> listed_headings = {"# Project", "Setext Section", "## Usage", "### Last"};

struct ProgramLook {
    const char* program;
    int title;  // the attribute of a title row
    int body;
    const char* list_title;  // on the list box's top frame
};

constexpr ProgramLook looks[] = {{"lexivant", 0x30, 0x70, "Highlight Menu"},
                                 {"lexivant-util", 0x30, 0x70, "Highlight Lines"}};

// The titles the list's window shows (rows 1-21, columns 3-75).
std::vector<std::string> listed(const Screen& screen) {
    std::vector<std::string> titles;
    for (int row = 1; row <= 21; row++) {
        std::string text = trimmed(screen, row, 3, 76);
        if (!text.empty())
            titles.push_back(text);
    }
    return titles;
}

void expect_headings_painted(const Screen& page, const ProgramLook& look) {
    for (int row = 0; row < 18; row++) {
        bool heading = std::find(heading_rows.begin(), heading_rows.end(), row) != heading_rows.end();
        EXPECT_EQ(page.attr(2, row), heading ? look.title : look.body) << "row " << row << "\n" << page.picture();
    }
    EXPECT_EQ(page.shown(0, 1), "# Project") << "a heading shows as the file holds it";
}

TEST(MarkdownDocuments, HeadingsAreTheTitlesPaintedAndListed) {
    for (const ProgramLook& look : looks) {
        for (bool piped : {false, true}) {
            SCOPED_TRACE(std::string(look.program) + (piped ? ", piped" : ", README.md"));
            Scene scene(look.program);
            if (piped)
                scene.piped(readme);
            else
                scene.file("README.md", readme).arg("README.md");
            scene.snap("loaded").key(ext(scan_down)).key(ext(scan_up)).snap("repainted");
            scene.key(ext(scan_f10)).snap("list").esc().esc();
            SceneResult result = run(scene);
            expect_headings_painted(result.at("loaded"), look);
            expect_headings_painted(result.at("repainted"), look);
            const Screen& list = result.at("list");
            EXPECT_EQ(list.text(0, 2, 2 + static_cast<int>(strlen(look.list_title))), look.list_title);
            EXPECT_EQ(listed(list), listed_headings) << list.picture();
        }
    }
}

TEST(MarkdownDocuments, OnlyTheNameOrAFirstHeadingSaysMarkdown) {
    // The same text named .TXT is PC text's: every line at the left margin
    // is a title. A piped document that starts with text is not Markdown.
    struct {
        const char* name;
        bool piped;
        std::string document;
        bool markdown;
    } cases[] = {
        {"DOC.TXT", false, readme, false},
        {"notes.MARKDOWN", false, readme, true},
        {"", true, "Text first\n# Heading\nparagraph\n", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Scene scene("lexivant");
        if (test.piped)
            scene.piped(test.document);
        else
            scene.file(test.name, test.document).arg(test.name);
        SceneResult result = run(scene.snap("loaded").esc());
        const Screen& page = result.at("loaded");
        EXPECT_EQ(page.attr(2, 2), test.markdown ? 0x70 : 0x30) << "a paragraph line at the margin";
    }
}

TEST(MarkdownDocuments, DollarTurnsColouringOff) {
    SceneResult result = run(Scene("lexivant")
                                 .file("README.md", readme)
                                 .arg("README.md")
                                 .arg("$")
                                 .snap("loaded")
                                 .key(ext(scan_f10))
                                 .snap("list")
                                 .esc()
                                 .esc());
    for (int row = 0; row < 18; row++)
        EXPECT_EQ(result.at("loaded").attr(2, row), 0x70) << "row " << row;
    EXPECT_NE(result.at("list").text(0, 2, 16), "Highlight Menu") << "no title: the menu leaves at once";
}

}  // namespace
