// The lines a program leaves for the user at the shell prompt
// (dos_report_at_exit), shared by both backends: kept while the program
// owns the terminal, written to standard error by the backend once it has
// given the terminal back.
#pragma once

#include <cstddef>

constexpr size_t exit_report_room = 4096;  // bytes kept; a line that does not fit is cut

extern char exit_report_text[exit_report_room];  // the lines kept so far, each ending in a line feed
extern size_t exit_report_length;                // bytes of exit_report_text in use

// Writes the kept lines to standard error, once; later calls write nothing.
void write_exit_reports();
