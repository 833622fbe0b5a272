// Telling DOS's built-in commands from the rest. The programs compose "CD
// name", "PAUSE", "ECHO text" and "COMMAND" themselves; these are done in
// the program, never by handing a name to a shell.
#include "platform/common/command.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

// Whether the command is the word, alone or followed by a blank.
bool starts_with_word(const char* command, const char* word, const char** rest) {
    size_t length = strlen(word);
    if (strncasecmp(command, word, length) != 0)
        return false;
    char next = command[length];
    if (next != 0 && next != ' ')
        return false;
    const char* p = command + length;
    while (*p == ' ')
        p++;
    *rest = p;
    return true;
}

}  // namespace

CommandKind classify_command(const char* command, const char** argument) {
    const char* p = command;
    while (*p == ' ')
        p++;
    const char* rest = nullptr;
    *argument = nullptr;
    if (starts_with_word(p, "CD", &rest) || starts_with_word(p, "CHDIR", &rest)) {
        *argument = rest;
        return CommandKind::change_directory;
    }
    if (starts_with_word(p, "ECHO", &rest)) {
        *argument = rest;
        return CommandKind::echo;
    }
    if (starts_with_word(p, "PAUSE", &rest) && *rest == 0)
        return CommandKind::pause;
    if (starts_with_word(p, "COMMAND", &rest) && *rest == 0)
        return CommandKind::interactive_shell;
    return CommandKind::external;
}

int change_directory(const char* name) {
    return chdir(name) == 0 ? 0 : 3;
}
