// DOS file streams on the real file system: binary streams read and write
// bytes as they are; text streams write every line end as CR LF and read
// CR LF and LF alike. Every stream is a C stream (fopencookie), so the
// programs use the standard stream calls on it. Also the file services
// around them: attributes, a new file of a unique name, rename and delete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/common/backend.h"
#include "platform/platform.h"

namespace {

struct DosStream {
    FILE* file;       // the underlying binary stream
    bool text;        // CR LF translation
    FILE* stream;     // the DOS stream the program uses
    DosStream* next;  // the next open DOS stream
};

// Every open DOS stream, so that a record read finds the file of one.
DosStream* open_streams;

// The DOS stream whose program stream that is, or null.
DosStream* find_stream(FILE* stream) {
    for (DosStream* open = open_streams; open; open = open->next)
        if (open->stream == stream)
            return open;
    return nullptr;
}

ssize_t stream_read(void* cookie, char* buffer, size_t size) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    backend_busy(fileno(stream->file));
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

// The stream layer cannot know where a cookie stream's file stands, so a
// seek of a DOS stream always drops what it read ahead and reads again.
int stream_seek(void* cookie, off64_t* offset, int whence) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    if (fseeko(stream->file, *offset, whence) != 0)
        return -1;
    *offset = ftello(stream->file);
    return 0;
}

int stream_close(void* cookie) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    for (DosStream** link = &open_streams; *link; link = &(*link)->next)
        if (*link == stream) {
            *link = stream->next;
            break;
        }
    int result = fclose(stream->file);
    free(stream);
    return result;
}

// The DOS stream of an open binary stream: text mode, without "b", adds the
// line end translation. The file is closed when no stream can be made.
FILE* dos_stream(FILE* file, const char* mode) {
    DosStream* stream = static_cast<DosStream*>(malloc(sizeof(DosStream)));
    if (!stream) {
        fclose(file);
        return nullptr;
    }
    stream->file = file;
    stream->text = strchr(mode, 'b') == nullptr;
    cookie_io_functions_t functions = {stream_read, stream_write, stream_seek, stream_close};
    FILE* result = fopencookie(stream, mode, functions);
    if (!result) {
        fclose(file);
        free(stream);
        return nullptr;
    }
    stream->stream = result;
    stream->next = open_streams;
    open_streams = stream;
    return result;
}

}  // namespace

// The file of a stream that is not a DOS stream is read through the stream.
size_t dos_read_at(FILE* stream, uint32_t offset, char* buffer, size_t length) {
    DosStream* dos = find_stream(stream);
    if (!dos) {
        if (fseeko(stream, offset, SEEK_SET) != 0)
            return 0;
        return fread(buffer, 1, length, stream);
    }
    size_t got = 0;
    while (got < length) {
        ssize_t read_now = pread(fileno(dos->file), buffer + got, length - got, static_cast<off_t>(offset + got));
        if (read_now < 0 && errno == EINTR)
            continue;
        if (read_now <= 0)
            break;
        got += static_cast<size_t>(read_now);
    }
    return got;
}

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
        // The DOS stream's buffer is the only one: a buffer here would keep
        // bytes across seeks (a seek to the end reads the last block into
        // it) and give them again after the file has changed.
        setvbuf(file, nullptr, _IONBF, 0);
    } else {
        file = fopen(name, binary_mode);
        if (!file)
            return nullptr;
    }
    return dos_stream(file, mode);
}

// The names are eight hexadecimal digits, as DOS makes them, drawn from the
// clock and the process; the exclusive create makes each one the caller's
// alone, and a name that is taken is passed over for the next.
FILE* dos_create_unique_file(char* path, size_t size, const char* mode) {
    constexpr int attempts = 1000;
    size_t directory_length = strnlen(path, size);
    if (directory_length + 9 > size)
        return nullptr;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint32_t draw = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) << 7 ^
                    static_cast<uint32_t>(getpid()) << 16;
    for (int attempt = 0; attempt < attempts; attempt++) {
        draw = draw * 1664525u + 1013904223u;
        snprintf(path + directory_length, 9, "%08X", draw);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FILE* file = fdopen(fd, "wb");
            FILE* stream = file ? dos_stream(file, mode) : nullptr;
            if (stream)
                return stream;
            if (!file)
                close(fd);
            unlink(path);
            break;
        }
        if (errno != EEXIST)
            break;
    }
    path[directory_length] = 0;
    return nullptr;
}

int dos_rename(const char* old_name, const char* new_name) {
    return rename(old_name, new_name) == 0 ? 0 : -1;
}

int dos_delete(const char* name) {
    return unlink(name) == 0 ? 0 : -1;
}
