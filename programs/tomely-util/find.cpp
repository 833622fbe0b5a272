// The 1.4 edition's Find: a 12-character field on row 24 that is typed
// into through DOS standard output, then the search passes from the top of
// the document, each match shown on row 0 and marked, until Esc, the last
// display line or no further match. The search reads the file from the
// index on as one stream of bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t field_attribute = 0x0F;
constexpr int max_find_text = 80;  // the longest text a search takes

// A letter in lower case; every other byte as it is.
uint8_t fold(uint8_t c) {
    return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// The edit loop, one key per pass, until Enter (or a left click that the
// pass saw) or Esc. The field lives in the screen cells: a character is
// shown by writing it to standard output at the cursor, and it overwrites
// what was there. Pasted text is typed into it while it is open. Returns
// the cursor's position in the field when Enter ended the loop, -1 for Esc.
int edit_field(uint16_t column, uint16_t row, uint16_t width, uint16_t position, bool offered) {
    accept_pasted_text(1);
    for (;;) {
        left_click = 0;
        mouse_menu_shown = 0;
        refresh_clock = 1;
        wait_event();
        uint8_t key = !key_waiting && left_click ? key_enter : read_key_byte();
        if (key == key_extended) {
            uint8_t scan = read_key_byte();
            if (scan == scan_right && position < width)
                position++;
            else if (scan == scan_left && position > 0)
                position--;
            else if (scan == scan_home)
                position = 0;
            else if (scan == scan_end)
                position = find_length;
            set_cursor(static_cast<uint16_t>(column + position), row);
            offered = false;
        } else if (key >= 0x21) {
            // A printable character, a PC character typed on a UTF-8
            // terminal (an e acute, 82h) among them; the blank cannot be typed.
            if (offered) {
                position = 0;
                offered = false;
                put_copy(column, static_cast<uint16_t>(column + width), row, " ", field_attribute, 0);
                set_cursor(column, row);
            }
            if (position < width) {
                char character = static_cast<char>(key);
                dos_write_stdout(&character, 1);
                position++;
            }
        } else if (key == key_backspace && position > 0) {
            offered = false;
            dos_write_stdout("\b \b", 3);
            position--;
        } else if (key == key_enter) {
            accept_pasted_text(0);
            return position;
        } else if (key == key_escape) {
            accept_pasted_text(0);
            return -1;
        }
    }
}

// The next match after the last one shown, from the line after it (from
// the top at first): the display line to show at the top, -1 for none.
int32_t next_match(SearchPass* pass) {
    uint16_t found = search_open_document(pass->start);
    if (found > line_count)
        return -1;
    pass->start = found;
    return found - 1;
}

// Any key (or a click) asks for the next match, Esc ends the search; a
// match on the last display line ends it at once. A click keeps the last
// key read.
uint16_t answer(SearchPass* pass) {
    if (pass->start >= line_count)
        return 0;
    uint16_t extended = 0;
    return await_answer(pass, 0, &extended) != key_escape;
}

}  // namespace

// Every Find starts at the top of the document, whatever page is shown.
// No message when nothing (more) is found: the status text comes back on
// row 24 and the page stays where it was.
void find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* previous) {
    put_copy(0, 32, row, "Find:             ", field_attribute, 0xB0);
    uint16_t position = 0;
    bool offered = false;
    if (find_length > 0 && previous && previous[0]) {
        put_copy(column, static_cast<uint16_t>(column + width), row, previous, field_attribute, 0);
        position = find_length;
        offered = true;
    }
    show_cursor();
    set_cursor(static_cast<uint16_t>(column + position), row);

    int entered = edit_field(column, row, width, position, offered);
    hide_cursor();
    if (entered > 0) {
        // The text is what the field shows left of the cursor, blanks that
        // the cursor was moved over included.
        char text[max_find_text + 1];
        uint16_t length = static_cast<uint16_t>(entered < max_find_text ? entered : max_find_text);
        read_field_text(column, row, length, text);
        SearchPass pass{};
        run_search_passes(text, length, static_cast<uint16_t>(column + width), &pass, next_match, answer);
        // A search that showed a match leaves the page as its last step
        // painted it, the mark included: the step that called Find paints
        // no page row.
        if (pass.start > 0)
            repaint_from = repaint_status_only;
    } else if (entered == 0) {
        find_length = 0;
    }
    put_text(0, 34, row, status_text, frame_colour, 0);
    find_column = 0;
}

// The text as the screen shows it (PC codes, in a UTF-8 document too),
// letters in small letters, searched for from the start line.
uint16_t search_open_document(int32_t start_line) {
    size_t length = find_text ? strlen(find_text) : 0;
    if (length > static_cast<size_t>(max_find_text))
        length = max_find_text;
    char text[max_find_text + 1];
    memcpy(text, find_text, length);
    for (size_t i = 0; i < length; i++)
        text[i] = static_cast<char>(fold(static_cast<uint8_t>(text[i])));
    return search_index(start_line, text, length);
}
