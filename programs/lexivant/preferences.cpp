// The preferences file LEXIVANT.PRF, which keeps the colour scheme from one
// run of the full reader to the next: five decimal lines in the scheme's
// order, an empty line and the DOS end-of-file mark.
#include <cstdio>
#include <cstring>

#include "features/features.h"
#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/piped_document.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr char preferences_name[] = "LEXIVANT.PRF";

// Only this many characters of a line of the file count.
constexpr size_t preference_line_limit = 80;

constexpr uint8_t end_of_file_mark = 0x1A;
constexpr size_t preferences_read_limit = 4096;  // bytes of the file that are read at most
constexpr size_t preferences_path_room = 4096;   // the file's whole name, where a link leads

// Reads one line of the file into buffer, keeping at most 'size' - 1 of its
// bytes and skipping the rest of a longer line, so that each line is one
// colour. False when the file has no further line. The end-of-file mark
// ends the file, as it does in a DOS text file, and so does the end of the
// bytes left to read in *budget (a huge file cannot hold up the start).
bool read_preference_line(FILE* file, char* buffer, size_t size, size_t* budget) {
    size_t length = 0;
    bool any = false;
    int c;
    while (*budget > 0 && (c = fgetc(file)) != EOF) {
        --*budget;
        if (c == end_of_file_mark) {
            // Left in the stream so that the next read ends there as well.
            ungetc(c, file);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = 0;
    return any;
}

// A link that another user may have planted in a shared directory is not
// read through (dos_trusted_truename).
void read_preferences() {
    char file_name[preferences_path_room];
    if (dos_trusted_truename(preferences_name, file_name, sizeof file_name) != 0)
        return;
    FILE* file = dos_fopen(file_name, "r");
    if (!file)
        return;
    size_t budget = preferences_read_limit;
    for (int role = 0; role < role_count; role++) {
        if (!read_preference_line(file, line_buffer, sizeof line_buffer, &budget))
            break;
        colour_scheme.*colour_roles[role] = static_cast<uint16_t>(preference_value(line_buffer));
    }
    fclose(file);
}

// The five colours, the empty line and the end-of-file mark; false when a
// write failed.
bool write_colours(FILE* file) {
    bool written = true;
    for (int role = 0; role < role_count && written; role++)
        written = fprintf(file, "%d\n", static_cast<int16_t>(colour_scheme.*colour_roles[role])) > 0;
    return written && fprintf(file, "\n%c", end_of_file_mark) == 2;
}

// Writes over the file where it is, for a file that can be written in a
// directory that cannot (a shared file in a directory of someone else's):
// the new bytes over the old ones, then the file ends after them. Nothing
// is written when the file cannot be opened to write, or when a link has
// taken its name since it was looked up.
void write_in_place(const char* file_name) {
    FILE* file = dos_fopen(file_name, "r+");
    if (!file)
        return;
    if (write_colours(file))
        dos_truncate(file);
    fclose(file);
}

// Writes the whole file under a new name of its own, beside the file it
// replaces, gives it that file's access and renames it over it: a write
// that fails half-way leaves the old file as it was, and readers that end
// at the same moment each write a file of their own, so the last rename
// wins and the file is always one reader's whole file. A link in the
// current directory is followed to the file it leads to, which is the one
// replaced, so a file shared through links gets the colours and the links
// stay; but a link that another user may have planted in a shared
// directory (dos_trusted_truename) is left alone and nothing is written.
// What is not a file (a directory, a FIFO, a device, a link that leads to
// nothing) and a read-only file are left as they are. Where no
// new file can be made or renamed beside the file (its directory cannot be
// written), the file is written over in place. Nothing but that new file
// is ever removed.
void write_preferences() {
    DosAttributes old{};
    bool exists = dos_get_attributes(preferences_name, &old);
    if (exists && (old.attribute & (dos_attribute_directory | dos_attribute_device | dos_attribute_read_only)) != 0)
        return;
    char file_name[preferences_path_room] = "";
    if (!exists)
        snprintf(file_name, sizeof file_name, "%s", preferences_name);
    else if (dos_trusted_truename(preferences_name, file_name, sizeof file_name) != 0)
        return;

    // The new file's directory: the file's, up to and with its last '/'.
    char new_name[preferences_path_room] = "";
    const char* slash = strrchr(file_name, '/');
    size_t directory_length = slash ? static_cast<size_t>(slash - file_name) + 1 : 0;
    if (directory_length + 9 > sizeof new_name)
        return;
    memcpy(new_name, file_name, directory_length);
    new_name[directory_length] = 0;

    FILE* file = dos_create_unique_file(new_name, sizeof new_name, "w");
    if (!file) {
        if (exists)
            write_in_place(file_name);
        return;
    }
    bool written = write_colours(file);
    if (fclose(file) != 0)
        written = false;
    if (!written) {
        dos_delete(new_name);
        return;
    }
    if ((exists && dos_set_attributes(new_name, old) != 0) || dos_rename(new_name, file_name) != 0) {
        dos_delete(new_name);
        if (exists)
            write_in_place(file_name);
    }
}

}  // namespace

int16_t preference_value(const char* line) {
    size_t i = 0;
    auto at = [&](size_t index) -> unsigned char {
        return index < preference_line_limit ? static_cast<unsigned char>(line[index]) : 0;
    };
    while (at(i) == ' ' || (at(i) >= 0x09 && at(i) <= 0x0D))
        i++;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        i++;
    }
    uint16_t value = 0;
    while (at(i) >= '0' && at(i) <= '9') {
        value = static_cast<uint16_t>(value * 10 + (at(i) - '0'));
        i++;
    }
    if (negative)
        value = static_cast<uint16_t>(0 - value);
    return static_cast<int16_t>(value);
}

// A reader of a pipe (a pager of git, man, ...) runs in whatever directory
// the user is in: it leaves no new file there unless the user chose
// colours in it. A named document's reader writes the file at every end.
void preferences_io(uint16_t direction) {
    if (direction == preferences_read) {
        read_preferences();
        colours_as_read = colour_scheme;
        return;
    }
    DosAttributes found{};
    if (document_piped && !colour_dialog_used && !dos_get_attributes(preferences_name, &found))
        return;
    write_preferences();
}

void write_changed_preferences() {
    for (int role = 0; role < role_count; role++) {
        if (colour_scheme.*colour_roles[role] != colours_as_read.*colour_roles[role]) {
            write_preferences();
            return;
        }
    }
}
