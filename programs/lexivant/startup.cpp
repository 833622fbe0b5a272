// The full reader's entry and exit: start-up in its fixed order, the
// command line, the viewer loop and the closing sequence.
#include <iterator>

#include "features/features.h"
#include "input/input.h"
#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

const char* const program_title = "LEXIVANT";

namespace {

// The names a document may not have: those of programs.
constexpr const char* refused_extensions[] = {"COM", "EXE", "CMO"};

// Empty rounds between the closing box's readings of the clock.
constexpr uint16_t closing_delay_rounds = 500;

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
    show_closing_box({text_body_colour, nullptr, 0, 0xF1, closing_delay_rounds, nullptr, 0});
    set_video_mode(start_video_mode);
    preferences_io(preferences_write);
    return 0;
}

// The status line's name, columns 0-52: the document's name; on the last
// page of a document the store could not hold whole, where the reader
// looks for the rest, the notice that it was cut.
void put_document_name() {
    if (lines_left_out && top_line >= line_count - 24)
        put_copy(0, 53, 24, "Only the first 10,000 lines were read", frame_colour, 0);
    else
        put_name(0, 53, 24, document_name, frame_colour, 0);
}

}  // namespace

// The document named, the default one, or the standard input.
const char* program_document(int argc, char** argv) {
    return command_line_document(argc, argv, "LEXIVANT.TXT");
}

int program_main(int argc, char** argv) {
    decide_secure_mode();
    start_video_mode = read_video_mode();
    start_screen();
    preferences_io(preferences_read);
    // An end by Ctrl-C or a signal shows no closing box, but keeps a colour
    // chosen in this run as the normal end does.
    dos_set_break_handler(write_changed_preferences);
    start_mouse_and_clock();

    take_document_name(argc, argv);
    open_document(refused_extensions, static_cast<int>(std::size(refused_extensions)));

    read_options(argc, argv);

    clear_for_loading(62);

    if (load_document() != 0) {
        if (document_piped && line_count == 0)
            end_for_an_empty_pipe();
        // A load that stored lines before it failed ran out of memory.
        report_refusal(document_name, line_count == 0 ? "empty" : "out of memory");
        quit_requested = 1;
    }
    fclose(document_file);
    document_file = nullptr;

    put_document_name();
    put_copy(52, 62, 24, program_title, frame_colour, 0);
    put_copy(62, 80, 24,
             " \xDB"
             "Start\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB ",
             frame_colour, 0);

    while (!quit_requested) {
        viewer_step(wait_for_event);
        put_document_name();
    }
    return closing_sequence();
}
