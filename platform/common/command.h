// The commands that DOS's interpreter does itself, told apart from those
// that go to the real interpreter. Shared by both backends.
#pragma once

enum class CommandKind { external, change_directory, pause, echo, interactive_shell };

// Classifies a command. For "CD name" and "ECHO text", *argument points at
// the name or text inside the command (leading blanks skipped).
CommandKind classify_command(const char* command, const char** argument);

// "CD name": changes the program's own current directory to exactly that
// name. Returns 0 on success.
int change_directory(const char* name);
