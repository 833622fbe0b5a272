// The piped document on the platform, shared by both backends: the
// standard input read once from its pipe as the program reads it, through
// the program's step, and kept in a private file of the program's own,
// from which a seek back and a record read read again; and a file read
// the same way (converted, or one that tells no size). The backend reads
// the pipe itself (backend_read_standard_input).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/common/backend.h"
#include "platform/common/dos_stream.h"
#include "platform/platform.h"

namespace {

// The next bytes of the stream's source: what the standard input's pipe
// has (waiting for it), or a file's next bytes; 0 at its end or on an error.
size_t read_source(DosStream* stream, unsigned char* bytes, size_t size) {
    if (stream->source < 0)
        return backend_read_standard_input(bytes, size);
    for (;;) {
        ssize_t got = read(stream->source, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
}

// The source is done with: the standard input's pipe closed (a writer that
// goes on is ended), a file closed.
void close_source(DosStream* stream) {
    if (stream->source < 0) {
        backend_close_standard_input();
    } else {
        close(stream->source);
        stream->source = -1;
    }
}

// Writes all of the bytes at the offset; false when they could not be.
bool write_all_at(int fd, const unsigned char* bytes, size_t length, uint64_t offset) {
    while (length > 0) {
        ssize_t written = pwrite(fd, bytes, length, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return true;
}

// The pipe ended: what the step held back is kept, and the pipe closed.
void end_pipe(DosStream* stream, unsigned char* out) {
    size_t made = stream->step(nullptr, 0, out);
    if (made > 0 && write_all_at(fileno(stream->file), out, made, stream->kept))
        stream->kept += made;
    stream->pipe_ended = true;
    close_source(stream);
}

// Reads from the copy what it keeps past the stream's position.
ssize_t read_kept(DosStream* stream, int fd, char* buffer, size_t size) {
    uint64_t left = stream->kept - stream->position;
    size_t wanted = left < size ? static_cast<size_t>(left) : size;
    ssize_t got = pread(fd, buffer, wanted, static_cast<off_t>(stream->position));
    if (got < 0)
        return -1;
    stream->position += static_cast<uint64_t>(got);
    return got;
}

}  // namespace

// What was kept is read from the copy; past it, the pipe's next bytes go
// through the step into the copy and on to the program. A copy that cannot
// be written ends the document there, so it never reads other bytes than
// it gave.
ssize_t dos_copy_read(void* cookie, char* buffer, size_t size) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    int fd = fileno(stream->file);
    backend_busy();
    if (size == 0)
        return 0;
    if (stream->position < stream->kept)
        return read_kept(stream, fd, buffer, size);
    constexpr size_t chunk = 4096;
    unsigned char raw[chunk];
    unsigned char out[2 * chunk + dos_pipe_step_slack];
    while (!stream->pipe_ended && stream->position == stream->kept) {
        size_t got = read_source(stream, raw, size < chunk ? size : chunk);
        if (got == 0) {
            end_pipe(stream, out);
            break;
        }
        size_t made = stream->step(raw, got, out);
        if (made == 0)
            continue;
        if (!write_all_at(fd, out, made, stream->kept)) {
            stream->pipe_ended = true;
            close_source(stream);
            break;
        }
        stream->kept += made;
    }
    if (stream->position >= stream->kept)
        return 0;
    return read_kept(stream, fd, buffer, size);
}

namespace {

ssize_t pipe_write(void*, const char*, size_t) {
    return 0;
}

// A seek goes anywhere in what has come; to the end (and past what has
// come) only once the pipe has ended, since its end is not known before.
int pipe_seek(void* cookie, off64_t* offset, int whence) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(stream->position)
                                        : static_cast<int64_t>(stream->kept);
    if (whence == SEEK_END && !stream->pipe_ended) {
        errno = ESPIPE;
        return -1;
    }
    int64_t target = base + *offset;
    if (target < 0 || (!stream->pipe_ended && static_cast<uint64_t>(target) > stream->kept)) {
        errno = EINVAL;
        return -1;
    }
    stream->position = static_cast<uint64_t>(target);
    *offset = target;
    return 0;
}

int pipe_close(void* cookie) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    if (!stream->pipe_ended)
        close_source(stream);
    return dos_stream_close(cookie);
}

// A file of the program's own for the copy in the directory, readable and
// writable by the user alone, and with no name from the start (else from
// right after it is made), so that however the program ends, the system
// takes it away; -1 with errno set when none can be made there.
int private_file_in(const char* directory) {
    int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    char path[4096];
    if (snprintf(path, sizeof path, "%s/lexivant-XXXXXX", directory) >= static_cast<int>(sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    fd = mkostemp(path, O_CLOEXEC);
    if (fd >= 0)
        unlink(path);
    return fd;
}

// The copy's file: in TMPDIR, and in /tmp when TMPDIR is not set or cannot
// hold it; errno is /tmp's reason when neither can.
int private_file() {
    const char* directory = dos_environment("TMPDIR");
    if (directory && directory[0]) {
        int fd = private_file_in(directory);
        if (fd >= 0)
            return fd;
    }
    return private_file_in("/tmp");
}

}  // namespace

bool dos_standard_input_is_document() {
    return backend_standard_input_is_document();
}

namespace {

// A stream read through a copy of the program's own, from the source (-1
// for the standard input) through the step. The stream is unbuffered:
// every read is the stream's own, so dos_read can take what has come
// without a buffer of the stream layer in between. The source is closed
// when no stream can be made.
FILE* open_through_copy(int source, DosPipeStep step) {
    int fd = private_file();
    FILE* file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    DosStream* stream = file ? static_cast<DosStream*>(calloc(1, sizeof(DosStream))) : nullptr;
    FILE* result = nullptr;
    if (stream) {
        stream->file = file;
        stream->step = step;
        stream->source = source;
        cookie_io_functions_t functions = {dos_copy_read, pipe_write, pipe_seek, pipe_close};
        result = fopencookie(stream, "rb", functions);
    }
    if (!result) {
        int error = errno;
        if (file)
            fclose(file);
        else if (fd >= 0)
            close(fd);
        free(stream);
        if (source >= 0)
            close(source);
        errno = error;
        return nullptr;
    }
    setvbuf(result, nullptr, _IONBF, 0);
    stream->stream = result;
    stream->next = dos_open_streams;
    dos_open_streams = stream;
    return result;
}

}  // namespace

FILE* dos_open_standard_input(DosPipeStep step) {
    if (!backend_standard_input_is_document() || !step)
        return nullptr;
    return open_through_copy(-1, step);
}

// As a stream to read, the file is a regular file only.
FILE* dos_open_through_copy(const char* name, DosPipeStep step) {
    if (!step) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
    if (error) {
        close(fd);
        errno = error;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return open_through_copy(fd, step);
}
