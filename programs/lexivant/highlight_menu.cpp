// The full reader's highlight menu: the title lines as they are stored,
// under "Highlight Menu" in its colour scheme, the selected title in the
// highlight colour and its number on the top frame.
#include "features/features.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

const char* stored_title(int title) {
    return line_table[title_index[title]];
}

}  // namespace

void highlight_menu() {
    TitleMenuLook look = {"Highlight Menu",
                          text_body_colour,
                          "Choose with up/dn & press ENTER  (OR) select with mouse (OR) ESCAPE",
                          3,
                          76,
                          1,
                          stored_title,
                          highlight_colour,
                          text_body_colour};
    run_title_menu(look);
}
