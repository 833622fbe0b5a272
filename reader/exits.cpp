// The ways out that are not the normal end (the fatal path), the name test
// for refused files, running another program from inside a reader, and the
// information options every program answers before it starts.
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "reader/reader.h"
#include "screen/screen.h"

void fatal_error(const char* message) {
    fill_cells(0x07, 0, 2000);
    mouse_hide();
    // The span is widened for a message longer than 29 characters, so that
    // no message is shown cut.
    size_t length = strlen(message);
    put_copy(0, static_cast<uint16_t>(length > 29 ? length : 29), 0, message, 0x0E, 0);
    if (document_file) {
        fclose(document_file);
        document_file = nullptr;
    }
    show_cursor();
    dos_exit(0);
}

uint16_t has_extension(const char* extension, const char* name) {
    size_t length = strlen(name);
    if (length < 3)
        return 0;
    const char* tail = name + length - 3;
    for (int i = 0; i < 3; i++) {
        char c = tail[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != extension[i])
            return 0;
    }
    return 1;
}

namespace {

// Before another program runs: the screen saved, then cleared with the
// cursor shown at the top left.
void leave_the_screen() {
    mouse_hide();
    save_screen();
    show_cursor();
    set_cursor(0, 0);
    fill_cells(0x07, 0, 2000);
}

// After it: the text mode set again and the screen, the pointer and its
// range back as they were, the mouse menu closed.
void take_the_screen_back() {
    detect_video();
    hide_cursor();
    restore_screen();
    mouse_show();
    mouse_menu_shown = 0;
    mouse_set_range(0, 80, 0, 25);
}

}  // namespace

// Whether the command starts or fails is not examined: the reader's screen
// comes back either way.
void run_program(const char* command) {
    leave_the_screen();
    dos_system(command);
    take_the_screen_back();
}

void run_interactive_shell() {
    leave_the_screen();
    dos_builtin(DosBuiltin::interactive_shell, nullptr);
    take_the_screen_back();
}

InformationRequest information_request(int argc, char** argv) {
    if (argc != 2)
        return InformationRequest::none;
    if (strcmp(argv[1], "--help") == 0)
        return InformationRequest::help;
    if (strcmp(argv[1], "--version") == 0)
        return InformationRequest::version;
    return InformationRequest::none;
}

int write_information(const char* text) {
    // A closed or full standard output is an error, as for any Unix tool.
    bool written = fputs(text, stdout) >= 0;
    return fflush(stdout) == 0 && written ? 0 : 1;
}
