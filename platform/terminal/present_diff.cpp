// The presenter's finding of what changed: the frame that video memory
// and the mouse pointer make, and how it differs from what the terminal
// shows (term_shown): the rows that match, the scroll that gives the most
// of the frame, the commonest blank, the cells of a row that changed and
// where a row's changes may go as one erase. Nothing here writes a byte.
#include <algorithm>
#include <cstring>

#include "platform/common/mouse_driver.h"
#include "platform/common/video_adapter.h"
#include "platform/terminal/present.h"
#include "platform/terminal/terminal.h"

namespace {

// Whether a blank in the attribute looks like a cell that an erase fills
// (the current background, no underline or reverse).
bool erasable_blank(uint16_t cell) {
    if ((cell & 0xFF) != ' ' || !term_erase_fills_background)
        return false;
    if (term_colour_adapter)
        return true;
    int style = term_style_of(static_cast<uint8_t>(cell >> 8));
    return !(style & (mono_underline | mono_reverse));
}

// About the bytes a row of the frame takes to draw: its cells up to the
// blanks that end it (which go as one erase) and a move to it.
int row_weight(const uint16_t* frame, int row) {
    const uint16_t* cells = frame + row * screen_columns;
    int length = screen_columns;
    while (length > 1 && cells[length - 2] == cells[screen_columns - 1])
        length--;
    // A blank row is a move and an erase.
    if (length == 1 && erasable_blank(cells[0]))
        return 4;
    return length + 6;
}

// About the bytes that the shown rows save when they are moved up by shift
// lines (down for a negative shift): the weight of every page row of the
// frame that they give.
int bytes_saved_after(const uint16_t* frame, const int* weights, int shift) {
    int saved = 0;
    for (int row = 0; row < scroll_rows; row++) {
        int from = row + shift;
        if (from >= 0 && from < scroll_rows && term_row_matches(frame, row, from))
            saved += weights[row];
    }
    return saved;
}

}  // namespace

// A cell as it looks: 00h and FFh become blanks, which they look like, so
// that a row differing only in them matches (the loader leaves 00h where
// the viewer writes blanks).
uint16_t term_visible_cell(uint16_t cell) {
    uint8_t character = static_cast<uint8_t>(cell);
    if (character == 0x00 || character == 0xFF)
        return static_cast<uint16_t>((cell & 0xFF00) | ' ');
    return cell;
}

// Video memory as it looks, with the mouse pointer drawn over the cell
// under it.
void term_compose(uint16_t* frame) {
    for (int cell = 0; cell < screen_cells; cell++)
        frame[cell] = term_visible_cell(video_adapter.cells[cell]);
    if (mouse_driver_pointer_visible()) {
        int cell = mouse_driver_pointer_cell();
        uint16_t under = (video_adapter.cells[cell] & mouse_driver.screen_mask) ^ mouse_driver.pointer_mask;
        frame[cell] = term_visible_cell(static_cast<uint16_t>(under));
    }
}

// Whether row a of one screen equals row b of another (a stale row of the
// shown copy equals nothing).
bool term_row_matches(const uint16_t* frame, int a, int b) {
    return !term_shown.row_stale[b] &&
           memcmp(frame + a * screen_columns, term_shown.cells + b * screen_columns, screen_columns * 2) == 0;
}

// Whether any shown cell of the rows and columns differs from the frame.
bool term_frame_differs(const uint16_t* frame, int rows, int columns) {
    for (int row = 0; row < rows; row++) {
        if (term_shown.row_stale[row])
            return true;
        if (memcmp(frame + row * screen_columns, term_shown.cells + row * screen_columns, columns * 2) != 0)
            return true;
    }
    return false;
}

// The lines by which to scroll the page rows so that the shown rows give the
// most of the frame (up for a positive count, down for a negative one), the
// scroll's own bytes counted; 0 when no scroll saves anything.
int term_best_scroll(const uint16_t* frame) {
    int weights[scroll_rows];
    for (int row = 0; row < scroll_rows; row++)
        weights[row] = row_weight(frame, row);
    int best_shift = 0;
    int best_saved = bytes_saved_after(frame, weights, 0);
    int all = 0;
    for (int weight : weights)
        all += weight;
    if (best_saved == all)
        return 0;
    int scroll_bytes = term_shown.scroll_region_set ? 4 : 12;
    for (int shift = 1; shift < scroll_rows; shift++) {
        for (int sign = 1; sign >= -1; sign -= 2) {
            int saved = bytes_saved_after(frame, weights, shift * sign) - scroll_bytes;
            if (saved > best_saved) {
                best_saved = saved;
                best_shift = shift * sign;
            }
        }
    }
    return best_shift;
}

// The commonest blank that an erase can fill among rows first..end-1 of the
// frame, or 0 when none of their cells is one.
uint16_t term_commonest_blank(const uint16_t* frame, int first, int end) {
    // The blanks, counted by kind (a few kinds at most).
    uint16_t kinds[16];
    int counts[16];
    int kind_count = 0;
    for (int cell = first * screen_columns; cell < end * screen_columns; cell++) {
        if (!erasable_blank(frame[cell]))
            continue;
        int kind = 0;
        while (kind < kind_count && kinds[kind] != frame[cell])
            kind++;
        if (kind == kind_count) {
            if (kind_count == 16)
                continue;
            kinds[kind_count] = frame[cell];
            counts[kind_count++] = 0;
        }
        counts[kind]++;
    }
    uint16_t commonest = 0;
    int most = 0;
    for (int kind = 0; kind < kind_count; kind++) {
        if (counts[kind] > most) {
            commonest = kinds[kind];
            most = counts[kind];
        }
    }
    return commonest;
}

// The column from which a row's changes go as one erase to the end of the
// line, or `columns` for none: the cells from there are one blank repeated
// to the terminal's edge, and more than a few of them changed (an erase
// costs three bytes). Erased cells keep no foreground colour, which only
// the cursor would show: the cursor's row is never erased. *tail is where
// the run of blanks starts.
int term_erase_column(const RowChange& change, int columns, int* tail) {
    const uint16_t* want = change.want;
    *tail = columns;
    if (columns == terminal_columns && change.loose && erasable_blank(want[columns - 1])) {
        *tail = columns - 1;
        while (*tail > 0 && term_look_alike(want[*tail - 1], want[columns - 1]))
            (*tail)--;
    }
    int first_tail_change = columns;
    int tail_changes = 0;
    for (int column = *tail; column < columns; column++) {
        if (term_cell_changed(change, column)) {
            first_tail_change = std::min(first_tail_change, column);
            tail_changes++;
        }
    }
    return tail_changes > 3 ? first_tail_change : columns;
}

// A blank that looks as the terminal shows it is no change off the
// cursor's row, which then counts as erased.
bool term_cell_changed(const RowChange& change, int column) {
    if (change.stale || change.want[column] == change.have[column])
        return change.stale;
    if (change.loose && term_look_alike(change.want[column], change.have[column])) {
        term_shown.row_erased[change.row] = true;
        return false;
    }
    return true;
}
