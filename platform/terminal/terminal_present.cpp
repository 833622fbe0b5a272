// The presenter: video memory and the mouse pointer brought to the terminal.
// It keeps a copy of what the terminal shows and sends only the differences
// (cursor moves where needed, SGR on attribute changes, a region scroll when
// the text moved by whole lines), all in one write().
//
// The file reads in three parts: writing (the bytes of one presentation,
// kept in term_output_buffer, and what the terminal then shows), finding
// what changed (the frame that video memory makes, and how it differs from
// the shown copy, with no byte written), and the presentations that join
// them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_sequences.h"

namespace {

// Terminal colour number of each PC colour 0-7 (PC: black, blue, green,
// cyan, red, magenta, brown, light grey).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Rows of the page that scroll as a region (the status line stays).
constexpr int scroll_rows = 24;

// Monochrome display styles.
constexpr int mono_bold = 1;
constexpr int mono_underline = 2;
constexpr int mono_blink = 4;
constexpr int mono_reverse = 8;

// ---- Writing ------------------------------------------------------------------

// Writes the bytes of the presentation to the terminal.
void send_output() {
    if (term_trace_fd >= 0)
        term_trace_frame(term_output_length);
    term_write_all(term_output_buffer, term_output_length);
    term_output_length = 0;
}

// Appends bytes to the presentation, sending what is there first if it is full.
void append(const char* data, size_t length) {
    if (term_output_length + length > output_buffer_size)
        send_output();
    memcpy(term_output_buffer + term_output_length, data, length);
    term_output_length += length;
}

// Appends a NUL-terminated string to the presentation.
void append_text(const char* text) {
    append(text, strlen(text));
}

// Writes the decimal digits of a number of 0 or more; returns how many.
size_t put_number(char* out, int number) {
    char digits_backwards[12];
    size_t count = 0;
    do {
        digits_backwards[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (size_t i = 0; i < count; i++)
        out[i] = digits_backwards[count - 1 - i];
    return count;
}

// Appends a sequence made from a format with one or two numbers of 0 or
// more (each "%d"), as the presenter sends a cursor move or a count many
// times a frame: without the C library's formatting.
void append_format(const char* format, int first, int second = 0) {
    char sequence[32];
    size_t length = 0;
    int numbers[2] = {first, second};
    int next = 0;
    for (const char* at = format; *at && length < sizeof sequence - 12; at++) {
        if (at[0] == '%' && at[1] == 'd' && next < 2) {
            length += put_number(sequence + length, numbers[next++]);
            at++;
        } else {
            sequence[length++] = *at;
        }
    }
    append(sequence, length);
}

// Whether a monochrome attribute shows nothing (black on black).
bool mono_invisible(uint8_t attribute) {
    return (attribute & 0x77) == 0x00;
}

// What the terminal must be told to show an attribute: the attribute itself
// on the colour adapter, the display style on the monochrome one.
int style_of(uint8_t attribute) {
    if (term_colour_adapter)
        return attribute;
    if (mono_invisible(attribute))
        return 0;
    int style = 0;
    if ((attribute & 0x77) == 0x70)
        style |= mono_reverse;
    else if ((attribute & 0x77) == 0x01)
        style |= mono_underline;
    if (attribute & 0x08)
        style |= mono_bold;
    if (attribute & 0x80)
        style |= mono_blink;
    return style;
}

// Decimal digits of a number of 0 or more.
int digits(int number) {
    return number < 10 ? 1 : number < 100 ? 2 : 3;
}

// Bytes of a full position to a cell.
int position_bytes(int row, int column) {
    if (row == 0 && column == 0)
        return 3;
    if (column == 0)
        return 3 + digits(row + 1);
    return 4 + digits(row + 1) + digits(column + 1);
}

// Bytes that take the cursor along its row from a column (-1: unknown) to
// another: none, a carriage return, a backspace, a move forward by a count
// or a column. With append, they are sent.
int column_move(int from, int to, bool append_it) {
    if (from == to)
        return 0;
    if (to == 0 || (from >= 0 && to == from - 1)) {
        if (append_it)
            append(to == 0 ? "\r" : "\b", 1);
        return 1;
    }
    bool forward = from >= 0 && to > from && digits(to - from) < digits(to + 1);
    int number = forward ? to - from : to + 1;
    if (append_it)
        append_format(forward ? fmt_forward : fmt_column, number);
    return 3 + digits(number);
}

// Whether line feeds take the cursor from one row down to a later one
// without scrolling: none is sent on the bottom margin of the scroll
// region or the terminal's last row.
bool line_feeds_stay(int from, int to) {
    for (int row = from; row < to; row++)
        if ((term_shown.scroll_region_set && row == scroll_rows - 1) || row + 1 >= terminal_rows)
            return false;
    return true;
}

// Moves the terminal cursor to a cell of the screen (0-based) with the
// shortest sequence that gets there from where it is: along the row by a
// carriage return, a backspace, a move forward by a count or a column;
// down a few rows by line feeds (which never scroll: see line_feeds_stay())
// and then along the row; else a full position.
void move_to(int row, int column) {
    int at_row = term_shown.cursor_row;
    int at_column = term_shown.cursor_column;
    if (at_row == row && at_column == column)
        return;
    term_shown.cursor_row = row;
    term_shown.cursor_column = column;
    if (at_row >= 0 && at_row == row) {
        column_move(at_column, column, true);
        return;
    }
    int feeds = row - at_row;
    if (at_row >= 0 && feeds > 0 && feeds < position_bytes(row, column) && line_feeds_stay(at_row, row) &&
        feeds + column_move(at_column, column, false) < position_bytes(row, column)) {
        for (int i = 0; i < feeds; i++)
            append_text("\n");
        column_move(at_column, column, true);
        return;
    }
    if (row == 0 && column == 0)
        append_text(seq_home);
    else if (column == 0)
        append_format(fmt_row, row + 1);
    else
        append_format(fmt_position, row + 1, column + 1);
}

// The SGR numbers of a colour-adapter attribute: blink, bold (a bright
// foreground on a terminal with fewer than 16 colours), foreground and
// background, with the PC colours mapped onto the terminal's.
struct ColourSgr {
    bool blink;
    bool bold;
    int foreground;
    int background;
};

ColourSgr colour_sgr(uint8_t attribute) {
    int foreground = attribute & 0x0F;
    bool bright = foreground >= 8;
    ColourSgr sgr;
    sgr.blink = (attribute & 0x80) != 0;
    sgr.bold = bright && terminal_colours < 16;
    sgr.foreground =
        (bright && terminal_colours >= 16 ? sgr_bright_foreground : sgr_foreground) + ansi_colour[foreground & 7];
    sgr.background = sgr_background + ansi_colour[(attribute >> 4) & 0x07];
    return sgr;
}

// An SGR being composed: its numbers, each followed by ';' until the last
// becomes the final 'm'.
struct SgrText {
    char text[48];
    size_t length;
};

void sgr_add(SgrText* sgr, int number) {
    sgr->length += put_number(sgr->text + sgr->length, number);
    sgr->text[sgr->length++] = ';';
}

// Appends the SGR that shows an attribute: on the colour adapter only what
// differs from the style the terminal is in (a full reset first when blink
// or bold must go off, or the style is unknown), the display styles on the
// monochrome one.
void append_cell_style(uint8_t attribute) {
    SgrText sgr = {{}, 0};
    sgr.length = strlen(seq_csi);
    memcpy(sgr.text, seq_csi, sgr.length);
    if (term_colour_adapter) {
        ColourSgr want = colour_sgr(attribute);
        bool known = term_shown.style >= 0;
        ColourSgr have = known ? colour_sgr(static_cast<uint8_t>(term_shown.style)) : ColourSgr{};
        bool reset = !known || (have.blink && !want.blink) || (have.bold && !want.bold);
        if (reset)
            sgr_add(&sgr, sgr_reset);
        if (want.blink && (reset || !have.blink))
            sgr_add(&sgr, sgr_blink);
        if (want.bold && (reset || !have.bold))
            sgr_add(&sgr, sgr_bold);
        if (reset || want.foreground != have.foreground)
            sgr_add(&sgr, want.foreground);
        if (reset || want.background != have.background)
            sgr_add(&sgr, want.background);
        if (sgr.text[sgr.length - 1] != ';')
            return;  // nothing differs
    } else {
        int style = style_of(attribute);
        sgr_add(&sgr, sgr_reset);
        if (style & mono_bold)
            sgr_add(&sgr, sgr_bold);
        if (style & mono_underline)
            sgr_add(&sgr, sgr_underline);
        if (style & mono_blink)
            sgr_add(&sgr, sgr_blink);
        if (style & mono_reverse)
            sgr_add(&sgr, sgr_reverse);
    }
    sgr.text[sgr.length - 1] = 'm';
    append(sgr.text, sgr.length);
}

// Puts the terminal into the style of an attribute, when it is not in it.
void set_style(uint8_t attribute) {
    if (style_of(attribute) == term_shown.style)
        return;
    append_cell_style(attribute);
    term_shown.style = style_of(attribute);
}

// Resets the terminal's attributes; the style is then unknown on the
// colour adapter and the plain one on the monochrome adapter.
void reset_style() {
    append_text(seq_attributes_reset);
    term_shown.style = term_colour_adapter ? -1 : 0;
}

// Appends the glyph of a character: its Unicode form in a UTF-8 locale, the
// nearest ASCII otherwise; an invisible monochrome cell shows a blank.
void append_glyph(uint8_t character, uint8_t attribute) {
    // Printable ASCII is itself in both forms.
    if (character >= 0x20 && character < 0x7F && (term_colour_adapter || !mono_invisible(attribute))) {
        if (term_output_length == output_buffer_size)
            send_output();
        term_output_buffer[term_output_length++] = static_cast<char>(character);
        return;
    }
    if (!term_colour_adapter && mono_invisible(attribute)) {
        append(" ", 1);
        return;
    }
    if (term_utf8_locale) {
        char glyph[4];
        int length = cp437_utf8(character, glyph);
        append(glyph, static_cast<size_t>(length));
    } else {
        append(&cp437_to_ascii[character], 1);
    }
}

// Whether two cells look the same off the cursor: the same cell, or on the
// colour adapter two blanks on the same background (a blank shows neither
// its foreground nor its blink).
bool look_alike(uint16_t a, uint16_t b) {
    if (a == b)
        return true;
    return term_colour_adapter && (a & 0xFF) == ' ' && (b & 0xFF) == ' ' && ((a ^ b) & 0x7000) == 0;
}

// Whether a blank may go in the style the terminal is in, which has its
// background.
bool blank_fits_shown_style(uint16_t cell) {
    return term_colour_adapter && term_shown.style >= 0 &&
           look_alike(cell, static_cast<uint16_t>((term_shown.style << 8) | ' '));
}

// Writes one cell at the terminal cursor position. Off the cursor's row
// (loose), a blank goes in the style the terminal is in when that has its
// background; the row's blanks then no longer keep their foreground
// colours, which only the cursor would show, and the row counts as erased.
void put_cell(int row, int column, uint16_t cell, bool loose = false) {
    move_to(row, column);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (loose && (cell & 0xFF) == ' ' && blank_fits_shown_style(cell)) {
        if (style_of(attribute) != term_shown.style)
            term_shown.row_erased[row] = true;
    } else {
        set_style(attribute);
    }
    append_glyph(static_cast<uint8_t>(cell & 0xFF), attribute);
    // The last column leaves the cursor where it was (no autowrap) or one
    // past the screen on a wider terminal: the row is known, the column not.
    term_shown.cursor_column = column + 1 < screen_columns ? column + 1 : -1;
}

// Bytes that the glyph of a character takes.
int glyph_bytes(uint8_t character) {
    if (!term_utf8_locale || (character >= 0x20 && character < 0x7F))
        return 1;
    char glyph[4];
    return cp437_utf8(character, glyph);
}

// After the cell at 'column' was sent: sends the changed cells that follow
// it with the same character and attribute as one repeat of it (CSI n b),
// where the terminal has it and that takes fewer bytes. Only a glyph of one
// byte is repeated: terminals that have the repeat do not all repeat a
// character sent as several UTF-8 bytes (tmux repeats nothing then), so a
// run of box lines or shades goes cell by cell. Returns how many cells the
// repeat wrote.
template <typename Changed>
int repeat_run(const uint16_t* want, int column, int end, bool loose, const Changed& changed) {
    if (!term_repeat_supported || glyph_bytes(static_cast<uint8_t>(want[column])) > 1)
        return 0;
    auto same = [&](uint16_t cell) { return cell == want[column] || (loose && look_alike(cell, want[column])); };
    int count = 0;
    while (column + 1 + count < end && same(want[column + 1 + count]) && changed(column + 1 + count)) {
        if (want[column + 1 + count] != want[column])
            term_shown.row_erased[term_shown.cursor_row] = true;
        count++;
    }
    int repeat_bytes = count < 10 ? 4 : 5;
    if (count * glyph_bytes(static_cast<uint8_t>(want[column])) <= repeat_bytes)
        return 0;
    append_format(fmt_repeat, count);
    int next = column + 1 + count;
    term_shown.cursor_column = next < screen_columns ? next : -1;
    return count;
}

// Makes the page rows the terminal's scroll region; setting it homes the
// cursor.
void set_scroll_region() {
    append_format(fmt_scroll_region, scroll_rows);
    term_shown.scroll_region_set = 1;
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
}

// Counts rows first..end-1 as erased to the blank fill, or as stale when
// fill is 0.
void take_rows_as_erased(int first, int end, uint16_t fill) {
    for (int row = first; row < end; row++) {
        for (int column = 0; column < screen_columns; column++)
            term_shown.cells[row * screen_columns + column] = fill;
        term_shown.row_stale[row] = fill == 0;
        term_shown.row_erased[row] = fill != 0;
    }
}

// The one-line notice of a terminal too small for the screen, on its row:
// the longest of its forms that fits the terminal's width.
void append_size_notice(int row) {
    char forms[3][160];
    snprintf(forms[0], sizeof forms[0], "%s needs 80x25; this is %dx%d", term_program_name, terminal_columns,
             terminal_rows);
    snprintf(forms[1], sizeof forms[1], "needs 80x25, is %dx%d", terminal_columns, terminal_rows);
    snprintf(forms[2], sizeof forms[2], "80x25!");
    char* notice = forms[2];
    for (char* form : forms)
        if (strlen(form) <= static_cast<size_t>(terminal_columns)) {
            notice = form;
            break;
        }
    notice[std::min<size_t>(strlen(notice), static_cast<size_t>(terminal_columns))] = 0;
    append_format(fmt_row, row + 1);
    append_text(seq_attributes_reverse);
    append_text(notice);
    append_text(seq_attributes_reset);
    term_shown.style = -1;
    term_shown.cursor_row = -1;
    term_shown.cursor_column = -1;
}

// ---- Finding what changed -------------------------------------------------------

// A cell as it looks: 00h and FFh become blanks, which they look like, so
// that a row differing only in them matches (the loader leaves 00h where
// the viewer writes blanks).
uint16_t visible_cell(uint16_t cell) {
    uint8_t character = static_cast<uint8_t>(cell);
    if (character == 0x00 || character == 0xFF)
        return static_cast<uint16_t>((cell & 0xFF00) | ' ');
    return cell;
}

// Video memory as it looks, with the mouse pointer drawn over the cell
// under it.
void compose(uint16_t* frame) {
    for (int cell = 0; cell < screen_cells; cell++)
        frame[cell] = visible_cell(video_adapter.cells[cell]);
    if (mouse_driver_pointer_visible()) {
        int cell = mouse_driver_pointer_cell();
        uint16_t under = (video_adapter.cells[cell] & mouse_driver.screen_mask) ^ mouse_driver.pointer_mask;
        frame[cell] = visible_cell(static_cast<uint16_t>(under));
    }
}

// Whether a blank in the attribute looks like a cell that an erase fills
// (the current background, no underline or reverse).
bool erasable_blank(uint16_t cell) {
    if ((cell & 0xFF) != ' ' || !term_erase_fills_background)
        return false;
    if (term_colour_adapter)
        return true;
    int style = style_of(static_cast<uint8_t>(cell >> 8));
    return !(style & (mono_underline | mono_reverse));
}

// Whether row a of one screen equals row b of another (a stale row of the
// shown copy equals nothing).
bool row_matches(const uint16_t* frame, int a, int b) {
    return !term_shown.row_stale[b] &&
           memcmp(frame + a * screen_columns, term_shown.cells + b * screen_columns, screen_columns * 2) == 0;
}

// Whether any shown cell of the rows and columns differs from the frame.
bool frame_differs(const uint16_t* frame, int rows, int columns) {
    for (int row = 0; row < rows; row++) {
        if (term_shown.row_stale[row])
            return true;
        if (memcmp(frame + row * screen_columns, term_shown.cells + row * screen_columns, columns * 2) != 0)
            return true;
    }
    return false;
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
        if (from >= 0 && from < scroll_rows && row_matches(frame, row, from))
            saved += weights[row];
    }
    return saved;
}

// The lines by which to scroll the page rows so that the shown rows give the
// most of the frame (up for a positive count, down for a negative one), the
// scroll's own bytes counted; 0 when no scroll saves anything.
int best_scroll(const uint16_t* frame) {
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
uint16_t commonest_blank(const uint16_t* frame, int first, int end) {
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
template <typename Changed>
int erase_column(const uint16_t* want, int row, int columns, int cursor_row, const Changed& changed, int* tail) {
    *tail = columns;
    if (columns == terminal_columns && row != cursor_row && erasable_blank(want[columns - 1])) {
        *tail = columns - 1;
        while (*tail > 0 && look_alike(want[*tail - 1], want[columns - 1]))
            (*tail)--;
    }
    int first_tail_change = columns;
    int tail_changes = 0;
    for (int column = *tail; column < columns; column++) {
        if (changed(column)) {
            first_tail_change = std::min(first_tail_change, column);
            tail_changes++;
        }
    }
    return tail_changes > 3 ? first_tail_change : columns;
}

// ---- Presenting -----------------------------------------------------------------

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
    // A blank that looks as the terminal shows it is no change off the
    // cursor's row, which then counts as erased.
    auto changed = [&](int column) {
        if (stale || want[column] == have[column])
            return stale;
        if (loose && look_alike(want[column], have[column])) {
            term_shown.row_erased[row] = true;
            return false;
        }
        return true;
    };
    int tail = columns;
    int end = erase_column(want, row, columns, cursor_row, changed, &tail);

    for (int column = 0; column < end; column++) {
        if (!changed(column))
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
                gap_bytes += glyph_bytes(static_cast<uint8_t>(want[c]));
                same_style = same_style && (style_of(static_cast<uint8_t>(want[c] >> 8)) == term_shown.style ||
                                            (loose && blank_fits_shown_style(want[c])));
            }
            if (same_style && gap_bytes < column_move(term_shown.cursor_column, column, false))
                for (int c = from; c < column; c++)
                    put_cell(row, c, want[c], loose);
        }
        put_cell(row, column, want[column], loose);
        column += repeat_run(want, column, end, loose, changed);
    }
    if (end < columns) {
        // Erase from the cursor when it is already in the run, else from
        // the first changed blank.
        int from = end;
        if (term_shown.cursor_row == row && term_shown.cursor_column >= tail && term_shown.cursor_column <= end)
            from = term_shown.cursor_column;
        move_to(row, from);
        if (!blank_fits_shown_style(want[columns - 1]))
            set_style(static_cast<uint8_t>(want[columns - 1] >> 8));
        append_text(seq_erase_to_line_end);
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
        fill = commonest_blank(frame, 0, screen_rows);
    // An unknown style is set with a full reset first.
    term_shown.style = -1;
    if (fill)
        set_style(static_cast<uint8_t>(fill >> 8));
    else
        append_text(seq_attributes_reset);
    // The scroll region is set at the first scroll, which needs it: a
    // document that is only read a page at a time never pays for it.
    append_text(seq_home);
    append_text(seq_clear_screen);
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
    take_rows_as_erased(0, screen_rows, fill);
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
    put_cell(row, column, want);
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
        set_style(static_cast<uint8_t>(fill >> 8));
    else if (term_colour_adapter || term_shown.style != 0)
        reset_style();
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
    take_rows_as_erased(first_in, first_in + lines, fill);
}

// Scrolls the terminal's region of page rows by the lines best_scroll()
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
        fill = commonest_blank(frame, first_in, first_in + lines);
    fix_cell_before_scroll(frame, shift);
    set_fill_style(fill);

    // The page rows become the scroll region at the first scroll and stay
    // so.
    if (!term_shown.scroll_region_set)
        set_scroll_region();
    int edge_column = 0;
    if (term_scroll_by_count && lines == 1 && fill && margin_scroll_column(frame, shift, fill, &edge_column)) {
        // One line by a line feed at the bottom margin (a reverse index at
        // the top one) from the cell where the new line's first change
        // goes, which the move is made to anyway: the count's bytes saved.
        move_to(shift > 0 ? scroll_rows - 1 : 0, edge_column);
        append_text(shift > 0 ? "\n" : seq_reverse_index);
    } else if (term_scroll_by_count) {
        if (lines == 1)
            append_text(shift > 0 ? seq_scroll_up : seq_scroll_down);
        else
            append_format(shift > 0 ? fmt_scroll_up : fmt_scroll_down, lines);
    } else {
        // Line feeds at the bottom margin, reverse index at the top one.
        move_to(shift > 0 ? scroll_rows - 1 : 0, 0);
        for (int i = 0; i < lines; i++)
            append_text(shift > 0 ? "\n" : seq_reverse_index);
    }

    scroll_shown_rows(shift, fill);
}

}  // namespace

// The sequence that resets the scroll region to the whole terminal when the
// presenter has set it (and from then on counts it as reset), else "". It
// homes the cursor.
const char* term_take_scroll_region_reset() {
    if (!term_shown.scroll_region_set)
        return "";
    term_shown.scroll_region_set = 0;
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
    return seq_scroll_region_reset;
}

namespace {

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
    if (term_shown.cursor_visible && frame_differs(frame, rows, columns)) {
        append_text(seq_cursor_hide);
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
        put_cell(pointer_cell / screen_columns, pointer_cell % screen_columns, pointer_look);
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
        move_to(video_adapter.cursor_row, video_adapter.cursor_column);
        if (!term_shown.cursor_visible)
            append_text(seq_cursor_show);
    } else if (term_shown.cursor_visible) {
        append_text(seq_cursor_hide);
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
        rows_in[pointer] = visible_cell(video_adapter.cells[pointer]);
    if (!term_shown.scroll_region_set)
        set_scroll_region();
    for (int row = 0; row < scroll_rows; row++) {
        const uint16_t* want = rows_in + row * screen_columns;
        uint16_t fill = commonest_blank(rows_in, row, row + 1);
        set_fill_style(fill);
        if (term_shown.cursor_row != scroll_rows - 1) {
            int first = 0;
            while (first < columns - 1 && want[first] == fill)
                first++;
            move_to(scroll_rows - 1, first);
        }
        append_text("\n");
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
        changed_rows += !row_matches(frame, row, row);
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
    compose(composed);
    uint16_t frame[screen_cells];
    memcpy(frame, composed, sizeof frame);

    bool small = terminal_small();
    int rows = small ? std::min(screen_rows, terminal_rows - 1) : screen_rows;
    if (page_rows_only)
        rows = std::min(rows, scroll_rows);
    int columns = std::min(screen_columns, terminal_columns);

    term_output_length = 0;
    if (small)
        append_text(term_take_scroll_region_reset());
    if (term_repaint_needed) {
        clear_for_repaint(frame, small);
        if (small)
            append_size_notice(rows);
        term_repaint_needed = false;
        draw_frame(frame, rows, columns);
    } else if (small) {
        draw_frame(frame, rows, columns);
    } else {
        int shift = best_scroll(frame);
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
        send_output();
}

// Whether a page row of the screen shows text (a character other than a
// blank) that the terminal does not show there.
bool page_rows_bring_text() {
    for (int row = 0; row < scroll_rows; row++) {
        const uint16_t* cells = video_adapter.cells + row * screen_columns;
        const uint16_t* shown = term_shown.cells + row * screen_columns;
        for (int column = 0; column < screen_columns; column++) {
            uint16_t cell = visible_cell(cells[column]);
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
    append_text(seq_attributes_reset);
    append_text(seq_home);
    append_text(seq_clear_screen);
    term_shown.style = -1;
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
    int rows = std::min(screen_rows, terminal_rows);
    int columns = std::min(screen_columns, terminal_columns);
    for (int row = 0; row < rows; row++)
        for (int column = 0; column < columns; column++)
            put_cell(row, column, video_adapter.cells[row * screen_columns + column]);
    append_text(seq_attributes_reset);
    append_format(fmt_position, std::min<int>(video_adapter.cursor_row, rows - 1) + 1,
                  std::min<int>(video_adapter.cursor_column, columns - 1) + 1);
    append_text(seq_cursor_show);
    send_output();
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
    append_format(fmt_position, std::min(row, rows - 1) + 1, 1);
    if (row == rows)
        append_text("\r\n");
    send_output();
}
