// The lines for standard error that wait for the program's end: each one
// "<program>: <text>", its control bytes as '?', kept here and written by
// the backend after the terminal is given back.
#include "platform/common/exit_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

char exit_report_text[exit_report_room];
size_t exit_report_length;

namespace {

// Appends bytes while there is room, keeping one byte for the line feed
// that ends the line.
void keep(const char* bytes, size_t length) {
    for (size_t i = 0; i < length && exit_report_length + 1 < exit_report_room; i++) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        exit_report_text[exit_report_length++] = byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
    }
}

}  // namespace

void dos_report_at_exit(const char* name, const char* text) {
    if (exit_report_length + 1 >= exit_report_room)
        return;
    keep(program_invocation_short_name, strlen(program_invocation_short_name));
    keep(": ", 2);
    if (name) {
        keep(name, strlen(name));
        keep(": ", 2);
    }
    keep(text, strlen(text));
    exit_report_text[exit_report_length++] = '\n';
}

void write_exit_reports() {
    size_t written = 0;
    while (written < exit_report_length) {
        ssize_t n = write(STDERR_FILENO, exit_report_text + written, exit_report_length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    exit_report_length = 0;
}
