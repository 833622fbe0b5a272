// The DOS file services around the streams: a new file of a unique name
// (function 5Ah), rename over a name (56h) and delete (41h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/platform.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lexivant-dosfiles-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
    }

    std::filesystem::path directory;
};

// Each call makes a file of its own in the directory named, eight
// hexadecimal digits after it, and gives a DOS stream of the mode asked.
TEST_F(DosFiles, UniqueFilesAreNewAndTheCallersOwn) {
    std::string prefix = directory.string() + "/";
    std::set<std::string> made;
    for (int i = 0; i < 200; i++) {
        char path[256];
        snprintf(path, sizeof path, "%s", prefix.c_str());
        FILE* file = dos_create_unique_file(path, sizeof path, i % 2 ? "wb" : "w");
        ASSERT_NE(file, nullptr) << i;
        std::string name = path;
        ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        std::string digits = name.substr(prefix.size());
        ASSERT_EQ(digits.size(), 8u) << name;
        for (char c : digits)
            EXPECT_TRUE(isxdigit(static_cast<unsigned char>(c))) << name;
        EXPECT_TRUE(made.insert(name).second) << "made twice: " << name;
        fputs("a\n", file);
        fclose(file);
        EXPECT_EQ(contents(name), i % 2 ? "a\n" : "a\r\n") << name;
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(directory), {})), made.size());
}

TEST_F(DosFiles, UniqueFileNeedsRoomForItsName) {
    char path[11] = "ab/";  // one byte short of the eight digits and the NUL
    EXPECT_EQ(dos_create_unique_file(path, sizeof path, "w"), nullptr);
    EXPECT_STREQ(path, "ab/");
    char missing[64] = "/nonexistent-directory/";
    EXPECT_EQ(dos_create_unique_file(missing, sizeof missing, "w"), nullptr);
    EXPECT_STREQ(missing, "/nonexistent-directory/");
}

// A rename replaces what has the new name, a link as itself.
TEST_F(DosFiles, RenameReplacesAndDeleteRemoves) {
    std::filesystem::path old_name = directory / "old", new_name = directory / "new", target = directory / "target";
    std::ofstream(old_name) << "fresh";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, new_name);
    EXPECT_EQ(dos_rename(old_name.c_str(), new_name.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(old_name));
    EXPECT_FALSE(std::filesystem::is_symlink(new_name));
    EXPECT_EQ(contents(new_name), "fresh");
    EXPECT_EQ(contents(target), "kept");
    EXPECT_NE(dos_rename(old_name.c_str(), new_name.c_str()), 0);
    EXPECT_EQ(dos_delete(new_name.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(new_name));
    EXPECT_NE(dos_delete(new_name.c_str()), 0);
}

}  // namespace
