// The screen layer's shared primitives: video memory and mode, cursor,
// put_text, put_char, fill_cells, the framed box and the one saved screen
// (the layer's state is screen_state.cpp's). The variants that editions change (paint_attr, draw_box) live
// with each program and give the box its colours.
#include "screen/screen.h"
#include "reader/charset.h"

#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"

// Equipment values 0 (an adapter with its own BIOS) and 1 (40x25 colour)
// are taken as the colour adapter, which every such machine also offers.
void detect_video() {
    uint16_t initial_mode = (bios_equipment_word() >> 4) & 3;
    if (initial_mode == 3) {
        video_base = bios_video_memory(mono_video_segment);
        is_monochrome = 1;
        frame_colour = mono_frame_colour;
        bios_set_video_mode(7);
    } else {
        video_base = bios_video_memory(colour_video_segment);
        is_monochrome = 0;
        bios_set_video_mode(3);
    }
}

uint16_t read_video_mode() {
    return bios_get_video_mode();
}

void set_video_mode(uint16_t mode) {
    bios_set_video_mode(static_cast<uint8_t>(mode));
    if (bios_get_video_mode() != mode)
        fatal_error("Can't Set the Desired Mode on This Display.");
}

void hide_cursor() {
    bios_set_cursor_shape(0x20, 0);
}

void show_cursor() {
    bios_set_cursor_shape(0x0C, 0x0D);
    bios_set_cursor_position(23, 23);
}

void set_cursor(uint16_t column, uint16_t row) {
    bios_set_cursor_position(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

namespace {

// The cells of columns first..end-1 of the row: the 'length' codes, a 00h
// cell after them, then the fill character; the pointer is hidden meanwhile.
void put_cells(uint16_t first, uint16_t end, uint16_t row, const char* codes, size_t length, uint16_t attribute,
               uint16_t fill) {
    if (end <= first)
        return;
    with_pointer_hidden([&] {
        uint16_t* cell = video_base + row * 80 + first;
        uint16_t high = static_cast<uint16_t>(attribute << 8);
        for (size_t i = 0; first + i < end; i++) {
            uint16_t character = i < length ? static_cast<unsigned char>(codes[i]) : i == length ? 0 : fill & 0xFF;
            cell[i] = static_cast<uint16_t>(high | character);
        }
    });
}

}  // namespace

// The cell just past the text holds 00h (a blank on screen); a control
// character in the span cuts the caller's text, as callers rely on.
void put_text(uint16_t first, uint16_t end, uint16_t row, char* text, uint16_t attribute, uint16_t fill) {
    size_t span = end > first ? end - first : 0;
    size_t length = 0;
    while (length < span && text[length] && static_cast<unsigned char>(text[length]) > 0x1F)
        length++;
    if (length < span)
        text[length] = 0;
    put_cells(first, end, row, text, length, attribute, fill);
}

void put_copy(uint16_t first, uint16_t end, uint16_t row, const char* text, uint16_t attribute, uint16_t fill) {
    char copy[129];
    size_t length = strnlen(text, sizeof copy - 1);
    memcpy(copy, text, length);
    copy[length] = 0;
    put_text(first, end, row, copy, attribute, fill);
}

void put_codes(uint16_t first, uint16_t end, uint16_t row, const char* codes, uint16_t attribute, uint16_t fill) {
    put_cells(first, end, row, codes, strlen(codes), attribute, fill);
}

void put_name(uint16_t first, uint16_t end, uint16_t row, const char* name, uint16_t attribute, uint16_t fill) {
    char shown[256];
    shown_name(name, shown, sizeof shown);
    put_codes(first, end, row, shown, attribute, fill);
}

void put_char(uint16_t column, uint16_t row, uint16_t character, uint16_t attribute) {
    video_base[row * 80 + column] = static_cast<uint16_t>((attribute << 8) | (character & 0xFF));
}

void recolour_cells(uint16_t column, uint16_t count, uint16_t row, uint16_t attribute) {
    uint16_t* cell = video_base + row * 80 + column;
    for (uint16_t i = 0; i < count; i++)
        cell[i] = static_cast<uint16_t>((attribute << 8) | (cell[i] & 0xFF));
}

void fill_cells(uint16_t attribute, uint16_t first, uint16_t end) {
    mouse_hide();
    uint16_t value = static_cast<uint16_t>((attribute << 8) | 0x20);
    for (uint16_t i = first; i < end; i++)
        video_base[i] = value;
}

void save_screen() {
    mouse_hide();
    memcpy(screen_save_buffer, video_base, sizeof screen_save_buffer);
}

void restore_screen() {
    memcpy(video_base, screen_save_buffer, sizeof screen_save_buffer);
}

// The shadows change attributes only, so the page under them stays
// readable; the bottom shadow never reaches the status line.
void draw_framed_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title,
                     uint16_t interior_attribute, uint16_t shadow_attribute, uint16_t shadow_width) {
    uint16_t shadow_limit = right + shadow_width > 79 ? 79 : static_cast<uint16_t>(right + shadow_width);
    uint16_t right_shadow = static_cast<uint16_t>(shadow_limit - right);
    with_pointer_hidden([&] {
        put_copy(left, right, static_cast<uint16_t>(top - 1), title ? title : "", frame_colour, 0xC4);
        char empty[1] = {0};
        uint16_t bottom = static_cast<uint16_t>(top + height);
        put_text(static_cast<uint16_t>(left - 1), right, bottom, empty, frame_colour, 0xC4);

        for (uint16_t row = top; row < bottom; row++) {
            fill_cells(interior_attribute, static_cast<uint16_t>(row * 80 + left),
                       static_cast<uint16_t>(row * 80 + right));
            put_char(static_cast<uint16_t>(left - 1), row, 0xBA, frame_colour);
            put_char(right, row, 0xBA, frame_colour);
            recolour_cells(static_cast<uint16_t>(right + 1), right_shadow, row, shadow_attribute);
        }

        put_char(right, static_cast<uint16_t>(top - 1), 0xB7, frame_colour);
        recolour_cells(static_cast<uint16_t>(right + 1), right_shadow, bottom, shadow_attribute);
        put_char(right, bottom, 0xBD, frame_colour);
        put_char(static_cast<uint16_t>(left - 1), bottom, 0xD3, frame_colour);
        put_char(static_cast<uint16_t>(left - 1), static_cast<uint16_t>(top - 1), 0xD6, frame_colour);

        if (bottom < 23)
            recolour_cells(static_cast<uint16_t>(left + 1), static_cast<uint16_t>(shadow_limit - left), bottom + 1,
                           shadow_attribute);
    });
}
