// What every program's start-up does alike: whether the run is secure, the
// mouse and the clock made ready, and the document named on the command
// line taken: its name (or the default document), the extensions a program
// refuses, and the stream it is read from.
#include <cerrno>
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr char default_document[] = "LEXIVANT.TXT";

}  // namespace

void decide_secure_mode() {
    const char* setting = dos_environment("LEXIVANT_SECURE");
    secure_mode = setting && setting[0] ? 1 : 0;
}

void start_screen() {
    detect_video();
    set_cursor(0, 0);
    hide_cursor();
}

void start_mouse_and_clock() {
    mouse_init();
    mouse_set_position(40, 12);
    refresh_clock = 1;
    wait_event();
}

void clear_for_loading(uint16_t title_end) {
    hide_cursor();
    fill_cells(text_body_colour, 0, 2000);
    put_copy(0, title_end, 24, program_title, 0x17, 0);
}

char* copy_text(const char* text) {
    char* copy = strdup(text);
    if (!copy) {
        report_refusal(nullptr, "out of memory");
        fatal_error("Can't Load: ");
    }
    return copy;
}

void take_document_name(int argc, char** argv) {
    if (argc < 2) {
        document_name = copy_text(default_document);
        DosFindData found;
        if (dos_find_first(default_document, dos_attribute_directory, &found) != 0) {
            report_refusal(default_document, strerror(ENOENT));
            fatal_error("No File!");
        }
    } else {
        document_name = copy_text(argv[1]);
    }
}

// dos_fopen refuses what is neither a regular file nor a directory with
// ENOTSUP (a FIFO or a device could block the reader).
const char* why_not_opened(int error) {
    return error == ENOTSUP ? "not a regular file" : strerror(error);
}

// The message is shown alone; the name is not added.
void open_document(const char* const* refused_extensions, int count) {
    bool refused = false;
    for (int i = 0; i < count && !refused; i++)
        refused = has_extension(refused_extensions[i], document_name);
    if (!refused)
        document_file = dos_fopen(document_name, "rb");
    if (!document_file) {
        report_refusal(document_name, refused ? program_file_reason : why_not_opened(errno));
        fatal_error("Can't Load: ");
    }
}
