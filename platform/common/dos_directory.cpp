// DOS find-first / find-next and the current directory, over the real
// current directory. Entries are listed in name order so that every run
// lists them alike; hidden and system entries (names starting with a dot
// other than "." and "..", anything neither a file nor a directory) are
// never listed.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct FoundEntry {
    std::string name;
    bool directory;
    uint32_t size;
};

// The listing made by the last find-first, and the next entry to give.
std::vector<FoundEntry>* find_results;
size_t find_next_index;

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
    snprintf(found->name, sizeof found->name, "%s", entry.name.c_str());
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* found) {
    if (!find_results)
        find_results = new std::vector<FoundEntry>;
    find_results->clear();
    find_next_index = 0;

    bool exact = !strpbrk(pattern, "*?");
    DIR* dir = opendir(".");
    if (!dir)
        return 18;  // no more files
    while (dirent* entry = readdir(dir)) {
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
        find_results->push_back({name, directory, directory ? 0u : size});
    }
    closedir(dir);
    std::sort(find_results->begin(), find_results->end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    return dos_find_next(found);
}

int dos_find_next(DosFindData* found) {
    if (!find_results || find_next_index >= find_results->size())
        return 18;
    give((*find_results)[find_next_index++], found);
    return 0;
}

int dos_current_directory(char* buffer, size_t size) {
    return getcwd(buffer, size) ? 0 : 15;
}
