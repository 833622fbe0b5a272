// The presenter's writing: the bytes of one presentation, kept in
// term_output_buffer (cursor moves by the shortest sequence, SGR for what
// differs from the style the terminal is in, glyphs of the locale, repeats
// and the scroll region), and what the terminal shows once they are sent,
// kept in term_shown as each is appended.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/present.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_sequences.h"

namespace {

// Terminal colour number of each PC colour 0-7 (PC: black, blue, green,
// cyan, red, magenta, brown, light grey).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Appends bytes to the presentation, sending what is there first if it is full.
void append(const char* data, size_t length) {
    if (term_output_length + length > output_buffer_size)
        term_send_output();
    memcpy(term_output_buffer + term_output_length, data, length);
    term_output_length += length;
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

// Whether a monochrome attribute shows nothing (black on black).
bool mono_invisible(uint8_t attribute) {
    return (attribute & 0x77) == 0x00;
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

// Whether line feeds take the cursor from one row down to a later one
// without scrolling: none is sent on the bottom margin of the scroll
// region or the terminal's last row.
bool line_feeds_stay(int from, int to) {
    for (int row = from; row < to; row++)
        if ((term_shown.scroll_region_set && row == scroll_rows - 1) || row + 1 >= terminal_rows)
            return false;
    return true;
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
        int style = term_style_of(attribute);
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

// Appends the glyph of a character: its Unicode form in a UTF-8 locale, the
// nearest ASCII otherwise; an invisible monochrome cell shows a blank.
void append_glyph(uint8_t character, uint8_t attribute) {
    // Printable ASCII is itself in both forms.
    if (character >= 0x20 && character < 0x7F && (term_colour_adapter || !mono_invisible(attribute))) {
        if (term_output_length == output_buffer_size)
            term_send_output();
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

}  // namespace

// Writes the bytes of the presentation to the terminal.
void term_send_output() {
    if (term_trace_fd >= 0)
        term_trace_frame(term_output_length);
    term_write_all(term_output_buffer, term_output_length);
    term_output_length = 0;
}

// Appends a NUL-terminated string to the presentation.
void term_append_text(const char* text) {
    append(text, strlen(text));
}

// Appends a sequence made from a format with one or two numbers of 0 or
// more (each "%d"), as the presenter sends a cursor move or a count many
// times a frame: without the C library's formatting.
void term_append_format(const char* format, int first, int second) {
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

// What the terminal must be told to show an attribute: the attribute itself
// on the colour adapter, the display style on the monochrome one.
int term_style_of(uint8_t attribute) {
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

// Bytes that take the cursor along its row from a column (-1: unknown) to
// another: none, a carriage return, a backspace, a move forward by a count
// or a column. With append, they are sent.
int term_column_move(int from, int to, bool append_it) {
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
        term_append_format(forward ? fmt_forward : fmt_column, number);
    return 3 + digits(number);
}

// Moves the terminal cursor to a cell of the screen (0-based) with the
// shortest sequence that gets there from where it is: along the row by a
// carriage return, a backspace, a move forward by a count or a column;
// down a few rows by line feeds (which never scroll: see line_feeds_stay())
// and then along the row; else a full position.
void term_move_to(int row, int column) {
    int at_row = term_shown.cursor_row;
    int at_column = term_shown.cursor_column;
    if (at_row == row && at_column == column)
        return;
    term_shown.cursor_row = row;
    term_shown.cursor_column = column;
    if (at_row >= 0 && at_row == row) {
        term_column_move(at_column, column, true);
        return;
    }
    int feeds = row - at_row;
    if (at_row >= 0 && feeds > 0 && feeds < position_bytes(row, column) && line_feeds_stay(at_row, row) &&
        feeds + term_column_move(at_column, column, false) < position_bytes(row, column)) {
        for (int i = 0; i < feeds; i++)
            term_append_text("\n");
        term_column_move(at_column, column, true);
        return;
    }
    if (row == 0 && column == 0)
        term_append_text(seq_home);
    else if (column == 0)
        term_append_format(fmt_row, row + 1);
    else
        term_append_format(fmt_position, row + 1, column + 1);
}

// Puts the terminal into the style of an attribute, when it is not in it.
void term_set_style(uint8_t attribute) {
    if (term_style_of(attribute) == term_shown.style)
        return;
    append_cell_style(attribute);
    term_shown.style = term_style_of(attribute);
}

// Resets the terminal's attributes; the style is then unknown on the
// colour adapter and the plain one on the monochrome adapter.
void term_reset_style() {
    term_append_text(seq_attributes_reset);
    term_shown.style = term_colour_adapter ? -1 : 0;
}

// Whether two cells look the same off the cursor: the same cell, or on the
// colour adapter two blanks on the same background (a blank shows neither
// its foreground nor its blink).
bool term_look_alike(uint16_t a, uint16_t b) {
    if (a == b)
        return true;
    return term_colour_adapter && (a & 0xFF) == ' ' && (b & 0xFF) == ' ' && ((a ^ b) & 0x7000) == 0;
}

// Whether a blank may go in the style the terminal is in, which has its
// background.
bool term_blank_fits_shown_style(uint16_t cell) {
    return term_colour_adapter && term_shown.style >= 0 &&
           term_look_alike(cell, static_cast<uint16_t>((term_shown.style << 8) | ' '));
}

// Writes one cell at the terminal cursor position. Off the cursor's row
// (loose), a blank goes in the style the terminal is in when that has its
// background; the row's blanks then no longer keep their foreground
// colours, which only the cursor would show, and the row counts as erased.
void term_put_cell(int row, int column, uint16_t cell, bool loose) {
    term_move_to(row, column);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (loose && (cell & 0xFF) == ' ' && term_blank_fits_shown_style(cell)) {
        if (term_style_of(attribute) != term_shown.style)
            term_shown.row_erased[row] = true;
    } else {
        term_set_style(attribute);
    }
    append_glyph(static_cast<uint8_t>(cell & 0xFF), attribute);
    // The last column leaves the cursor where it was (no autowrap) or one
    // past the screen on a wider terminal: the row is known, the column not.
    term_shown.cursor_column = column + 1 < screen_columns ? column + 1 : -1;
}

// Bytes that the glyph of a character takes.
int term_glyph_bytes(uint8_t character) {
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
int term_repeat_run(const RowChange& change, int column, int end) {
    const uint16_t* want = change.want;
    if (!term_repeat_supported || term_glyph_bytes(static_cast<uint8_t>(want[column])) > 1)
        return 0;
    auto same = [&](uint16_t cell) {
        return cell == want[column] || (change.loose && term_look_alike(cell, want[column]));
    };
    int count = 0;
    while (column + 1 + count < end && same(want[column + 1 + count]) &&
           term_cell_changed(change, column + 1 + count)) {
        if (want[column + 1 + count] != want[column])
            term_shown.row_erased[term_shown.cursor_row] = true;
        count++;
    }
    int repeat_bytes = count < 10 ? 4 : 5;
    if (count * term_glyph_bytes(static_cast<uint8_t>(want[column])) <= repeat_bytes)
        return 0;
    term_append_format(fmt_repeat, count);
    int next = column + 1 + count;
    term_shown.cursor_column = next < screen_columns ? next : -1;
    return count;
}

// Makes the page rows the terminal's scroll region; setting it homes the
// cursor.
void term_set_scroll_region() {
    term_append_format(fmt_scroll_region, scroll_rows);
    term_shown.scroll_region_set = 1;
    term_shown.cursor_row = 0;
    term_shown.cursor_column = 0;
}

// Counts rows first..end-1 as erased to the blank fill, or as stale when
// fill is 0.
void term_take_rows_as_erased(int first, int end, uint16_t fill) {
    for (int row = first; row < end; row++) {
        for (int column = 0; column < screen_columns; column++)
            term_shown.cells[row * screen_columns + column] = fill;
        term_shown.row_stale[row] = fill == 0;
        term_shown.row_erased[row] = fill != 0;
    }
}

// The one-line notice of a terminal too small for the screen, on its row:
// the longest of its forms that fits the terminal's width.
void term_append_size_notice(int row) {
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
    term_append_format(fmt_row, row + 1);
    term_append_text(seq_attributes_reverse);
    term_append_text(notice);
    term_append_text(seq_attributes_reset);
    term_shown.style = -1;
    term_shown.cursor_row = -1;
    term_shown.cursor_column = -1;
}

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
