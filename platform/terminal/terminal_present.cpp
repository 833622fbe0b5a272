// BIOS video services and the presenter. Video memory is a plain array that
// the program stores into; the presenter keeps a copy of what the terminal
// shows and sends only the differences (cursor moves where needed, SGR on
// attribute changes, a region scroll when the text moved by whole lines),
// with the mouse pointer drawn over its cell, all in one write().
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"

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

// Appends bytes to the presentation, sending what is there first if it is full.
void append(const char* data, size_t length) {
    if (term_output_length + length > output_buffer_size) {
        term_write_all(term_output_buffer, term_output_length);
        term_output_length = 0;
    }
    memcpy(term_output_buffer + term_output_length, data, length);
    term_output_length += length;
}

// Appends a NUL-terminated string to the presentation.
void append_text(const char* text) {
    append(text, strlen(text));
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

// Moves the terminal cursor to a cell of the screen (0-based).
void move_to(int row, int column) {
    if (term_shown_cursor_row == row && term_shown_cursor_column == column)
        return;
    char sequence[32];
    if (term_shown_cursor_row == row)
        snprintf(sequence, sizeof sequence, "\x1b[%dG", column + 1);
    else
        snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    append_text(sequence);
    term_shown_cursor_row = row;
    term_shown_cursor_column = column;
}

// Appends the SGR that shows an attribute: the PC colours mapped onto the
// terminal's on the colour adapter (bright foregrounds as 90-97 where the
// terminal has 16 colours, else bold), the display styles on the monochrome
// one.
void append_cell_style(uint8_t attribute) {
    append_text("\x1b[0");
    if (term_colour_adapter) {
        int foreground = attribute & 0x0F;
        int background = (attribute >> 4) & 0x07;
        if (attribute & 0x80)
            append_text(";5");
        bool bright = foreground >= 8;
        if (bright && terminal_colours < 16)
            append_text(";1");
        char colours[32];
        snprintf(colours, sizeof colours, ";%d;%d",
                 (bright && terminal_colours >= 16 ? 90 : 30) + ansi_colour[foreground & 7],
                 40 + ansi_colour[background]);
        append_text(colours);
    } else {
        int style = style_of(attribute);
        if (style & mono_bold)
            append_text(";1");
        if (style & mono_underline)
            append_text(";4");
        if (style & mono_blink)
            append_text(";5");
        if (style & mono_reverse)
            append_text(";7");
    }
    append_text("m");
}

// Appends the glyph of a character: its Unicode form in a UTF-8 locale, the
// nearest ASCII otherwise; an invisible monochrome cell shows a blank.
void append_glyph(uint8_t character, uint8_t attribute) {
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

// Writes one cell at the terminal cursor position.
void put_cell(int row, int column, uint16_t cell) {
    move_to(row, column);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (style_of(attribute) != term_shown_style) {
        append_cell_style(attribute);
        term_shown_style = style_of(attribute);
    }
    append_glyph(static_cast<uint8_t>(cell & 0xFF), attribute);
    // The last column leaves the cursor where it was (no autowrap) or one
    // past the screen on a wider terminal: count it as unknown.
    term_shown_cursor_column = column + 1 < screen_columns ? column + 1 : -1;
    if (term_shown_cursor_column < 0)
        term_shown_cursor_row = -1;
}

// Video memory with the mouse pointer drawn over the cell under it. 00h
// and FFh become blanks, which they look like, so that a row differing only
// in them matches (the loader leaves 00h where the viewer writes blanks).
void compose(uint16_t* frame) {
    memcpy(frame, term_video_cells, sizeof term_video_cells);
    if (mouse_driver_pointer_visible()) {
        int cell = mouse_driver_pointer_cell();
        frame[cell] = static_cast<uint16_t>((frame[cell] & mouse_driver.screen_mask) ^ mouse_driver.pointer_mask);
    }
    for (int cell = 0; cell < screen_cells; cell++) {
        uint8_t character = static_cast<uint8_t>(frame[cell]);
        if (character == 0x00 || character == 0xFF)
            frame[cell] = static_cast<uint16_t>((frame[cell] & 0xFF00) | ' ');
    }
}

// Whether row a of one screen equals row b of another (a stale row of the
// shown copy equals nothing).
bool row_matches(const uint16_t* frame, int a, int b) {
    return !term_shown_row_stale[b] &&
           memcmp(frame + a * screen_columns, term_shown_cells + b * screen_columns, screen_columns * 2) == 0;
}

// Number of page rows of the frame that the shown rows give after moving
// them up by shift lines (down for a negative shift).
int rows_matching_after(const uint16_t* frame, int shift) {
    int count = 0;
    for (int row = 0; row < scroll_rows; row++) {
        int from = row + shift;
        if (from >= 0 && from < scroll_rows && row_matches(frame, row, from))
            count++;
    }
    return count;
}

// When the page rows of the frame are the shown rows moved by whole lines,
// scrolls the terminal's region of page rows and moves the shown copy
// along, so that only the rows scrolled in are drawn.
void scroll_if_moved(const uint16_t* frame) {
    int best_shift = 0;
    int best_count = rows_matching_after(frame, 0);
    if (best_count == scroll_rows)
        return;
    for (int shift = 1; shift < scroll_rows; shift++) {
        for (int sign = 1; sign >= -1; sign -= 2) {
            int count = rows_matching_after(frame, shift * sign);
            if (count > best_count) {
                best_count = count;
                best_shift = shift * sign;
            }
        }
    }
    if (best_shift == 0)
        return;

    int lines = best_shift > 0 ? best_shift : -best_shift;
    char sequence[64];
    if (term_scroll_by_count) {
        snprintf(sequence, sizeof sequence, "\x1b[0m\x1b[1;%dr\x1b[%d%c\x1b[r", scroll_rows, lines,
                 best_shift > 0 ? 'S' : 'T');
        append_text(sequence);
    } else {
        // Line feeds at the bottom margin, reverse index at the top one.
        snprintf(sequence, sizeof sequence, "\x1b[0m\x1b[1;%dr\x1b[%dH", scroll_rows, best_shift > 0 ? scroll_rows : 1);
        append_text(sequence);
        for (int i = 0; i < lines; i++)
            append_text(best_shift > 0 ? "\n" : "\x1bM");
        append_text("\x1b[r");
    }
    term_shown_style = -1;
    term_shown_cursor_row = -1;
    term_shown_cursor_column = -1;

    if (best_shift > 0) {
        for (int row = 0; row + lines < scroll_rows; row++) {
            memcpy(term_shown_cells + row * screen_columns, term_shown_cells + (row + lines) * screen_columns,
                   screen_columns * 2);
            term_shown_row_stale[row] = term_shown_row_stale[row + lines];
        }
        for (int row = scroll_rows - lines; row < scroll_rows; row++)
            term_shown_row_stale[row] = true;
    } else {
        for (int row = scroll_rows - 1; row >= lines; row--) {
            memcpy(term_shown_cells + row * screen_columns, term_shown_cells + (row - lines) * screen_columns,
                   screen_columns * 2);
            term_shown_row_stale[row] = term_shown_row_stale[row - lines];
        }
        for (int row = 0; row < lines; row++)
            term_shown_row_stale[row] = true;
    }
}

// The one-line notice of a terminal too small for the screen, on its row.
void append_size_notice(int row) {
    char notice[160];
    snprintf(notice, sizeof notice, "%s needs 80x25; this is %dx%d", term_program_name, terminal_columns,
             terminal_rows);
    notice[std::min<size_t>(sizeof notice - 1, static_cast<size_t>(terminal_columns))] = 0;
    char sequence[32];
    snprintf(sequence, sizeof sequence, "\x1b[%d;1H\x1b[0;7m", row + 1);
    append_text(sequence);
    append_text(notice);
    append_text("\x1b[0m");
    term_shown_style = -1;
    term_shown_cursor_row = -1;
    term_shown_cursor_column = -1;
}

}  // namespace

// Brings the terminal up to date with video memory, the pointer and the
// cursor, in one write.
void term_present() {
    if (!term_full_screen)
        return;
    term_presented_tick = term_current_tick(nullptr);
    uint16_t frame[screen_cells];
    compose(frame);

    bool small = terminal_rows < screen_rows || terminal_columns < screen_columns;
    int rows = small ? std::min(screen_rows, terminal_rows - 1) : screen_rows;
    int columns = std::min(screen_columns, terminal_columns);

    term_output_length = 0;
    if (term_repaint_needed) {
        append_text("\x1b[0m\x1b[H\x1b[2J");
        term_shown_style = -1;
        term_shown_cursor_row = 0;
        term_shown_cursor_column = 0;
        for (bool& stale : term_shown_row_stale)
            stale = true;
        if (small)
            append_size_notice(rows);
        term_repaint_needed = false;
    } else if (!small) {
        scroll_if_moved(frame);
    }

    bool hide_while_drawing = term_shown_cursor_visible;
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            int cell = row * screen_columns + column;
            if (!term_shown_row_stale[row] && frame[cell] == term_shown_cells[cell])
                continue;
            if (hide_while_drawing) {
                append_text("\x1b[?25l");
                term_shown_cursor_visible = false;
                hide_while_drawing = false;
            }
            put_cell(row, column, frame[cell]);
        }
    }
    for (int row = 0; row < rows; row++) {
        if (term_shown_row_stale[row]) {
            memcpy(term_shown_cells + row * screen_columns, frame + row * screen_columns, screen_columns * 2);
            term_shown_row_stale[row] = false;
        } else {
            memcpy(term_shown_cells + row * screen_columns, frame + row * screen_columns, columns * 2);
        }
    }

    bool cursor_wanted = !(term_cursor_start_line & 0x20) && term_cursor_row < rows && term_cursor_column < columns;
    if (cursor_wanted) {
        move_to(term_cursor_row, term_cursor_column);
        if (!term_shown_cursor_visible)
            append_text("\x1b[?25h");
    } else if (term_shown_cursor_visible) {
        append_text("\x1b[?25l");
    }
    term_shown_cursor_visible = cursor_wanted;

    if (term_output_length > 0)
        term_write_all(term_output_buffer, term_output_length);
    term_output_length = 0;
}

// Presents when a clock tick has passed since the last presentation.
void term_present_if_tick_passed() {
    if (term_full_screen && term_current_tick(nullptr) != term_presented_tick)
        term_present();
}

// Draws video memory on the terminal's normal screen as the program's last
// picture, the cursor where the program put it and shown.
void term_draw_final_picture() {
    term_output_length = 0;
    append_text("\x1b[0m\x1b[H\x1b[2J");
    term_shown_style = -1;
    term_shown_cursor_row = 0;
    term_shown_cursor_column = 0;
    int rows = std::min(screen_rows, terminal_rows);
    int columns = std::min(screen_columns, terminal_columns);
    for (int row = 0; row < rows; row++)
        for (int column = 0; column < columns; column++)
            put_cell(row, column, term_video_cells[row * screen_columns + column]);
    append_text("\x1b[0m");
    char sequence[48];
    snprintf(sequence, sizeof sequence, "\x1b[%d;%dH\x1b[?25h", std::min<int>(term_cursor_row, rows - 1) + 1,
             std::min<int>(term_cursor_column, columns - 1) + 1);
    append_text(sequence);
    term_write_all(term_output_buffer, term_output_length);
    term_output_length = 0;
}

uint16_t* bios_video_memory(uint16_t) {
    return term_video_cells;
}

uint16_t bios_equipment_word() {
    return term_colour_adapter ? 0x0020 : 0x0030;
}

// Sets text mode 3 or 7 (other modes are not supported and leave the mode
// as it was): clears the screen, puts the cursor home in the adapter's
// shape. The first mode set takes the terminal into full-screen mode.
void bios_set_video_mode(uint8_t mode) {
    if (mode != 3 && mode != 7)
        return;
    term_video_mode = mode;
    for (uint16_t& cell : term_video_cells)
        cell = 0x0720;
    term_cursor_row = 0;
    term_cursor_column = 0;
    term_cursor_start_line = mode == 7 ? 11 : 6;
    term_cursor_end_line = mode == 7 ? 12 : 7;
    term_start_mode_set_last = mode == term_start_video_mode;
    if (!term_full_screen)
        term_enter_full_screen();
}

uint8_t bios_get_video_mode() {
    return term_video_mode;
}

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    term_cursor_start_line = start_line;
    term_cursor_end_line = end_line;
}

void bios_set_cursor_position(uint8_t row, uint8_t column) {
    term_cursor_row = row;
    term_cursor_column = column;
}

void bios_get_cursor(uint8_t* row, uint8_t* column, uint8_t* start_line, uint8_t* end_line) {
    *row = term_cursor_row;
    *column = term_cursor_column;
    *start_line = term_cursor_start_line;
    *end_line = term_cursor_end_line;
}
