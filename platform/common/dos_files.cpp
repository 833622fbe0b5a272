// DOS file streams on the real file system: binary streams read and write
// bytes as they are; text streams write every line end as CR LF and read
// CR LF and LF alike. Every stream is a C stream (fopencookie), so the
// programs use the standard stream calls on it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/common/backend.h"
#include "platform/platform.h"

namespace {

struct DosStream {
    FILE* file;  // the underlying binary stream
    bool text;   // CR LF translation
};

ssize_t stream_read(void* cookie, char* buffer, size_t size) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    backend_busy();
    size_t got = fread(buffer, 1, size, stream->file);
    if (got == 0)
        return ferror(stream->file) ? -1 : 0;
    if (!stream->text)
        return static_cast<ssize_t>(got);
    // Drop each CR that comes before an LF; a CR at the end of the chunk
    // looks one byte ahead.
    size_t out = 0;
    for (size_t i = 0; i < got; i++) {
        if (buffer[i] == '\r') {
            if (i + 1 < got) {
                if (buffer[i + 1] == '\n')
                    continue;
            } else {
                int next = fgetc(stream->file);
                if (next != EOF)
                    ungetc(next, stream->file);
                if (next == '\n')
                    continue;
            }
        }
        buffer[out++] = buffer[i];
    }
    return static_cast<ssize_t>(out);
}

// Returns the bytes taken, or 0 on an error (never a negative value, which
// the stream layer would take as success).
ssize_t stream_write(void* cookie, const char* buffer, size_t size) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    if (!stream->text) {
        if (fwrite(buffer, 1, size, stream->file) != size || fflush(stream->file) != 0)
            return 0;
        return static_cast<ssize_t>(size);
    }
    for (size_t i = 0; i < size; i++) {
        if (buffer[i] == '\n' && fputc('\r', stream->file) == EOF)
            return 0;
        if (fputc(static_cast<unsigned char>(buffer[i]), stream->file) == EOF)
            return 0;
    }
    // Errors of the underlying stream show at once, not only when it closes.
    if (fflush(stream->file) != 0)
        return 0;
    return static_cast<ssize_t>(size);
}

int stream_seek(void* cookie, off64_t* offset, int whence) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    if (fseeko(stream->file, *offset, whence) != 0)
        return -1;
    *offset = ftello(stream->file);
    return 0;
}

int stream_close(void* cookie) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    int result = fclose(stream->file);
    free(stream);
    return result;
}

}  // namespace

bool dos_get_attributes(const char* name, uint8_t* attributes) {
    struct stat status;
    if (lstat(name, &status) != 0)
        return false;
    *attributes = 0;
    if (S_ISDIR(status.st_mode))
        *attributes |= dos_attribute_directory;
    if (!(status.st_mode & S_IWUSR))
        *attributes |= dos_attribute_read_only;
    return true;
}

FILE* dos_fopen(const char* name, const char* mode) {
    bool text = strchr(mode, 'b') == nullptr;
    char binary_mode[8];
    size_t length = 0;
    for (const char* m = mode; *m && length < sizeof binary_mode - 2; m++)
        if (*m != 'b' && *m != 't')
            binary_mode[length++] = *m;
    binary_mode[length++] = 'b';
    binary_mode[length] = 0;

    FILE* file = nullptr;
    if (binary_mode[0] == 'r' && binary_mode[1] != '+') {
        // A stream to read is a regular file only: opening a FIFO or a
        // device could block, and a directory reads as nothing.
        int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            errno = EISDIR;
            return nullptr;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file = fdopen(fd, binary_mode);
        if (!file) {
            close(fd);
            return nullptr;
        }
    } else {
        file = fopen(name, binary_mode);
        if (!file)
            return nullptr;
    }
    DosStream* stream = static_cast<DosStream*>(malloc(sizeof(DosStream)));
    if (!stream) {
        fclose(file);
        return nullptr;
    }
    stream->file = file;
    stream->text = text;
    cookie_io_functions_t functions = {stream_read, stream_write, stream_seek, stream_close};
    FILE* result = fopencookie(stream, mode, functions);
    if (!result) {
        fclose(file);
        free(stream);
    }
    return result;
}
