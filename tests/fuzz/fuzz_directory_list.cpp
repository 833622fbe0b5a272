// Fuzz target for the file picker's directory list: the input is a list of
// names, one a line (a first byte 'd' makes the entry a directory; the
// rest of the line is its name). The names are sorted as the picker sorts
// them, and made as files and directories in an empty directory that is
// then listed through find-first and find-next. Checks that the sort only
// reorders, by the first two characters as signed bytes; that the list
// holds at most 254 entries, each one that is there, with its kind, hidden
// names never; that "." and ".." are always there and a cut keeps the
// directories before the files; and that every listed name is whole.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "programs/tomely-util/tomely_util.h"
#include "tests/fuzz/fuzz_document.h"

namespace {

char base_directory[] = "/tmp/fuzz_directory_list-XXXXXX";
char fuzzer_directory[4096];  // the fuzzer's own, given back after every run
int run_number;

void check(bool condition, const char* what) {
    fuzz_check(condition, "fuzz_directory_list", what);
}

// The order's key of a name: its first two bytes, signed.
std::pair<int, int> key_of(const char* name) {
    return {static_cast<signed char>(name[0]), name[0] ? static_cast<signed char>(name[1]) : 0};
}

void empty_list() {
    for (int i = 0; i < dir_count; i++) {
        free(dir_names[i]);
        dir_names[i] = nullptr;
    }
    dir_count = 0;
}

// The sort alone, on any names: the same names, in the order of their keys.
void check_sort(const std::vector<std::string>& names) {
    std::vector<std::string> given(names.begin(), names.begin() + std::min<size_t>(names.size(), max_dir_entries));
    for (size_t i = 0; i < given.size(); i++) {
        dir_names[i] = strdup(given[i].c_str());
        dir_is_directory[i] = static_cast<uint16_t>(given[i].size() % 2);
    }
    dir_count = static_cast<int16_t>(given.size());
    sort_dir_list();
    std::vector<std::string> sorted;
    for (int i = 0; i < dir_count; i++) {
        sorted.push_back(dir_names[i]);
        check(dir_is_directory[i] == sorted.back().size() % 2, "a flag moves with its name");
        if (i > 0)
            check(key_of(dir_names[i - 1]) <= key_of(dir_names[i]), "ordered by two signed characters");
    }
    std::sort(given.begin(), given.end());
    std::sort(sorted.begin(), sorted.end());
    check(given == sorted, "the sort only reorders");
    empty_list();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    check(mkdtemp(base_directory) != nullptr, "a directory of the target's own");
    check(getcwd(fuzzer_directory, sizeof fuzzer_directory) != nullptr, "the fuzzer's directory");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, bool> made;  // name -> is a directory
    std::vector<std::string> names;
    size_t start = 0;
    while (start < size && names.size() < 300) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            end++;
        bool directory = end > start && data[start] == 'd';
        std::string name(reinterpret_cast<const char*>(data) + start + (directory ? 1 : 0),
                         end - start - (directory ? 1 : 0));
        start = end + 1;
        if (name.empty() || name.size() > 200 || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            continue;
        names.push_back(name);
        if (name != "." && name != "..")
            made.emplace(name, directory);
    }
    check_sort(names);

    std::string here = std::string(base_directory) + "/" + std::to_string(run_number++);
    check(mkdir(here.c_str(), 0700) == 0, "a directory for the run");
    check(chdir(here.c_str()) == 0, "into it");
    for (const auto& [name, directory] : made) {
        if (directory) {
            mkdir(name.c_str(), 0700);
        } else {
            FILE* file = fopen(name.c_str(), "wb");
            if (file)
                fclose(file);
        }
    }
    list_directory("*.*", dos_attribute_directory);
    check(dir_count >= 2 && dir_count <= max_dir_entries, "2 to 254 entries");
    size_t dots_listed = 0, directories_listed = 0, files_listed = 0;
    check(dir_names[dir_count] == nullptr, "the slots after the list are empty");
    for (int i = 0; i < dir_count; i++) {
        std::string name = dir_names[i];
        if (i > 0)
            check(key_of(dir_names[i - 1]) <= key_of(dir_names[i]), "the list is in order");
        if (name == "." || name == "..") {
            check(dir_is_directory[i] == 1, "the dots are directories");
            dots_listed++;
            continue;
        }
        (dir_is_directory[i] ? directories_listed : files_listed)++;
        check(name[0] != '.', "hidden names are never listed");
        auto found = made.find(name);
        check(found != made.end(), "a listed name is one that was made, whole");
        check(dir_is_directory[i] == (found->second ? 1 : 0), "its kind as made");
    }
    size_t visible = 2, directories = 0;
    for (const auto& entry : made) {
        visible += entry.first[0] != '.';
        directories += entry.first[0] != '.' && entry.second;
    }
    check(static_cast<size_t>(dir_count) == std::min<size_t>(visible, max_dir_entries), "every entry up to 254");
    check(dots_listed == 2, "the way out is always listed");
    check(directories_listed == std::min<size_t>(directories, max_dir_entries - 2), "directories before files");
    check(files_listed == static_cast<size_t>(dir_count) - 2 - directories_listed, "files in what is left");
    empty_list();

    check(chdir(fuzzer_directory) == 0, "back out");
    for (const auto& entry : made) {
        std::string path = here + "/" + entry.first;
        if (entry.second)
            rmdir(path.c_str());
        else
            unlink(path.c_str());
    }
    rmdir(here.c_str());
    return 0;
}
