// The interpreter's own commands that the programs compose ("CD name",
// "ECHO text"), done in the program as DOS's interpreter does them, never by
// handing a name to a shell. Shared by both backends; the commands that need
// the terminal (PAUSE, COMMAND) are each backend's own.
#include "platform/common/command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

int change_directory(const char* name) {
    if (chdir(name) == 0)
        return 0;
    return errno == EACCES || errno == EPERM ? dos_access_denied : dos_path_not_found;
}

// One write of the text and its line end, as the interpreter's own.
void echo_line(const char* text) {
    size_t length = strlen(text);
    char* line = static_cast<char*>(malloc(length + 2));
    if (!line) {
        dos_write_stdout(text, length);
        dos_write_stdout("\r\n", 2);
        return;
    }
    memcpy(line, text, length);
    memcpy(line + length, "\r\n", 2);
    dos_write_stdout(line, length + 2);
    free(line);
}
