// The 1.4 edition's entry and exit: start-up in its fixed order, the
// command line (or the file picker when no document is named and standard
// input is the terminal), the viewer
// loop, and the closing screen, which stays on the screen under the shell's
// prompt: this edition does not set the video mode back.
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/document_index.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

const char* const program_title = "\xC4 TOMELY UTILITY 1.4";

namespace {

// Names refused as documents, tested in this order.
constexpr const char* refused_extensions[] = {"COM", "EXE", "BAT", "CMO"};

// The left part of the status line: the program's text, "File=" and the
// document name, which Find and printing write over.
void put_status_left() {
    put_text(0, 35, 24, status_text, frame_colour, 0);
    put_copy(34, 40, 24, "File=", frame_colour, 0);
    put_name(40, 53, 24, document_name, frame_colour, 0);
}

// The box titled with the edition and the closing text, the maker's line
// written over its bottom edge 200 times: the only pause before the end.
int closing_screen() {
    show_closing_box({0x70, closing_text, 0x70, 0, 0, "TOMELY developers", 200});
    return 0;
}

}  // namespace

// The document named or the standard input; the file picker has none.
const char* program_document(int argc, char** argv) {
    return command_line_document(argc, argv, nullptr);
}

int program_main(int argc, char** argv) {
    decide_secure_mode();
    if (secure_mode && dos_current_directory(start_directory, sizeof start_directory) != 0)
        start_directory[0] = 0;
    start_screen();
    start_mouse_and_clock();
    unscramble_texts();

    // A pipe on standard input is the document when none is named.
    if (argc < 2 && !dos_standard_input_is_document()) {
        put_copy(0, 20, 0, "Select a File", 0x0F, 0);
        list_directory("*.*", dos_attribute_directory);
        run_file_picker();
    } else {
        take_document_name(argc, argv);
    }
    if (picker_cancelled)
        return closing_screen();

    document_opened = 1;
    open_document(refused_extensions, 4);
    file_is_open = 1;
    take_shell_program(argc, argv);

    hide_cursor();
    fill_cells(text_body_colour, 0, 2000);
    put_text(0, 80, 24, status_text, frame_colour, 0);
    if (load_document() != 0) {
        if (document_piped && file_size == 0)
            end_for_an_empty_pipe();
        report_nothing_to_show();
        quit_requested = 1;
    }
    put_copy(34, 40, 24, "File=", frame_colour, 0);
    put_name(40, 53, 24, document_name, frame_colour, 0);
    put_copy(62, 80, 24,
             " \xDB"
             "Home\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB",
             frame_colour, 0);

    while (!quit_requested) {
        viewer_step(wait_for_event);
        put_status_left();
    }
    if (file_is_open) {
        fclose(document_file);
        document_file = nullptr;
        file_is_open = 0;
    }
    return closing_screen();
}
