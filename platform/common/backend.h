// What the shared platform code asks of the backend that is linked with it.
#pragma once

#include <cstddef>

// The program is busy with something other than input: about to read the
// file open on descriptor reading_fd, say (-1 for none). The terminal
// backend presents video memory when a clock tick has passed since it last
// did, so a long load shows its first page as it is painted, and at once
// when the read will wait for data that has not come (a pipe).
void backend_busy(int reading_fd = -1);

// Standard output was written (after the teletype has put it into video
// memory). The sim records it; the terminal has nothing more to do.
void backend_stdout_written(const char* text, size_t length);

// Standard input as a document: whether it is one (not the terminal);
// the next bytes of it, what has come, waiting for the first (0 at its
// end, or when the user ended the reading with Esc or Ctrl-C while it
// waited); and its end, which closes it.
bool backend_standard_input_is_document();
size_t backend_read_standard_input(unsigned char* buffer, size_t size);
void backend_close_standard_input();
