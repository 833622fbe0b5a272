// The 2.2 edition's highlight list: the title menu over its colon titles
// (listed without their colons), a Markdown document's headings, or, in a
// document without either, the spaced titles, built when the list first
// opens. The titles' texts are read from
// the file once and kept for the run.
#include <cstring>

#include "features/features.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/markdown.h"
#include "reader/reader.h"

namespace {

const char* title_copy(int title) {
    return title_texts[title];
}

// Made once, also when there are no titles, so a document without any
// never builds them again. A Markdown document's titles are its headings,
// listed as the file holds them; it has no spaced titles.
void make_title_texts() {
    if (title_count == 0 && !document_markdown)
        build_spaced_titles();
    for (int i = 0; i < title_count; i++) {
        format_line(0, title_index[i]);
        if (colon_titles)
            line_buffer[0] = ' ';
        title_texts[i] = strdup(line_buffer);
        if (!title_texts[i])
            fatal_error("Out Of Memory");
    }
    titles_ready = 1;
}

}  // namespace

void highlight_menu() {
    if (!titles_ready)
        make_title_texts();
    run_title_menu({"Highlight Lines", 0x70, "Arrows,Home,End,Mouse scroll list;ENTER/LButton=GoTo;ESC/RButton=Quit", 6,
                    75, 0, title_copy, 0x0F, 0x70});
}
