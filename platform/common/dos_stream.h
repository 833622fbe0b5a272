// The DOS streams of the file services, shared by their two files: the
// streams of files (dos_files.cpp) and the streams read through a copy of
// the program's own, the piped document's and a converted file's
// (piped_document.cpp). Every DOS stream is a C stream (fopencookie) whose
// cookie is its DosStream.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

struct DosStream {
    FILE* file;       // the underlying binary stream (the standard input's kept copy)
    bool text;        // CR LF translation
    FILE* stream;     // the DOS stream the program uses
    DosStream* next;  // the next open DOS stream
    // A stream read through a copy only (the standard input's, a file's):
    DosPipeStep step;   // what the source's bytes go through before they are kept; null for a file
    int source;         // the file read through the copy, or -1 for the standard input
    uint64_t position;  // where the program reads
    uint64_t kept;      // the bytes of the copy
    bool pipe_ended;    // the source gave its last byte (or the user ended the reading)
};

// Every open DOS stream, so that a record read finds the file of one.
extern DosStream* dos_open_streams;

// The DOS stream whose program stream that is, or null.
DosStream* dos_find_stream(FILE* stream);

// A DOS stream's close: out of the list of open streams, its file closed.
int dos_stream_close(void* cookie);

// Reads a stream read through a copy: what was kept, then what the source
// gives, through the step into the copy (piped_document.cpp).
ssize_t dos_copy_read(void* cookie, char* buffer, size_t size);
