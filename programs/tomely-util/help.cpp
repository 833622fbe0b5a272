// The 1.4 edition's help box: the keys in brief, the document's display
// line count on the bottom edge and the time of day beside it, kept
// current, until a key or a click closes it. It saves nothing: the viewer
// repaints the page after it.
#include "features/features.h"
#include "input/input.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

// A text of the box: its row, the columns it is written over (the end
// exclusive) and the text. Row 12 is written only with a mouse.
struct HelpRow {
    uint16_t row, first, end;
    const char* text;
};

// Written as they stand: the comma that ends row 10 falls outside its
// columns and is not shown.
constexpr HelpRow help_rows[] = {
    {6, 24, 56, "Reads Files up to 10,000 lines."},
    {7, 24, 56, "Use PageUp,Down,Up,Down Arrows,"},
    {8, 25, 53, "Home,End Keys & Esc."},
    {9, 24, 56, "Works Best with FastOpen, Cache."},
    {10, 24, 51, "F2=Shell;F3=ExtDir,F4=Print,"},
    {11, 25, 41, "F=Find;F6=Hue."},
};
constexpr HelpRow mouse_row = {12, 24, 58, "MouseMove@RHSide;MouseMenu@LwrLHS"};

void put_row(const HelpRow& text) {
    put_copy(text.first, text.end, text.row, text.text, 0x70, 0);
}

}  // namespace

void help_box() {
    mouse_menu_armed = 0;
    left_click = 0;
    draw_box(5, 9, 18, 62, "\xC4 TOMELY ASCII READER", 0);
    for (const HelpRow& text : help_rows)
        put_row(text);
    if (mouse_present)
        put_row(mouse_row);
    format_line_number(line_count);
    put_copy(22, 28, 14, count_text, frame_colour, 0);
    put_copy(28, 34, 14, " Lines", frame_colour, 0);
    wait_on_text_screen(54, 14, 0x1F, 1);
    mouse_menu_shown = 0;
    mouse_menu_armed = 1;
}
