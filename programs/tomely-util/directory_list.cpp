// The file picker's directory list: read from the current directory
// through DOS find-first and find-next, at most 254 entries (the way out,
// "." and "..", and the directories kept before files when there are more),
// and put in the picker's order by the first two characters of each name.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "reader/reader.h"

namespace {

// Empties every slot below the count: names released, flags 0.
void empty_list() {
    for (int i = 0; i < dir_count; i++) {
        free(dir_names[i]);
        dir_names[i] = nullptr;
        dir_is_directory[i] = 0;
    }
    dir_count = 0;
}

// What an entry is to the cut of a large directory: the way out first,
// then the directories, then the files.
enum EntryRank { rank_dots = 0, rank_directory = 1, rank_file = 2 };

int rank_of(const char* name, uint16_t is_directory) {
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return rank_dots;
    return is_directory ? rank_directory : rank_file;
}

// Takes the entry out of its slot; those after it move up one, so the list
// keeps the order in which DOS gave them.
void remove_entry(int slot) {
    free(dir_names[slot]);
    for (int i = slot; i + 1 < dir_count; i++) {
        dir_names[i] = dir_names[i + 1];
        dir_is_directory[i] = dir_is_directory[i + 1];
    }
    dir_count--;
    dir_names[dir_count] = nullptr;
    dir_is_directory[dir_count] = 0;
}

// Makes room for an entry of the rank in a full list: the last-found entry
// of the lowest rank below it goes. False when every entry ranks as high
// (the new one is then left out).
bool make_room_for(int rank) {
    int lowest = -1;
    int slot = -1;
    for (int i = dir_count - 1; i >= 0; i--) {
        int held = rank_of(dir_names[i], dir_is_directory[i]);
        if (held > rank && held > lowest) {
            lowest = held;
            slot = i;
        }
    }
    if (slot < 0)
        return false;
    remove_entry(slot);
    return true;
}

// Stores an entry after the others; in a full list only in place of one
// that ranks lower, so "." and ".." and the directories always stay. False
// when no copy of its name can be made.
bool store_entry(const DosFindData& found) {
    uint16_t is_directory = (found.attribute & dos_attribute_directory) ? 1 : 0;
    if (dir_count == max_dir_entries && !make_room_for(rank_of(found.name, is_directory)))
        return true;
    char* name = strdup(found.name);
    if (!name)
        return false;
    dir_names[dir_count] = name;
    dir_is_directory[dir_count] = is_directory;
    dir_count++;
    return true;
}

// A byte of a name as the order compares it: signed, so that 80h-FFh come
// before all others.
int order_byte(const char* name, int position) {
    return static_cast<signed char>(name[position]);
}

void exchange(int i, int j) {
    char* name = dir_names[i];
    dir_names[i] = dir_names[j];
    dir_names[j] = name;
    uint16_t flag = dir_is_directory[i];
    dir_is_directory[i] = dir_is_directory[j];
    dir_is_directory[j] = flag;
}

// Why a listing is empty, for the user at the shell prompt: the directory
// may not be read, is gone (its name can no longer be told), or holds
// nothing the mask lists.
void report_empty_list(int find_result, uint8_t mask) {
    char directory[start_directory_room];
    bool gone = dos_current_directory(directory, sizeof directory) != 0;
    if (gone)
        snprintf(directory, sizeof directory, ".");
    const char* reason = find_result == dos_access_denied            ? strerror(EACCES)
                         : find_result == dos_path_not_found || gone ? strerror(ENOENT)
                         : mask & dos_attribute_directory            ? "nothing to list"
                                                                     : "no files to list";
    report_refusal(directory, reason);
}

}  // namespace

// Names are kept whole, as the file system has them: every entry opens,
// changes into or runs by its own name.
void list_directory(const char* pattern, uint8_t mask) {
    int status = read_directory(pattern, mask);
    if (status != 0) {
        report_empty_list(status, mask);
        // Past the screen's width nothing of the message shows anyway.
        char message[300];
        snprintf(message, sizeof message, "No Files: %s", pattern);
        fatal_error(message);
    }
}

// The whole directory is read: in one of more than 254 entries the cut
// keeps ".", ".." and the directories before the files, each kind in the
// order DOS gave them, so a directory of many names that sort before "."
// still shows the way out and every subdirectory. An old list stays
// whole when the directory cannot be read.
int read_directory(const char* pattern, uint8_t mask) {
    DosFindData found;
    int status = dos_find_first(pattern, mask, &found);
    if (status != 0)
        return status;
    empty_list();
    bool more = store_entry(found);
    while (more && dos_find_next(&found) == 0)
        more = store_entry(found);
    sort_dir_list();
    return dir_count == 0 ? dos_no_more_files : 0;
}

// Only the first two characters count ("." sorts before "..", both before
// digits and letters): names that agree in both keep the order the
// exchanges leave them in, as designed.
void sort_dir_list() {
    for (int i = 0; i < dir_count; i++) {
        for (int j = i; j < dir_count; j++) {
            if (i == j || !dir_names[i] || !dir_names[i][0] || !dir_names[j] || !dir_names[j][0])
                continue;
            int first_i = order_byte(dir_names[i], 0);
            int first_j = order_byte(dir_names[j], 0);
            if (first_j < first_i || (first_j == first_i && order_byte(dir_names[j], 1) < order_byte(dir_names[i], 1)))
                exchange(i, j);
        }
    }
}
