// The full reader's entry and exit: start-up in its fixed order, the
// command line, the viewer loop and the closing sequence.
#include <cstdlib>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

const char* const program_title = "LEXIVANT";

namespace {

constexpr char default_document[] = "LEXIVANT.TXT";

// A heap copy of a text; running out of memory here ends the program.
char* copy_text(const char* text) {
    char* copy = strdup(text);
    if (!copy)
        fatal_error("Can't Load: ");
    return copy;
}

// The second and third arguments: "$" turns title colouring off; the second
// may name the program that F6 runs; "-" and "/" are ignored.
void read_options(int argc, char** argv) {
    if (argc > 2) {
        char first = argv[2][0];
        if (first == '$') {
            colouring_off = 1;
        } else if (first != '-' && first != '/') {
            shell_program = copy_text(argv[2]);
            shell_program_given = 1;
        }
    }
    if (argc > 3 && argv[3][0] == '$')
        colouring_off = 1;
}

// Shows the closing box for one to two seconds, gives the screen back and
// saves the preferences.
int closing_sequence() {
    mouse_hide();
    fill_cells(0x07, 0, 2000);
    draw_box(7, 9, 10, 70, program_title, text_body_colour);
    put_copy(31, 64, 14, "...Please Wait", 0xF1, 0);

    // Two changes of the clock's seconds: a busy wait by design.
    uint16_t last_second = clock_reading.second;
    int changes = 0;
    while (changes < 2) {
        for (volatile int round = 0; round < 500; round = round + 1) {
        }
        read_clock();
        if (clock_reading.second != last_second) {
            last_second = clock_reading.second;
            changes++;
        }
    }
    fill_cells(0x70, 14 * 80 + 31, 14 * 80 + 64);

    mouse_hide();
    set_cursor(0, 24);
    show_cursor();
    set_video_mode(start_video_mode);
    preferences_io(preferences_write);
    return 0;
}

}  // namespace

int program_main(int argc, char** argv) {
    start_video_mode = read_video_mode();
    detect_video();
    set_cursor(0, 0);
    hide_cursor();
    preferences_io(preferences_read);
    // An end by Ctrl-C or a signal shows no closing box, but keeps a colour
    // chosen in this run as the normal end does.
    dos_set_break_handler(write_changed_preferences);
    mouse_init();
    mouse_set_position(40, 12);
    refresh_clock = 1;
    wait_event();

    if (argc < 2) {
        document_name = copy_text(default_document);
        DosFindData found;
        if (dos_find_first(default_document, dos_attribute_directory, &found) != 0)
            fatal_error("No File!");
    } else {
        document_name = copy_text(argv[1]);
    }
    bool refused = has_extension("COM", document_name) || has_extension("EXE", document_name) ||
                   has_extension("CMO", document_name);
    if (!refused)
        document_file = dos_fopen(document_name, "rb");
    if (!document_file)
        fatal_error("Can't Load: ");

    read_options(argc, argv);

    hide_cursor();
    fill_cells(text_body_colour, 0, 2000);
    put_copy(0, 62, 24, program_title, 0x17, 0);

    if (load_document() != 0)
        quit_requested = 1;
    fclose(document_file);
    document_file = nullptr;

    put_text(0, 53, 24, document_name, frame_colour, 0);
    put_copy(52, 62, 24, program_title, frame_colour, 0);
    put_copy(62, 80, 24,
             " \xDB"
             "Start\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB ",
             frame_colour, 0);

    while (!quit_requested) {
        viewer_step(wait_for_event);
        put_text(0, 53, 24, document_name, frame_colour, 0);
    }
    return closing_sequence();
}
