// What every program's start-up does alike: whether the run is secure, the
// mouse and the clock made ready, and the document named on the command
// line taken: its name (or the default document), the extensions a program
// refuses, and the stream it is read from (the standard input's, for a
// document that comes through a pipe).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"
#include "reader/charset.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr char default_document[] = "LEXIVANT.TXT";

// The bundled manual where the build installs it (set by the build).
constexpr char installed_manual[] = INSTALLED_MANUAL;

// The missing default document's line for standard error. A reader started
// with no document in a directory without LEXIVANT.TXT was most likely
// looking for the guide, so the installed one is named when it is there.
void report_missing_default_document() {
    char reason[sizeof installed_manual + 64];
    DosAttributes manual;
    bool installed = dos_get_attributes(installed_manual, &manual) &&
                     !(manual.attribute & (dos_attribute_directory | dos_attribute_device));
    if (installed)
        snprintf(reason, sizeof reason, "%s; the manual is %s", strerror(ENOENT), installed_manual);
    else
        snprintf(reason, sizeof reason, "%s", strerror(ENOENT));
    report_refusal(default_document, reason);
}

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

// A mouse menu that the pass opens (the pointer already in the corner) is
// given up at once: the loader paints over the whole screen next, and the
// menu would hold the pointer with nothing of it shown. The viewer's first
// poll opens it again over the page while the pointer is still there.
void start_mouse_and_clock() {
    mouse_init();
    mouse_set_position(40, 12);
    refresh_clock = 1;
    wait_event();
    if (mouse_menu_shown) {
        mouse_menu_shown = 0;
        mouse_set_range(0, 80, 0, 25);
    }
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

namespace {

// Whether the command line gives the standard input as the document.
bool names_standard_input(int argc, char** argv) {
    if (argc < 2)
        return dos_standard_input_is_document();
    return strcmp(argv[1], "-") == 0;
}

}  // namespace

void take_document_name(int argc, char** argv) {
    if (names_standard_input(argc, argv)) {
        document_name = copy_text(piped_document_name);
        document_piped = 1;
    } else if (argc < 2) {
        document_name = copy_text(default_document);
        DosFindData found;
        if (dos_find_first(default_document, dos_attribute_directory, &found) != 0) {
            report_missing_default_document();
            fatal_error("No File!");
        }
    } else {
        document_name = copy_text(argv[1]);
    }
}

const char* command_line_document(int argc, char** argv, const char* fallback) {
    if (names_standard_input(argc, argv))
        return "-";
    return argc < 2 ? fallback : argv[1];
}

// dos_fopen refuses what is neither a regular file nor a directory with
// ENOTSUP (a FIFO or a device could block the reader).
const char* why_not_opened(int error) {
    return error == ENOTSUP ? "not a regular file" : strerror(error);
}

// A file that starts with a UTF-16 byte-order mark is read through a copy,
// converted into UTF-8; so is one that tells no size but gives bytes when
// read (a file of /proc or /sys), as a pipe is. Every other file is read as
// it is, from its start.
FILE* open_file_document(const char* name) {
    document_utf16 = 0;
    document_streamed = 0;
    FILE* file = dos_fopen(name, "rb");
    if (!file)
        return nullptr;
    fseek(file, 0, SEEK_END);
    bool sized = ftell(file) > 0;
    fseek(file, 0, SEEK_SET);
    unsigned char start[2];
    size_t got = fread(start, 1, sizeof start, file);
    bool utf16 = got == 2 && utf16_mark(start[0], start[1]);
    if (!utf16 && (sized || got == 0)) {
        fseek(file, 0, SEEK_SET);
        return file;
    }
    fclose(file);
    document_utf16 = utf16;
    document_utf16_text = Utf16Text{};
    document_streamed = 1;
    return dos_open_through_copy(name, utf16 ? convert_utf16_document : keep_document_bytes);
}

// The message is shown alone; the name is not added. The standard input
// has no name to refuse.
void open_document(const char* const* refused_extensions, int count) {
    if (document_piped) {
        document_streamed = 1;
        document_file = dos_open_standard_input(clean_piped_document);
        if (!document_file) {
            char reason[160];
            snprintf(reason, sizeof reason, "no copy of it can be kept in TMPDIR or /tmp: %s", strerror(errno));
            report_refusal(document_name, reason);
            fatal_error("Can't Load: ");
        }
        return;
    }
    bool refused = false;
    for (int i = 0; i < count && !refused; i++)
        refused = has_extension(refused_extensions[i], document_name);
    if (!refused)
        document_file = open_file_document(document_name);
    if (!document_file) {
        report_refusal(document_name, refused ? program_file_reason : why_not_opened(errno));
        fatal_error("Can't Load: ");
    }
}

// Both editions take the same second argument: a leading switch character
// such as "/" is replaced by a blank and the rest is the command ("/prog"
// runs " prog", and "prog" runs " rog"). An empty argument has no character
// to replace and gives an empty command.
void take_shell_program(int argc, char** argv) {
    if (argc < 3)
        return;
    shell_program = copy_text(argv[2]);
    if (shell_program[0])
        shell_program[0] = ' ';
    shell_program_given = 1;
}
