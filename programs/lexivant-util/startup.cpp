// The 2.2 edition's entry and exit: start-up in its fixed order (no video
// mode kept, no preferences), the command line with its shell command, the
// viewer loop with the title and the document name written back after every
// step, and the closing box, which stays on the screen under the prompt.
#include <cstring>
#include <iterator>

#include "input/input.h"
#include "platform/platform.h"
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/document_index.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

const char* const program_title = "LEXIVANT UTILITY 2.2-9/95";

namespace {

// The names a document may not have: those of programs and batch files.
constexpr const char* refused_extensions[] = {"COM", "EXE", "BAT", "CMO"};

constexpr uint16_t title_attribute = 0x17;  // the program title on row 24

// "File=" and the document name on row 24, columns 26-52.
void write_file_name() {
    put_copy(26, 32, 24, "File=", frame_colour, 0);
    put_name(32, 53, 24, document_name, frame_colour, 0);
}

// The credit line as it is kept, each byte offset by credit_offset, made
// readable once.
void unscramble_credit_text() {
    for (int i = 0; i < 34; i++)
        credit_text.bytes[i] = static_cast<char>(static_cast<uint8_t>(credit_text.bytes[i]) - credit_offset);
}

// The closing box with the credit line, "...Please Wait" for one to two
// seconds, the clock read in a tight loop; the box stays on the screen.
int closing_sequence() {
    show_closing_box({0x70, credit_text.bytes, 0x70, 0x71, 0, nullptr, 0});
    return 0;
}

}  // namespace

// The document named, the default one, or the standard input.
const char* program_document(int argc, char** argv) {
    return command_line_document(argc, argv, "LEXIVANT.TXT");
}

int program_main(int argc, char** argv) {
    decide_secure_mode();
    start_screen();
    start_mouse_and_clock();
    unscramble_credit_text();

    take_document_name(argc, argv);
    open_document(refused_extensions, static_cast<int>(std::size(refused_extensions)));
    take_shell_program(argc, argv);

    clear_for_loading(80);
    if (load_document() == 1) {
        if (document_piped && file_size == 0)
            end_for_an_empty_pipe();
        report_nothing_to_show();
        quit_requested = 1;
    }

    // Columns 53-61 keep the cells "Loading..." left until the first repaint.
    write_file_name();
    put_copy(62, 80, 24, " \xDBHome\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xDB", frame_colour, 0);

    while (!quit_requested) {
        viewer_step(wait_for_event);
        put_copy(0, 26, 24, program_title, title_attribute, 0);
        write_file_name();
    }
    if (document_file) {
        fclose(document_file);
        document_file = nullptr;
    }
    return closing_sequence();
}
