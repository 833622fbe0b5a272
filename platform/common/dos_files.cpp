// DOS file streams on the real file system: binary streams read and write
// bytes as they are; text streams write every line end as CR LF and read
// CR LF and LF alike. Every stream is a C stream (fopencookie), so the
// programs use the standard stream calls on it. Also the file services
// around them: attributes, a new file of a unique name, rename, delete and
// the end of a file written over in place, the name a name leads to
// through the links that may be followed. The streams read through a copy
// (the piped document's, a converted file's) are piped_document.cpp's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/common/backend.h"
#include "platform/common/dos_stream.h"
#include "platform/platform.h"

DosStream* dos_open_streams;

DosStream* dos_find_stream(FILE* stream) {
    for (DosStream* open = dos_open_streams; open; open = open->next)
        if (open->stream == stream)
            return open;
    return nullptr;
}

namespace {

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

// The DOS stream of an open binary stream: text mode, without "b", adds the
// line end translation. The file is closed when no stream can be made.
FILE* dos_stream(FILE* file, const char* mode) {
    DosStream* stream = static_cast<DosStream*>(calloc(1, sizeof(DosStream)));
    if (!stream) {
        fclose(file);
        return nullptr;
    }
    stream->file = file;
    stream->text = strchr(mode, 'b') == nullptr;
    cookie_io_functions_t functions = {stream_read, stream_write, stream_seek, dos_stream_close};
    FILE* result = fopencookie(stream, mode, functions);
    if (!result) {
        fclose(file);
        free(stream);
        return nullptr;
    }
    stream->stream = result;
    stream->next = dos_open_streams;
    dos_open_streams = stream;
    return result;
}

}  // namespace

int dos_stream_close(void* cookie) {
    DosStream* stream = static_cast<DosStream*>(cookie);
    for (DosStream** link = &dos_open_streams; *link; link = &(*link)->next)
        if (*link == stream) {
            *link = stream->next;
            break;
        }
    int result = fclose(stream->file);
    free(stream);
    return result;
}

size_t dos_read(FILE* stream, char* buffer, size_t length) {
    DosStream* dos = dos_find_stream(stream);
    if (!dos || !dos->step) {
        // A read served from the stream's buffer is busy as one that reads
        // the file: what the program drew since (a first page painted from
        // the last read) shows now, not a buffer later.
        backend_busy();
        return fread(buffer, 1, length, stream);
    }
    ssize_t got = dos_copy_read(dos, buffer, length);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

// The file of a stream that is not a DOS stream is read through the stream.
size_t dos_read_at(FILE* stream, uint32_t offset, char* buffer, size_t length) {
    DosStream* dos = dos_find_stream(stream);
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

int dos_truncate(FILE* stream) {
    DosStream* dos = dos_find_stream(stream);
    FILE* file = dos ? dos->file : stream;
    if (fflush(stream) != 0 || (dos && fflush(file) != 0))
        return -1;
    off_t end = ftello(file);
    return end >= 0 && ftruncate(fileno(file), end) == 0 ? 0 : -1;
}

// stat follows the link (and a link the kernel refuses to follow, in a
// shared directory, leads to nothing); lstat tells a link that leads to
// nothing from no entry at all.
bool dos_get_attributes(const char* name, DosAttributes* attributes) {
    struct stat status;
    if (stat(name, &status) != 0) {
        if (lstat(name, &status) != 0)
            return false;
        *attributes = {dos_attribute_device, 0};
        return true;
    }
    attributes->attribute = 0;
    attributes->access = static_cast<uint16_t>(status.st_mode & 07777);
    if (S_ISDIR(status.st_mode))
        attributes->attribute |= dos_attribute_directory;
    else if (!S_ISREG(status.st_mode))
        attributes->attribute |= dos_attribute_device;
    if (!(status.st_mode & S_IWUSR))
        attributes->attribute |= dos_attribute_read_only;
    return true;
}

int dos_set_attributes(const char* name, const DosAttributes& attributes) {
    return chmod(name, attributes.access & 07777) == 0 ? 0 : -1;
}

namespace {

// The links one name may pass through, as the system counts them.
constexpr int link_limit = 40;

// Whether the link (its own status, as lstat gives it) in the directory may
// be followed: it is the user's, its directory is not both open to all to
// write and sticky, or it belongs to the directory's owner.
bool link_may_be_followed(const struct stat& link, const char* directory) {
    struct stat parent;
    if (stat(directory, &parent) != 0)
        return false;
    if (link.st_uid == geteuid())
        return true;
    if ((parent.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == parent.st_uid;
}

// Drops the last entry of a walked path, for "..": every entry of it is a
// directory and no link, so its ".." is the entry before it. "/" stays;
// a relative path that has only ".." entries left (or none) gets one more.
void walk_up(char* done, size_t* length) {
    if (*length == 1 && done[0] == '/')
        return;
    const char* slash = strrchr(done, '/');
    const char* last = slash ? slash + 1 : done;
    if (*length == 0 || strcmp(last, "..") == 0) {
        *length += static_cast<size_t>(snprintf(done + *length, 4, "%s..", *length ? "/" : ""));
        return;
    }
    *length = slash == done ? 1 : slash ? static_cast<size_t>(slash - done) : 0;
    done[*length] = 0;
}

}  // namespace

// The name is walked entry by entry, as the system walks it: 'done' is
// the part walked so far (no link in it), 'rest' what is still to walk; a
// link's text takes its place at the front of the rest.
int dos_trusted_truename(const char* name, char* buffer, size_t size) {
    constexpr size_t room = 4096;
    char rest[room];
    char done[room + 4];
    char candidate[2 * room];
    char target[room];
    if (snprintf(rest, sizeof rest, "%s", name) >= static_cast<int>(sizeof rest))
        return dos_path_not_found;
    size_t done_length = name[0] == '/' ? 1 : 0;
    snprintf(done, sizeof done, "%s", done_length ? "/" : "");
    int links = 0;
    size_t at = 0;
    for (;;) {
        while (rest[at] == '/')
            at++;
        if (!rest[at])
            break;
        size_t end = at + strcspn(rest + at, "/");
        size_t length = end - at;
        if (length == 1 && rest[at] == '.') {
            at = end;
            continue;
        }
        if (length == 2 && rest[at] == '.' && rest[at + 1] == '.') {
            if (done_length + 3 >= room)
                return dos_path_not_found;
            walk_up(done, &done_length);
            at = end;
            continue;
        }
        const char* separator = done_length == 0 || done[done_length - 1] == '/' ? "" : "/";
        int made =
            snprintf(candidate, sizeof candidate, "%s%s%.*s", done, separator, static_cast<int>(length), rest + at);
        if (made < 0 || static_cast<size_t>(made) >= room)
            return dos_path_not_found;
        struct stat entry;
        if (lstat(candidate, &entry) != 0)
            return dos_file_not_found;
        if (S_ISLNK(entry.st_mode)) {
            if (++links > link_limit)
                return dos_path_not_found;
            if (!link_may_be_followed(entry, done_length ? done : "."))
                return dos_access_denied;
            ssize_t text_length = readlink(candidate, target, sizeof target);
            if (text_length <= 0 || static_cast<size_t>(text_length) >= sizeof target)
                return dos_path_not_found;
            target[text_length] = 0;
            // The link's text, then what followed the link.
            if (snprintf(candidate, sizeof candidate, "%s%s", target, rest + end) >= static_cast<int>(sizeof rest))
                return dos_path_not_found;
            memcpy(rest, candidate, strlen(candidate) + 1);
            at = 0;
            // A relative text is read in the link's own directory.
            if (target[0] == '/') {
                done_length = 1;
                snprintf(done, sizeof done, "/");
            }
            continue;
        }
        if (rest[end] && !S_ISDIR(entry.st_mode))
            return dos_path_not_found;
        memcpy(done, candidate, static_cast<size_t>(made) + 1);
        done_length = static_cast<size_t>(made);
        at = end;
    }
    const char* result = done_length ? done : ".";
    size_t result_length = strlen(result);
    if (result_length >= size)
        return dos_path_not_found;
    memcpy(buffer, result, result_length + 1);
    return 0;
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
    if (binary_mode[0] == 'r') {
        // A stream to read or to write over is a regular file only: opening
        // a FIFO or a device could block, and a directory reads as nothing.
        // One to write over is never opened through a link.
        int access = binary_mode[1] == '+' ? O_RDWR | O_NOFOLLOW : O_RDONLY;
        int fd = open(name, access | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // errno tells a directory (EISDIR) from anything else (ENOTSUP).
        struct stat info;
        int error = fstat(fd, &info) != 0   ? errno
                    : S_ISREG(info.st_mode) ? 0
                    : S_ISDIR(info.st_mode) ? EISDIR
                                            : ENOTSUP;
        if (error) {
            close(fd);
            errno = error;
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
