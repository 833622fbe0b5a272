// The interpreter's own commands as both backends do them: the parts that
// touch no terminal. The programs ask for them by kind (dos_builtin); no
// text that a user wrote is ever read here.
#pragma once

// The text that PAUSE shows before it waits for a key.
constexpr char pause_prompt[] = "Press any key to continue . . .";

// "CD name": changes the program's own current directory to exactly that
// name. Returns 0 on success, else DOS's error: dos_access_denied for a
// directory that may not be entered, dos_path_not_found for any other.
int change_directory(const char* name);

// "ECHO text": the text and CR LF on standard output (teletype into video
// memory at the cursor, as DOS's console).
void echo_line(const char* text);
