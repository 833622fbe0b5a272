// The ways out: the fatal path with the reason a refusal leaves on
// standard error; running another program or a command from inside a
// reader; and the information options every program answers before it
// starts. The closing box of the normal end is closing_box.cpp's.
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
    // no message is shown cut. A message that holds a name holds it in the
    // codes that show it (shown_name): a control code there is its glyph.
    char shown[129];
    size_t length = strnlen(message, sizeof shown - 1);
    memcpy(shown, message, length);
    shown[length] = 0;
    length = strlen(message);
    put_codes(0, static_cast<uint16_t>(length > 29 ? length : 29), 0, shown, 0x0E, 0);
    if (document_file) {
        fclose(document_file);
        document_file = nullptr;
    }
    show_cursor();
    dos_exit(0);
}

void report_refusal(const char* name, const char* reason) {
    dos_report_at_exit(name, reason);
}

void hand_screen_over() {
    mouse_hide();
    save_screen();
    show_cursor();
}

void take_screen_back() {
    hide_cursor();
    restore_screen();
    mouse_show();
}

// Nothing is shown when the command cannot be run: the reader's screen
// comes back either way.
void run_shell_command(const char* command) {
    hand_screen_over();
    dos_system(command);
    take_screen_back();
}

namespace {

// Before the full reader's program runs: the screen handed over, then
// cleared with the cursor at the top left.
void leave_the_screen() {
    hand_screen_over();
    set_cursor(0, 0);
    fill_cells(0x07, 0, 2000);
}

// After it: the text mode set again and the screen, the pointer and its
// range back as they were, the mouse menu closed.
void take_the_screen_back() {
    detect_video();
    take_screen_back();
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

int answer_information(int argc, char** argv, const char* help_text, const char* version_text) {
    switch (information_request(argc, argv)) {
    case InformationRequest::help: return write_information(help_text);
    case InformationRequest::version: return write_information(version_text);
    default: return -1;
    }
}

void end_for_an_empty_pipe() {
    set_video_mode(read_video_mode());
    dos_exit(0);
}
