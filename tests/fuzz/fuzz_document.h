// What the loaders' fuzz targets share: a property that fails stops the run
// with a message, and each input becomes the whole document file, written to
// one temporary file that the target's runs reuse.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the run with the target's name and the property when it fails.
inline void fuzz_check(bool condition, const char* target, const char* what) {
    if (!condition) {
        fprintf(stderr, "%s: %s\n", target, what);
        abort();
    }
}

// Makes the temporary file from a mkstemp template ("...-XXXXXX").
inline void make_document_file(char* path_template, const char* target) {
    int fd = mkstemp(path_template);
    fuzz_check(fd >= 0, target, "a temporary document file");
    close(fd);
}

// Writes the input as the whole document file.
inline void write_document_file(const char* path, const uint8_t* data, size_t size, const char* target) {
    FILE* file = fopen(path, "wb");
    fuzz_check(file != nullptr, target, "the document file can be written");
    fuzz_check(fwrite(data, 1, size, file) == size, target, "the document is written whole");
    fclose(file);
}
