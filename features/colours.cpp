// The colour dialog, in which the five colours of the scheme are stepped
// through the attribute values while a sample box shows them, and the
// preferences file LEXIVANT.PRF that keeps them from one run to the next.
//
// The dialog's items, the lines of the file and the saved colours all follow
// one order: text body, frame, highlight, shadow, lowlight.
#include <cstdio>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int role_count = 5;

// The scheme's roles in item and file order.
constexpr uint16_t ColourScheme::*colour_roles[role_count] = {
    &ColourScheme::text_body_colour, &ColourScheme::frame_colour,    &ColourScheme::highlight_colour,
    &ColourScheme::shadow_colour,    &ColourScheme::lowlight_colour,
};

// The dialog's item labels; item 5 restores or sets the defaults.
constexpr const char* item_labels[role_count + 1] = {
    " Text Body Colour", " Frame Outline Colour", " Highlight Colour",
    " Shadow Colour",    " Lowlight Colour",      " Restore  < or > Defaults",
};

constexpr int restore_item = 5;

constexpr const char* instructions[4] = {
    "Right,Left arrow keys or mouse change colour",
    "Up,Down key change which colour; Escape accepts.",
    "Or tab/shift-tab to change background only",
    "Preferences save to LEXIVANT.PRF in current directory",
};

constexpr char preferences_name[] = "LEXIVANT.PRF";
// The new file is written under this name and then renamed over the old one.
constexpr char preferences_new_name[] = "LEXIVANT.PR$";

// Only this many characters of a line of the file count.
constexpr size_t preference_line_limit = 80;

constexpr uint8_t end_of_file_mark = 0x1A;
constexpr size_t preferences_read_limit = 4096;  // bytes of the file that are read at most

// The screen row of a dialog item.
uint16_t item_row(int item) {
    return static_cast<uint16_t>(8 + 2 * item);
}

// Steps one colour. Stepping stays within 0-127, so the blink bit is never
// set: above 127 gives 1 (not 0), below 0 wraps to the top.
void step_colour(uint16_t* colour, int16_t step) {
    int16_t value = static_cast<int16_t>(static_cast<int16_t>(*colour) + step);
    if (value < 0)
        value = static_cast<int16_t>(value + 128);
    if (value > 127)
        value = 1;
    *colour = static_cast<uint16_t>(value);
}

void set_default_colours() {
    colour_scheme = default_colour_scheme;
    if (is_monochrome)
        frame_colour = mono_frame_colour;
}

// The item's step: a colour moves by it; on the last item a step down
// restores the colours the dialog opened with and a step up sets the
// defaults.
void apply_step(int item, int16_t step, const uint8_t* saved_colours) {
    if (step == 0)
        return;
    if (item < restore_item) {
        step_colour(&(colour_scheme.*colour_roles[item]), step);
    } else if (step < 0) {
        for (int role = 0; role < role_count; role++)
            colour_scheme.*colour_roles[role] = saved_colours[role];
    } else {
        set_default_colours();
    }
}

// The box of the six items, drawn in the current colours; its bottom frame
// and shadow carry samples of the colours that appear nowhere else.
void draw_sample_box() {
    draw_box(7, 13, 18, 52, "Colours (Box shows the changes)", text_body_colour);
    for (int item = 0; item <= restore_item; item++)
        put_copy(20, 50, item_row(item), item_labels[item], text_body_colour, 0);
    put_copy(20, 30, 20, "Frame", frame_colour, 0);
    put_copy(30, 40, 20, "Lowlight", lowlight_colour, 0);
    put_copy(30, 40, 21, "Shadow", shadow_colour, 0);
}

void unmark_item(int item) {
    uint16_t row = item_row(item);
    paint_attr(20, 30, row, text_body_colour);
    put_char(19, row, ' ', text_body_colour);
    put_char(50, row, ' ', text_body_colour);
}

void mark_item(int item) {
    uint16_t row = item_row(item);
    put_char(19, row, 0x1B, text_body_colour);
    put_char(50, row, 0x1A, text_body_colour);
    paint_attr(20, 30, row, highlight_colour);
}

// Reads one line of the file into buffer, keeping at most 'size' - 1 of its
// bytes and skipping the rest of a longer line, so that each line is one
// colour. False when the file has no further line. The end-of-file mark
// ends the file, as it does in a DOS text file, and so does the end of the
// bytes left to read in *budget (a huge file cannot hold up the start).
bool read_preference_line(FILE* file, char* buffer, size_t size, size_t* budget) {
    size_t length = 0;
    bool any = false;
    int c;
    while (*budget > 0 && (c = fgetc(file)) != EOF) {
        --*budget;
        if (c == end_of_file_mark) {
            // Left in the stream so that the next read ends there as well.
            ungetc(c, file);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = 0;
    return any;
}

void read_preferences() {
    FILE* file = dos_fopen(preferences_name, "r");
    if (!file)
        return;
    size_t budget = preferences_read_limit;
    for (int role = 0; role < role_count; role++) {
        if (!read_preference_line(file, line_buffer, sizeof line_buffer, &budget))
            break;
        colour_scheme.*colour_roles[role] = static_cast<uint16_t>(preference_value(line_buffer));
    }
    fclose(file);
}

// Whether the name is a file that must not be replaced: a directory, or a
// read-only file (which stays as it is). A link is never read-only.
bool preferences_locked(const char* name) {
    uint8_t attributes = 0;
    return dos_get_attributes(name, &attributes) &&
           (attributes & (dos_attribute_directory | dos_attribute_read_only)) != 0;
}

// Creates the new file; one left behind by an interrupted run (or anything
// else that is not a directory) is removed first.
FILE* create_new_preferences() {
    FILE* file = dos_fopen(preferences_new_name, "wx");
    if (file)
        return file;
    uint8_t attributes = 0;
    if (dos_get_attributes(preferences_new_name, &attributes) && (attributes & dos_attribute_directory))
        return nullptr;
    remove(preferences_new_name);
    return dos_fopen(preferences_new_name, "wx");
}

// Writes the whole file under a new name and renames it over the old one,
// so that a write that fails half-way leaves the old file as it was, and
// a link in the old file's place is replaced rather than followed.
void write_preferences() {
    if (preferences_locked(preferences_name))
        return;
    FILE* file = create_new_preferences();
    if (!file)
        return;
    bool written = true;
    for (int role = 0; role < role_count && written; role++)
        written = fprintf(file, "%d\n", static_cast<int16_t>(colour_scheme.*colour_roles[role])) > 0;
    if (written)
        written = fprintf(file, "\n%c", end_of_file_mark) == 2;
    if (fclose(file) != 0)
        written = false;
    if (!written || rename(preferences_new_name, preferences_name) != 0)
        remove(preferences_new_name);
}

}  // namespace

int16_t preference_value(const char* line) {
    size_t i = 0;
    auto at = [&](size_t index) -> unsigned char {
        return index < preference_line_limit ? static_cast<unsigned char>(line[index]) : 0;
    };
    while (at(i) == ' ' || (at(i) >= 0x09 && at(i) <= 0x0D))
        i++;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        i++;
    }
    uint16_t value = 0;
    while (at(i) >= '0' && at(i) <= '9') {
        value = static_cast<uint16_t>(value * 10 + (at(i) - '0'));
        i++;
    }
    if (negative)
        value = static_cast<uint16_t>(0 - value);
    return static_cast<int16_t>(value);
}

void colour_dialog() {
    uint8_t saved_colours[role_count];
    for (int role = 0; role < role_count; role++)
        saved_colours[role] = static_cast<uint8_t>(colour_scheme.*colour_roles[role]);
    int item = 0;
    int previous_item = 1;
    int16_t step = 0;
    bool redraw_all = true;

    draw_box(2, 20, 4, 74, "Select Colour:", text_body_colour);
    for (int line = 0; line < 4; line++)
        put_copy(5, 70, static_cast<uint16_t>(2 + line), instructions[line], text_body_colour, 0);

    for (;;) {
        if (item > restore_item)
            item = 0;
        if (item < 0)
            item = restore_item;
        mouse_hide();
        apply_step(item, step, saved_colours);
        if (item != previous_item) {
            unmark_item(previous_item);
            previous_item = item;
        }
        if (step != 0 || redraw_all) {
            draw_sample_box();
            redraw_all = false;
        }
        mark_item(item);

        step = 0;
        mouse_menu_armed = 0;
        modal_open = 1;
        mouse_show();
        wait_event();

        if (key_waiting) {
            uint8_t key = read_key_byte();
            if (key == 0x1B)
                break;
            if (key == 0x09) {
                step = static_cast<int16_t>(step + 16);
            } else if (key == 0) {
                switch (read_key_byte()) {
                case 0x4B: step = static_cast<int16_t>(step - 1); break;
                case 0x4D: step = static_cast<int16_t>(step + 1); break;
                case 0x48: item--; break;
                case 0x50: item++; break;
                case 0x0F: step = static_cast<int16_t>(step - 16); break;
                default: break;
                }
            }
        } else if (right_click) {
            break;
        } else if (left_click) {
            uint16_t column = click_col;
            uint16_t row = click_row;
            if (column >= 21 && column <= 49 && row >= 8 && row <= 18) {
                // A click between two item rows steps the current item.
                step = column > 34 ? 1 : -1;
                if (row % 2 == 0)
                    item = (row - 8) / 2;
            } else if (column < 5 || column > 70 || row < 2 || row > 22) {
                break;
            }
        }
    }

    mouse_menu_armed = 1;
    modal_open = 0;
}

void preferences_io(uint16_t direction) {
    if (direction == preferences_read)
        read_preferences();
    else
        write_preferences();
}
