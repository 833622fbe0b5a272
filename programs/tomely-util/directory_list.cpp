// The file picker's directory list: read from the current directory
// through DOS find-first and find-next, at most 254 entries, and put in
// the picker's order by the first two characters of each name.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "reader/reader.h"
#include "programs/tomely-util/tomely_util.h"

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

// Stores an entry in the next slot; false when no copy of its name can be
// made.
bool store_entry(const DosFindData& found) {
    char* name = strdup(found.name);
    if (!name)
        return false;
    dir_names[dir_count] = name;
    dir_is_directory[dir_count] = (found.attribute & dos_attribute_directory) ? 1 : 0;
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
    const char* reason = find_result == 5                 ? strerror(EACCES)
                         : find_result == 3 || gone       ? strerror(ENOENT)
                         : mask & dos_attribute_directory ? "nothing to list"
                                                          : "no files to list";
    report_refusal(directory, reason);
}

}  // namespace

// Names are kept whole, as the file system has them: every entry opens,
// changes into or runs by its own name.
void list_directory(const char* pattern, uint8_t mask) {
    empty_list();
    DosFindData found;
    int result = dos_find_first(pattern, mask, &found);
    bool more = result == 0 && store_entry(found);
    while (more && dos_find_next(&found) == 0 && store_entry(found)) {
        // The 255th entry is taken back and the search ends: a larger
        // directory shows its first 254 entries.
        if (dir_count == dir_slots) {
            dir_count--;
            free(dir_names[dir_count]);
            dir_names[dir_count] = nullptr;
            dir_is_directory[dir_count] = 0;
            break;
        }
    }
    if (dir_count == 0) {
        report_empty_list(result, mask);
        // Past the screen's width nothing of the message shows anyway.
        char message[300];
        snprintf(message, sizeof message, "No Files: %s", pattern);
        fatal_error(message);
    }
    sort_dir_list();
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
