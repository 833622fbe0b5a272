// The 1.4 edition's file picker: a box over the current directory's list,
// titled with the directory, whose top row is always the selected entry
// and the others following it round the list. Enter goes into a
// directory, runs a listed program file or opens the document; Esc leaves.
// A directory that cannot be entered or listed leaves the picker where it
// was, the reason on its hint row. Names show as documents' text does
// (put_name). It draws over whatever is on the screen and leaves the
// repaint to its caller.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/input.h"
#include "input/pc_keys.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/charset.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t box_left = 32;
constexpr uint16_t box_right = 48;
constexpr uint16_t name_first = 33;  // a name's columns, 33-46
constexpr uint16_t name_end = 47;
constexpr uint16_t selected_attribute = 0x0F;
constexpr uint16_t list_attribute = 0x70;
constexpr uint16_t hint_attribute = 0x1F;
constexpr uint16_t reason_attribute = 0x1E;  // a reason on the hint row, yellow on blue
constexpr char hint_text[] = "Arw,Ltr,Entr,Esc";

// One run of the picker.
struct Picker {
    int16_t selected;        // the entry on the top row
    int16_t drawn;           // the entry that was selected when the list was last drawn; -1 none
    uint16_t rows;           // list rows shown: the smaller of dir_count and 21
    uint16_t box_drawn;      // 0 asks for the box to be drawn (again)
    uint16_t chosen;         // a document was chosen: the picker ends
    uint16_t cancelled;      // Esc: the picker ends
    const char* hint;        // what the hint row is to show: hint_text, or why Enter did nothing
    const char* hint_drawn;  // what it shows
};

// The box titled with the current directory, the pointer held on the list
// rows (on the top row at first), and the keys' hint on the row under them.
void draw_picker_box(Picker* picker) {
    picker->rows = static_cast<uint16_t>(dir_count < 21 ? dir_count : 21);
    char directory[1024];
    if (dos_current_directory(directory, sizeof directory) != 0)
        directory[0] = 0;
    draw_box(1, static_cast<uint16_t>(picker->rows + 1), box_left, box_right, "", 0);
    put_name(box_left, box_right, 0, directory, frame_colour, 0xC4);
    mouse_set_range(box_left, box_right, 1, static_cast<uint16_t>(picker->rows + 1));
    mouse_set_position(34, 1);
    put_copy(box_left, box_right, static_cast<uint16_t>(picker->rows + 1), hint_text, hint_attribute, 0);
    picker->hint_drawn = hint_text;
    picker->box_drawn = 1;
    picker->drawn = -1;
}

// The hint row: the keys' hint, or the reason Enter did nothing, until the
// next key or click.
void draw_hint(Picker* picker) {
    uint16_t attribute = picker->hint == hint_text ? hint_attribute : reason_attribute;
    with_pointer_hidden(
        [&] { put_copy(box_left, box_right, static_cast<uint16_t>(picker->rows + 1), picker->hint, attribute, 0); });
    picker->hint_drawn = picker->hint;
}

// The selected entry on row 1, then the entries after it round the list. A
// name is shown cut to its row; it is never changed.
void draw_list(const Picker& picker) {
    with_pointer_hidden([&] {
        int16_t entry = picker.selected;
        for (uint16_t row = 1; row <= picker.rows; row++) {
            put_name(name_first, name_end, row, dir_names[entry], row == 1 ? selected_attribute : list_attribute, 0);
            entry = static_cast<int16_t>(entry + 1 == dir_count ? 0 : entry + 1);
        }
    });
}

// The next entry after the selected one, round the list, whose name starts
// with the character as it shows (a typed accented letter finds a UTF-8
// name that starts with it), ASCII letters alike in either case. The
// selected entry itself is never the match; nothing changes when there is
// none.
void jump_to_letter(Picker* picker, uint8_t character) {
    auto lower = [](uint8_t c) { return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    int16_t entry = picker->selected;
    int wraps = 0;
    for (;;) {
        entry++;
        if (entry >= dir_count) {
            entry = 0;
            if (++wraps > 1)
                return;
        }
        if (entry == picker->selected || !dir_names[entry] || !dir_names[entry][0])
            return;
        char first[2];
        shown_name(dir_names[entry], first, sizeof first);
        if (lower(static_cast<uint8_t>(first[0])) == lower(character)) {
            picker->selected = entry;
            return;
        }
    }
}

// The chosen file becomes the document, starting at its first line. From
// start-up only the name is taken: start-up opens it with its own
// refusals. From the viewer it is opened and indexed here.
void open_chosen(const char* name) {
    top_line = 0;
    if (file_is_open) {
        fclose(document_file);
        document_file = nullptr;
        file_is_open = 0;
        if (document_name[0])
            free(document_name);
    }
    document_name = strdup(name);
    if (!document_name) {
        report_refusal(name, "out of memory");
        fatal_error("Can't Load: ");
    }
    if (document_opened) {
        bool refused = has_extension("CMO", document_name);
        if (!refused)
            document_file = open_file_document(document_name);
        if (!document_file) {
            report_refusal(document_name, refused ? program_file_reason : why_not_opened(errno));
            // Past the screen's width nothing of the message shows anyway.
            char shown[256];
            shown_name(document_name, shown, sizeof shown);
            char message[300];
            snprintf(message, sizeof message, "Can't Load: %s", shown);
            fatal_error(message);
        }
        file_is_open = 1;
        load_document();
        put_name(39, 53, 24, document_name, frame_colour, 0);
        put_copy(63, 80, 24, "  Home", frame_colour, 0);
    }
    repaint_from = repaint_all;
}

// Whether the directory is the one the program started in or lies beneath
// it.
bool inside_start_directory(const char* directory) {
    size_t length = strlen(start_directory);
    if (length == 0 || strncmp(directory, start_directory, length) != 0)
        return false;
    char next = directory[length];
    char last = start_directory[length - 1];
    return next == 0 || next == '/' || next == '\\' || last == '/' || last == '\\';
}

// How entering a directory went: entered, refused in a secure run (the
// Enter then does nothing), or the DOS error of a CD that failed.
constexpr int entry_refused = -1;

// Enters the directory by its exact name, in the program, from 'before'
// (the current directory; "" when it cannot be told). A secure run keeps
// inside the directory the program started in: the name's truename (every
// link resolved) must be that one or lie beneath it, and the current
// directory after the change is checked again, the change undone should
// the name have been made to lead elsewhere in between.
int enter_directory(const char* name, const char* before) {
    char target[start_directory_room];
    if (secure_mode &&
        (dos_truename(name, target, sizeof target) != 0 || !inside_start_directory(target) || !before[0]))
        return entry_refused;
    set_cursor(0, 0);
    int status = dos_builtin(DosBuiltin::change_directory, name);
    if (status != 0 || !secure_mode)
        return status;
    char now[start_directory_room];
    if (dos_current_directory(now, sizeof now) == 0 && inside_start_directory(now))
        return 0;
    if (dos_builtin(DosBuiltin::change_directory, before) != 0 &&
        dos_builtin(DosBuiltin::change_directory, start_directory) != 0) {
        // Nowhere inside is left to list.
        char message[300];
        snprintf(message, sizeof message, "No Files: %s", list_pattern);
        fatal_error(message);
    }
    return entry_refused;
}

// Why a directory could not be entered (the CD's error) or, entered, could
// not be listed (find-first's): each fits the hint row.
const char* reason_for(int status, bool entered) {
    if (status == dos_access_denied)
        return entered ? "Unreadable dir" : "Access denied";
    if (status == dos_path_not_found)
        return entered ? "Directory gone" : "Path not found";
    return "No Files";
}

// Enter on a directory: changed into by its exact name and listed anew
// from its first entry; the old box is drawn over, not erased first. One
// that cannot be entered, or entered but not listed (unreadable, or
// removed while current), leaves the picker in the directory it came from
// with its list, and the reason on the hint row, so the open document and
// the way out stay.
void open_directory(Picker* picker, const char* name) {
    char before[start_directory_room];
    if (dos_current_directory(before, sizeof before) != 0)
        before[0] = 0;
    int status = enter_directory(name, before);
    if (status == entry_refused)
        return;
    if (status != 0) {
        picker->hint = reason_for(status, false);
        return;
    }
    status = read_directory(list_pattern, dos_attribute_directory);
    if (status != 0) {
        // Back where the list was read; a directory that is gone itself
        // stays current (its list still leads up by "..").
        if (before[0])
            dos_builtin(DosBuiltin::change_directory, before);
        picker->hint = reason_for(status, true);
        return;
    }
    picker->selected = 0;
    picker->box_drawn = 0;
}

// Enter on the selected entry. In a secure run a listed program is not run
// and a directory outside the starting one is not entered: the Enter is
// then taken as a key the picker does not have.
void act_on_selected(Picker* picker) {
    const char* name = dir_names[picker->selected];
    if (dir_is_directory[picker->selected]) {
        open_directory(picker, name);
    } else if (has_extension("COM", name) || has_extension("EXE", name) || has_extension("BAT", name)) {
        if (!secure_mode)
            run_listed_program(name);
    } else {
        open_chosen(name);
        picker->chosen = 1;
    }
}

// A click on the top row opens its entry; a click on another row brings
// the entry shown there to the top row.
void handle_click(Picker* picker) {
    picker->hint = hint_text;
    uint16_t row = click_row;
    if (row == 1) {
        act_on_selected(picker);
        return;
    }
    int entry = picker->selected + row - 1;
    if (entry >= dir_count)
        entry -= dir_count;
    if (entry < 0)
        entry = 0;
    picker->selected = static_cast<int16_t>(entry);
    mouse_set_position(34, 1);
}

void handle_key(Picker* picker) {
    picker->hint = hint_text;
    uint8_t key = read_key_byte();
    if (key == key_extended) {
        uint8_t scan = read_key_byte();
        if (scan == scan_down)
            picker->selected = static_cast<int16_t>(picker->selected + 1 == dir_count ? 0 : picker->selected + 1);
        else if (scan == scan_up)
            picker->selected = static_cast<int16_t>(picker->selected == 0 ? dir_count - 1 : picker->selected - 1);
    } else if (key == key_escape) {
        if (!document_opened)
            quit_requested = 1;
        picker_cancelled = 1;
        picker->cancelled = 1;
    } else if (key == key_enter) {
        act_on_selected(picker);
    } else if (key >= 0x21) {
        jump_to_letter(picker, key);
    }
}

}  // namespace

// A click that comes while a key is waiting is dropped; the key is taken on
// the next pass.
void run_file_picker() {
    if (dir_count == 0)
        return;
    mouse_menu_armed = 0;
    mouse_hide();
    Picker picker = {0, -1, 0, 0, 0, 0, hint_text, hint_text};
    while (!picker.chosen && !picker.cancelled) {
        if (!picker.box_drawn)
            draw_picker_box(&picker);
        if (picker.selected != picker.drawn)
            draw_list(picker);
        if (picker.hint != picker.hint_drawn)
            draw_hint(&picker);
        mouse_show();
        picker.drawn = picker.selected;
        wait_event();
        if (!key_waiting && left_click)
            handle_click(&picker);
        else if (key_waiting && !left_click)
            handle_key(&picker);
    }
    mouse_set_range(0, 80, 0, 25);
    mouse_menu_armed = 1;
}

// The reason shows where the list would be, in the picker's box under the
// keys' hint, so the document stays open and the reader with it; any key
// or click closes the box.
void pick_from_viewer(uint8_t mask) {
    int status = read_directory(list_pattern, mask);
    if (status == 0) {
        run_file_picker();
        return;
    }
    if (status == dos_no_more_files)
        list_directory(list_pattern, mask);
    mouse_menu_armed = 0;
    mouse_hide();
    char directory[1024];
    if (dos_current_directory(directory, sizeof directory) != 0)
        directory[0] = 0;
    draw_box(1, 2, box_left, box_right, "", 0);
    put_name(box_left, box_right, 0, directory, frame_colour, 0xC4);
    put_copy(name_first, name_end, 1, reason_for(status, true), list_attribute, 0);
    put_copy(box_left, box_right, 2, hint_text, hint_attribute, 0);
    mouse_show();
    wait_event();
    if (key_waiting && read_key_byte() == key_extended)
        read_key_byte();
    mouse_menu_armed = 1;
    repaint_from = repaint_all;
}

// The program runs on a cleared screen with the cursor shown; PAUSE keeps
// what it wrote there until a key.
void run_listed_program(const char* name) {
    hand_screen_over();
    fill_cells(0x07, 0, 2000);
    dos_exec(name);
    dos_builtin(DosBuiltin::pause, nullptr);
    take_screen_back();
}
