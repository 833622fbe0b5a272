// The interpreter's own commands that the programs compose ("CD name",
// "ECHO text"), done in the program as DOS's interpreter does them, never by
// handing a name to a shell. Shared by both backends; the commands that need
// the terminal (PAUSE, COMMAND) are each backend's own.
#include "platform/common/command.h"

#include <unistd.h>

#include <string>

#include "platform/platform.h"

int change_directory(const char* name) {
    return chdir(name) == 0 ? 0 : 3;
}

void echo_line(const char* text) {
    std::string line = std::string(text) + "\r\n";
    dos_write_stdout(line.data(), line.size());
}
