// DOS find-first / find-next, the current directory and the truename of a
// name, over the real current directory. Entries are listed in name order so that every run
// lists them alike; hidden and system entries (names starting with a dot
// other than "." and "..", anything neither a file nor a directory) are
// never listed.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

struct FoundEntry {
    char* name;  // a heap copy
    bool directory;
    uint32_t size;
};

// The listing made by the last find-first (find_count entries of room for
// find_room), and the next entry to give.
FoundEntry* find_results;
size_t find_count;
size_t find_room;
size_t find_next_index;

// The last listing's entries released.
void clear_results() {
    for (size_t i = 0; i < find_count; i++)
        free(find_results[i].name);
    find_count = 0;
    find_next_index = 0;
}

// One more entry; false when there is no memory for it (the listing then
// holds what came before).
bool add_result(const char* name, bool directory, uint32_t size) {
    if (find_count == find_room) {
        size_t room = find_room ? find_room * 2 : 64;
        FoundEntry* grown = static_cast<FoundEntry*>(realloc(find_results, room * sizeof *grown));
        if (!grown)
            return false;
        find_results = grown;
        find_room = room;
    }
    char* copy = strdup(name);
    if (!copy)
        return false;
    find_results[find_count++] = {copy, directory, size};
    return true;
}

bool pattern_matches(const char* pattern, const char* name) {
    if (strcmp(pattern, "*.*") == 0 || strcmp(pattern, "*.***") == 0 || strcmp(pattern, "*") == 0)
        return true;
    if (!strpbrk(pattern, "*?"))
        return strcmp(pattern, name) == 0;
    return fnmatch(pattern, name, FNM_PERIOD) == 0;
}

void give(const FoundEntry& entry, DosFindData* found) {
    found->attribute = entry.directory ? dos_attribute_directory : 0;
    found->size = entry.size;
    snprintf(found->name, sizeof found->name, "%s", entry.name);
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* found) {
    clear_results();

    bool exact = !strpbrk(pattern, "*?");
    DIR* dir = opendir(".");
    if (!dir)
        return errno == EACCES || errno == EPERM ? dos_access_denied : dos_path_not_found;
    // A directory that is there lists "." at least; one removed while it
    // was current lists nothing at all.
    bool read_any = false;
    while (dirent* entry = readdir(dir)) {
        read_any = true;
        const char* name = entry->d_name;
        bool dots = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
        if (name[0] == '.' && !dots)
            continue;
        if (exact && strcmp(name, pattern) != 0)
            continue;
        struct stat info;
        if (stat(name, &info) != 0)
            continue;
        bool directory = S_ISDIR(info.st_mode);
        if (!directory && !S_ISREG(info.st_mode))
            continue;
        if (directory && !(attributes & dos_attribute_directory))
            continue;
        if (!pattern_matches(pattern, name))
            continue;
        uint32_t size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
        if (!add_result(name, directory, directory ? 0u : size))
            break;
    }
    closedir(dir);
    if (!read_any)
        return dos_path_not_found;
    std::sort(find_results, find_results + find_count,
              [](const FoundEntry& a, const FoundEntry& b) { return strcmp(a.name, b.name) < 0; });
    return dos_find_next(found);
}

int dos_find_next(DosFindData* found) {
    if (find_next_index >= find_count)
        return dos_no_more_files;
    give(find_results[find_next_index++], found);
    return 0;
}

int dos_current_directory(char* buffer, size_t size) {
    return getcwd(buffer, size) ? 0 : 15;
}

int dos_truename(const char* name, char* buffer, size_t size) {
    char* resolved = realpath(name, nullptr);
    if (!resolved)
        return dos_file_not_found;
    size_t length = strlen(resolved);
    bool fits = length < size;
    if (fits)
        memcpy(buffer, resolved, length + 1);
    free(resolved);
    return fits ? 0 : 3;  // path not found
}
