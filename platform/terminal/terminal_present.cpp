// The presenter: video memory and the mouse pointer brought to the terminal.
// It keeps a copy of what the terminal shows (term_shown) and sends only
// the differences (cursor moves where needed, SGR on attribute changes, a
// region scroll when the text moved by whole lines), all in one write().
//
// The presenter is in three files by its parts: writing the bytes
// (present_output.cpp), finding what changed with no byte written
// (present_diff.cpp), and here the presentations that join them: when a
// presentation is made, the rows drawn, the scrolls made, and the ways of
// presenting a frame tried against each other.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal/present.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_sequences.h"

namespace {

// Brings one row of the terminal up to date with the frame. Cells that
// changed are sent; a short run of unchanged cells between them is sent
// again when that is cheaper than moving over it (it is when it takes fewer
// bytes than the move and needs no change of style); the blanks that end a
// row go as one erase. cursor_row is the row of the shown cursor, -1 for
// none.
void draw_row(const uint16_t* want, int row, int columns, int cursor_row) {
    const uint16_t* have = term_shown.cells + row * screen_columns;
    bool stale = term_shown.row_stale[row];
    bool loose = row != cursor_row;
    if (stale)
        term_shown.row_erased[row] = false;
    RowChange change = {want, have, row, stale, loose};
    int tail = columns;
    int end = term_erase_column(change, columns, &tail);

    for (int column = 0; column < end; column++) {
        if (!term_cell_changed(change, column))
            continue;
        // Send the unchanged cells since the cursor again when that is
        // cheaper than a move over them; or from the row's start after a
        // carriage return, when the cursor is past the cell.
        if (term_shown.cursor_row == row && term_shown.cursor_column != column) {
            int from =
                term_shown.cursor_column >= 0 && term_shown.cursor_column < column ? term_shown.cursor_column : 0;
            int gap_bytes = from < term_shown.cursor_column || term_shown.cursor_column < 0 ? 1 : 0;
            bool same_style = true;
            for (int c = from; c < column; c++) {
                gap_bytes += term_glyph_bytes(static_cast<uint8_t>(want[c]));
                same_style = same_style && (term_style_of(static_cast<uint8_t>(want[c] >> 8)) == term_shown.style ||
                                            (loose && term_blank_fits_shown_style(want[c])));
            }
            if (same_style && gap_bytes < term_column_move(term_shown.cursor_column, column, false))
                for (int c = from; c < column; c++)
                    term_put_cell(row, c, want[c], loose);
        }
        term_put_cell(row, column, want[column], loose);
        column += term_repeat_run(change, column, end);
    }
    if (end < columns) {
        // Erase from the cursor when it is already in the run, else from
        // the first changed blank.
        int from = end;
        if (term_shown.cursor_row == row && term_shown.cursor_column >= tail && term_shown.cursor_column <= end)
            from = term_shown.cursor_column;
        term_move_to(row, from);
        if (!term_blank_fits_shown_style(want[columns - 1]))
            term_set_style(static_cast<uint8_t>(want[columns - 1] >> 8));
        term_append_text(seq_erase_to_line_end);
        term_shown.row_erased[row] = true;
    }
}

// Clears the terminal for a full repaint. Where erasing fills with the
// background and the terminal is the screen's size, the clear is made in
// the style of the commonest blank of the frame, and those blanks need not
// be drawn; otherwise every row is drawn.
void clear_for_repaint(const uint16_t* frame, bool small) {
    uint16_t fill = 0;
    if (!small && terminal_rows == screen_rows && terminal_columns == screen_columns)
        fill = term_commonest_blank(frame, 0, screen_rows);
    // An unknown style is set with a full reset first.
    term_shown.style = -1;
    if (fill)
        term_set_style(static_cast<uint8_t>(fill >> 8));
    else
        term_append_text(seq_attributes_reset);
    // The scroll region is set at the first scroll, which needs it: a
    // document that is only read a page at a time never pays for it.
    term_append_text(seq_home);
    term_append_text(seq_clear_screen);
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
    term_take_rows_as_erased(0, screen_rows, fill);
}

// Before a scroll: the shown cell left of the cursor (the pointer, drawn
// last, say), where the scroll would carry it to a row that wants another
// cell there, is sent now with a backspace, rather than after the scroll
// with a move to it.
void fix_cell_before_scroll(const uint16_t* frame, int shift) {
    int row = term_shown.cursor_row;
    int column = term_shown.cursor_column - 1;
    if (row < 0 || row >= scroll_rows || column < 0 || term_shown.row_stale[row])
        return;
    int to = row - shift;
    if (to < 0 || to >= scroll_rows)
        return;
    uint16_t want = frame[to * screen_columns + column];
    uint16_t& shown = term_shown.cells[row * screen_columns + column];
    if (want == shown)
        return;
    term_put_cell(row, column, want);
    shown = want;
}

// Whether a scroll by one line may go as a line feed at the bottom margin
// (shift 1) or a reverse index at the top one (shift -1): the new line has
// a cell other than the fill, whose column is *column, and is the first row
// drawn after the scroll (the other page rows then match the frame, but
// for the pointer's cell, which is drawn last).
bool margin_scroll_column(const uint16_t* frame, int shift, uint16_t fill, int* column) {
    int edge = shift > 0 ? scroll_rows - 1 : 0;
    const uint16_t* cells = frame + edge * screen_columns;
    *column = 0;
    while (*column < screen_columns && cells[*column] == fill)
        (*column)++;
    if (*column == screen_columns)
        return false;
    if (shift < 0)
        return true;
    int pointer = mouse_driver_pointer_visible() ? mouse_driver_pointer_cell() : -1;
    for (int row = 0; row < edge; row++) {
        if (term_shown.row_stale[row + shift])
            return false;
        for (int c = 0; c < screen_columns; c++) {
            int cell = row * screen_columns + c;
            if (cell != pointer && frame[cell] != term_shown.cells[cell + shift * screen_columns])
                return false;
        }
    }
    return true;
}

// Puts the terminal into the style that rows scrolled in are filled in:
// the fill's (a blank), or the terminal's own colours for none.
void set_fill_style(uint16_t fill) {
    if (fill)
        term_set_style(static_cast<uint8_t>(fill >> 8));
    else if (term_colour_adapter || term_shown.style != 0)
        term_reset_style();
}

// Moves the shown copy's page rows as a scroll of the terminal's region by
// shift lines moves them (up for a positive shift): the rows that stay go
// with it, the rows scrolled in are erased to the fill.
void scroll_shown_rows(int shift, uint16_t fill) {
    int lines = shift > 0 ? shift : -shift;
    int to = shift > 0 ? 0 : lines;
    int from = shift > 0 ? lines : 0;
    int kept = scroll_rows - lines;
    memmove(term_shown.cells + to * screen_columns, term_shown.cells + from * screen_columns,
            sizeof term_shown.cells[0] * screen_columns * kept);
    memmove(term_shown.row_stale + to, term_shown.row_stale + from, sizeof term_shown.row_stale[0] * kept);
    memmove(term_shown.row_erased + to, term_shown.row_erased + from, sizeof term_shown.row_erased[0] * kept);
    int first_in = shift > 0 ? scroll_rows - lines : 0;
    term_take_rows_as_erased(first_in, first_in + lines, fill);
}

// Scrolls the terminal's region of page rows by the lines term_best_scroll()
// found and moves the shown copy along, so that only the rows scrolled in
// are drawn. Erasing and drawing never scroll, so the region may stay set.
void scroll_page_rows(const uint16_t* frame, int shift) {
    // The rows scrolled in are filled with the background the terminal is
    // in: the commonest blank of those rows of the frame, where erasing
    // fills so and the terminal is the screen's width; the terminal's own
    // background otherwise, since the fill runs to the terminal's edge.
    int lines = shift > 0 ? shift : -shift;
    int first_in = shift > 0 ? scroll_rows - lines : 0;
    uint16_t fill = 0;
    if (terminal_columns == screen_columns)
        fill = term_commonest_blank(frame, first_in, first_in + lines);
    fix_cell_before_scroll(frame, shift);
    set_fill_style(fill);

    // The page rows become the scroll region at the first scroll and stay
    // so.
    if (!term_shown.scroll_region_set)
        term_set_scroll_region();
    int edge_column = 0;
    if (term_scroll_by_count && lines == 1 && fill && margin_scroll_column(frame, shift, fill, &edge_column)) {
        // One line by a line feed at the bottom margin (a reverse index at
        // the top one) from the cell where the new line's first change
        // goes, which the move is made to anyway: the count's bytes saved.
        term_move_to(shift > 0 ? scroll_rows - 1 : 0, edge_column);
        term_append_text(shift > 0 ? "\n" : seq_reverse_index);
    } else if (term_scroll_by_count) {
        if (lines == 1)
            term_append_text(shift > 0 ? seq_scroll_up : seq_scroll_down);
        else
            term_append_format(shift > 0 ? fmt_scroll_up : fmt_scroll_down, lines);
    } else {
        // Line feeds at the bottom margin, reverse index at the top one.
        term_move_to(shift > 0 ? scroll_rows - 1 : 0, 0);
        for (int i = 0; i < lines; i++)
            term_append_text(shift > 0 ? "\n" : seq_reverse_index);
    }

    scroll_shown_rows(shift, fill);
}

// Keeps what the terminal shows and the bytes composed so far, to try a
// presentation and take it back.
void save_shown(PresentationTry* state) {
    state->shown = term_shown;
    state->output_length = term_output_length;
}

void restore_shown(const PresentationTry& state) {
    term_shown = state.shown;
    term_output_length = state.output_length;
}

// The mouse pointer's cell when it shows on the rows and columns drawn,
// else -1.
int pointer_on_rows(int rows, int columns) {
    if (!mouse_driver_pointer_visible())
        return -1;
    int cell = mouse_driver_pointer_cell();
    return cell / screen_columns < rows && cell % screen_columns < columns ? cell : -1;
}

// Draws the rows of the frame that differ from what the terminal shows,
// the pointer and the cursor, after any scroll.
void draw_frame(uint16_t* frame, int rows, int columns) {
    bool cursor_wanted = !(video_adapter.cursor_start_line & 0x20) && video_adapter.cursor_row < rows &&
                         video_adapter.cursor_column < columns;
    if (cursor_wanted && term_shown.row_erased[video_adapter.cursor_row])
        term_shown.row_stale[video_adapter.cursor_row] = true;
    if (term_shown.cursor_visible && term_frame_differs(frame, rows, columns)) {
        term_append_text(seq_cursor_hide);
        term_shown.cursor_visible = false;
    }
    // A pointer that must be drawn anew is drawn last, so that the rows go
    // in their own styles without a switch to the pointer's and back: the
    // rows are drawn with its cell as the terminal shows it now.
    int pointer_cell = -1;
    uint16_t pointer_look = 0;
    int cell = pointer_on_rows(rows, columns);
    if (cell >= 0 && (term_shown.row_stale[cell / screen_columns] || term_shown.cells[cell] != frame[cell])) {
        pointer_cell = cell;
        pointer_look = frame[cell];
        frame[cell] = term_shown.cells[cell];
    }
    for (int row = 0; row < rows; row++)
        draw_row(frame + row * screen_columns, row, columns, cursor_wanted ? video_adapter.cursor_row : -1);
    if (pointer_cell >= 0) {
        term_put_cell(pointer_cell / screen_columns, pointer_cell % screen_columns, pointer_look);
        frame[pointer_cell] = pointer_look;
    }
    for (int row = 0; row < rows; row++) {
        if (term_shown.row_stale[row]) {
            memcpy(term_shown.cells + row * screen_columns, frame + row * screen_columns, screen_columns * 2);
            term_shown.row_stale[row] = false;
        } else {
            memcpy(term_shown.cells + row * screen_columns, frame + row * screen_columns, columns * 2);
        }
    }

    if (cursor_wanted) {
        term_move_to(video_adapter.cursor_row, video_adapter.cursor_column);
        if (!term_shown.cursor_visible)
            term_append_text(seq_cursor_show);
    } else if (term_shown.cursor_visible) {
        term_append_text(seq_cursor_hide);
    }
    term_shown.cursor_visible = cursor_wanted;
}

// Brings a new page in at the bottom of the scroll region a row at a time,
// as a pager writing line after line does: a line feed at the bottom
// margin (in the background of the row that comes in, which then needs no
// erase) and the row drawn there, which the next line feeds carry to its
// place. The pointer and the cursor follow (draw_frame()).
void scroll_page_in(uint16_t* frame, int rows, int columns) {
    // The pointer goes last (draw_frame()), over the cell under it.
    uint16_t rows_in[screen_cells];
    memcpy(rows_in, frame, sizeof rows_in);
    int pointer = pointer_on_rows(rows, columns);
    if (pointer >= 0)
        rows_in[pointer] = term_visible_cell(video_adapter.cells[pointer]);
    if (!term_shown.scroll_region_set)
        term_set_scroll_region();
    for (int row = 0; row < scroll_rows; row++) {
        const uint16_t* want = rows_in + row * screen_columns;
        uint16_t fill = term_commonest_blank(rows_in, row, row + 1);
        set_fill_style(fill);
        if (term_shown.cursor_row != scroll_rows - 1) {
            int first = 0;
            while (first < columns - 1 && want[first] == fill)
                first++;
            term_move_to(scroll_rows - 1, first);
        }
        term_append_text("\n");
        scroll_shown_rows(1, fill);
        draw_row(want, scroll_rows - 1, columns, -1);
        memcpy(term_shown.cells + (scroll_rows - 1) * screen_columns, want, sizeof term_shown.cells[0] * columns);
    }
    draw_frame(frame, rows, columns);
}

// Whether clearing the page rows before drawing them may take fewer bytes
// than drawing over what they show: most of them change, and the terminal
// clears them with one scroll by count in the page's background.
bool clearing_may_pay(const uint16_t* frame) {
    if (!term_scroll_by_count || !term_erase_fills_background || terminal_columns != screen_columns)
        return false;
    int changed_rows = 0;
    for (int row = 0; row < scroll_rows; row++)
        changed_rows += !term_row_matches(frame, row, row);
    return changed_rows * 3 >= scroll_rows * 2;
}

// Whether the terminal is smaller than the screen (it then shows the rows
// and columns that fit, and a notice).
bool terminal_small() {
    return terminal_rows < screen_rows || terminal_columns < screen_columns;
}

// Whether video memory changed since the last presentation.
bool video_changed() {
    return memcmp(term_presented_video, video_adapter.cells, sizeof video_adapter.cells) != 0;
}

// Brings the terminal up to date with video memory, the pointer and the
// cursor, in one write; with page_rows_only, the page rows and a pointer
// on them, the status line being left as the terminal shows it (held).
// Where most page rows change, the page is also tried with its rows
// cleared at once and brought in at the bottom, and the shortest goes.
void present(bool page_rows_only) {
    term_presentation_held = false;
    term_presented_tick = term_current_tick(nullptr);
    memcpy(term_presented_video, video_adapter.cells, sizeof video_adapter.cells);
    uint16_t composed[screen_cells];
    term_compose(composed);
    uint16_t frame[screen_cells];
    memcpy(frame, composed, sizeof frame);

    bool small = terminal_small();
    int rows = small ? std::min(screen_rows, terminal_rows - 1) : screen_rows;
    if (page_rows_only)
        rows = std::min(rows, scroll_rows);
    int columns = std::min(screen_columns, terminal_columns);

    term_output_length = 0;
    if (small)
        term_append_text(term_take_scroll_region_reset());
    if (term_repaint_needed) {
        clear_for_repaint(frame, small);
        if (small)
            term_append_size_notice(rows);
        term_repaint_needed = false;
        draw_frame(frame, rows, columns);
    } else if (small) {
        draw_frame(frame, rows, columns);
    } else {
        int shift = term_best_scroll(frame);
        bool try_clearing = clearing_may_pay(frame);
        if (try_clearing)
            save_shown(&term_try_start);
        if (shift != 0)
            scroll_page_rows(frame, shift);
        draw_frame(frame, rows, columns);
        if (try_clearing) {
            // Against the rows drawn over: the page rows cleared at once
            // and drawn, and brought in at the bottom a row at a time.
            save_shown(&term_best_try);
            memcpy(term_best_try_output, term_output_buffer, term_output_length);
            constexpr bool ways[] = {false, true};  // cleared, brought in
            for (bool bring_in : ways) {
                restore_shown(term_try_start);
                memcpy(frame, composed, sizeof frame);
                if (bring_in) {
                    scroll_page_in(frame, rows, columns);
                } else {
                    scroll_page_rows(frame, scroll_rows);
                    draw_frame(frame, rows, columns);
                }
                if (term_output_length < term_best_try.output_length) {
                    save_shown(&term_best_try);
                    memcpy(term_best_try_output, term_output_buffer, term_output_length);
                }
            }
            restore_shown(term_best_try);
            memcpy(term_output_buffer, term_best_try_output, term_output_length);
        }
    }
    // What was left is held for the next presentation.
    if (page_rows_only && rows < screen_rows) {
        const uint16_t* status_line = frame + scroll_rows * screen_columns;
        term_presentation_held = term_shown.row_stale[scroll_rows] ||
                                 memcmp(status_line, term_shown.cells + scroll_rows * screen_columns, columns * 2) != 0;
    }

    if (term_output_length > 0)
        term_send_output();
}

// Whether a page row of the screen shows text (a character other than a
// blank) that the terminal does not show there.
bool page_rows_bring_text() {
    for (int row = 0; row < scroll_rows; row++) {
        const uint16_t* cells = video_adapter.cells + row * screen_columns;
        const uint16_t* shown = term_shown.cells + row * screen_columns;
        for (int column = 0; column < screen_columns; column++) {
            uint16_t cell = term_visible_cell(cells[column]);
            if ((cell & 0xFF) != ' ' && (term_shown.row_stale[row] || cell != shown[column]))
                return true;
        }
    }
    return false;
}

// A presentation before the program first waits. Start-up draws its
// screens one over the other at once (the cleared screen, the loading
// screen, the first page, the status line of the loaded document), and
// only the last needs to reach the terminal: the page rows go as soon as
// they bring text (the first page, before the load has ended), the rest is
// held for the next presentation: the first wait, a read that must wait
// for data (backend_busy()), or the first call a clock tick after it was
// held, so a slow load shows its status line meanwhile.
void present_at_start() {
    int64_t tick = term_current_tick(nullptr);
    if (term_presentation_held && tick != term_held_tick) {
        present(false);
        return;
    }
    bool was_held = term_presentation_held;
    bool cursor_wanted = !(video_adapter.cursor_start_line & 0x20);
    bool small = terminal_small();
    if (!video_changed() && !term_repaint_needed)
        return;
    if (page_rows_bring_text()) {
        if (cursor_wanted || small) {
            present(false);
            return;
        }
        present(true);
    } else {
        term_presentation_held = true;
    }
    if (term_presentation_held && !was_held)
        term_held_tick = tick;
}

bool starting() {
    return !term_program_waited;
}

}  // namespace

void term_present() {
    if (term_full_screen)
        present(false);
}

// Presents when a clock tick has passed since the last presentation.
void term_present_if_tick_passed(int64_t tick) {
    if (!term_full_screen)
        return;
    if (starting())
        present_at_start();
    else if (tick != term_presented_tick || term_presentation_held)
        term_present();
}

// Presents while the program is busy (reading a file, say). During the
// clock tick in which it became busy every change of video memory shows at
// once, so what it draws first is on the screen while it goes on; after
// that, at most once per clock tick. Before the program has first waited,
// start-up's rule holds (present_at_start()).
void term_present_while_busy() {
    if (!term_full_screen)
        return;
    if (starting()) {
        present_at_start();
        return;
    }
    int64_t tick = term_current_tick(nullptr);
    if (term_busy_tick < 0)
        term_busy_tick = tick;
    if (tick != term_busy_tick) {
        if (tick != term_presented_tick || term_presentation_held)
            term_present();
        return;
    }
    if (term_presentation_held || video_changed())
        term_present();
}

// A presentation on the way to the program (a status call that finds
// nothing, the mouse's state): at start-up, start-up's rule.
void term_present_unless_starting() {
    if (!term_full_screen)
        return;
    if (starting())
        present_at_start();
    else
        term_present();
}

// The presentation before the program waits for input: everything shows.
void term_present_before_wait() {
    if (!term_program_waited)
        term_open_terminal_output();
    term_program_waited = true;
    term_present();
}

// Draws video memory on the terminal's normal screen as the program's last
// picture, the cursor where the program put it and shown.
void term_draw_final_picture() {
    term_output_length = 0;
    term_append_text(seq_attributes_reset);
    term_append_text(seq_home);
    term_append_text(seq_clear_screen);
    term_shown.style = -1;
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
    int rows = std::min(screen_rows, terminal_rows);
    int columns = std::min(screen_columns, terminal_columns);
    for (int row = 0; row < rows; row++)
        for (int column = 0; column < columns; column++)
            term_put_cell(row, column, video_adapter.cells[row * screen_columns + column]);
    term_append_text(seq_attributes_reset);
    term_append_format(fmt_position, std::min<int>(video_adapter.cursor_row, rows - 1) + 1,
                       std::min<int>(video_adapter.cursor_column, columns - 1) + 1);
    term_append_text(seq_cursor_show);
    term_send_output();
}

namespace {

// Whether a row of video memory shows nothing: blanks on black.
bool blank_row(int row) {
    for (int column = 0; column < screen_columns; column++) {
        uint16_t cell = video_adapter.cells[row * screen_columns + column];
        uint8_t character = static_cast<uint8_t>(cell & 0xFF);
        bool blank = character == 0x00 || character == 0x20 || character == 0xFF;
        if (!blank || ((cell >> 8) & 0x70) != 0)
            return false;
    }
    return true;
}

}  // namespace

void term_move_below_picture() {
    int rows = std::min(screen_rows, terminal_rows);
    int row = std::min<int>(video_adapter.cursor_row, rows - 1);
    while (row < rows && !blank_row(row))
        row++;
    term_output_length = 0;
    term_append_format(fmt_position, std::min(row, rows - 1) + 1, 1);
    if (row == rows)
        term_append_text("\r\n");
    term_send_output();
}
