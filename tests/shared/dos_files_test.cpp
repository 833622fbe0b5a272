// The DOS file services around the streams: a new file of a unique name
// (function 5Ah), rename over a name (56h), delete (41h), the attributes of
// a name (43h), a file written over in place and cut after it (40h), the
// name a name leads to through the links that may be followed (60h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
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

// The attributes of what a name stands for: a link as the entry it leads
// to, what is neither a file nor a directory as a device, and the access
// bits, which set gives a file.
TEST_F(DosFiles, AttributesOfWhatANameStandsFor) {
    std::filesystem::path file = directory / "file", folder = directory / "folder", fifo = directory / "fifo";
    std::ofstream(file) << "x";
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(file, directory / "to_file");
    std::filesystem::create_symlink(directory / "to_file", directory / "to_link");
    std::filesystem::create_symlink(fifo, directory / "to_fifo");
    std::filesystem::create_symlink(directory / "none", directory / "to_nothing");
    std::filesystem::create_symlink(folder, directory / "to_folder");
    struct {
        const char* name;
        uint8_t attribute;
        uint16_t access;
    } cases[] = {
        {"file", 0, 0640},
        {"to_file", 0, 0640},
        {"to_link", 0, 0640},
        {"folder", dos_attribute_directory, static_cast<uint16_t>(std::filesystem::status(folder).permissions())},
        {"to_folder", dos_attribute_directory, static_cast<uint16_t>(std::filesystem::status(folder).permissions())},
        {"fifo", dos_attribute_device, 0600},
        {"to_fifo", dos_attribute_device, 0600},
        {"to_nothing", dos_attribute_device, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DosAttributes attributes{0xFF, 0xFFFF};
        ASSERT_TRUE(dos_get_attributes((directory / c.name).c_str(), &attributes));
        EXPECT_EQ(attributes.attribute, c.attribute);
        EXPECT_EQ(attributes.access, c.access);
    }
    DosAttributes attributes{};
    EXPECT_FALSE(dos_get_attributes((directory / "none").c_str(), &attributes)) << "nothing has the name";

    // Set gives the access; a file its owner cannot write is read-only.
    for (uint16_t access : {0400, 04755, 0604}) {
        SCOPED_TRACE(access);
        ASSERT_EQ(dos_set_attributes(file.c_str(), DosAttributes{0, access}), 0);
        ASSERT_TRUE(dos_get_attributes(file.c_str(), &attributes));
        EXPECT_EQ(attributes.access, access);
        EXPECT_EQ(attributes.attribute, access & 0200 ? 0 : dos_attribute_read_only);
    }
    EXPECT_NE(dos_set_attributes((directory / "none").c_str(), DosAttributes{0, 0644}), 0);
}

// "r+" writes over a regular file that is there, never makes one and never
// opens a FIFO; dos_truncate ends the file after what was written.
TEST_F(DosFiles, WriteOverInPlaceAndEndTheFile) {
    std::filesystem::path file = directory / "file";
    std::ofstream(file, std::ios::binary) << "old bytes that are longer";
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    FILE* stream = dos_fopen(file.c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    fputs("new\n", stream);
    EXPECT_EQ(dos_truncate(stream), 0);
    fclose(stream);
    EXPECT_EQ(contents(file), "new\r\n") << "a text stream, cut after the new bytes";
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    EXPECT_EQ(dos_fopen((directory / "none").c_str(), "r+"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(directory / "none")) << "no file is made";
    ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(dos_fopen((directory / "fifo").c_str(), "r+"), nullptr) << "a FIFO is not opened";
    EXPECT_EQ(dos_fopen(directory.c_str(), "r+"), nullptr) << "nor a directory";
    std::filesystem::create_symlink(file, directory / "link");
    errno = 0;
    EXPECT_EQ(dos_fopen((directory / "link").c_str(), "r+"), nullptr) << "nor a file through a link";
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(contents(file), "new\r\n");
}

// The name a name leads to, walked entry by entry: "." and ".." taken
// away, every link replaced by what it leads to, relative where the name
// is and no link led elsewhere. A link that another user may have planted
// in a sticky directory open to all stops the walk, wherever it is on the
// way (planting one needs root, which gives a link its owner).
TEST_F(DosFiles, TrustedTruenameWalksTheLinksThatMayBeFollowed) {
    std::filesystem::path base = directory;
    std::filesystem::create_directories(base / "a" / "b");
    std::ofstream(base / "a" / "b" / "file") << "x";
    std::filesystem::create_symlink("b/file", base / "a" / "relative");
    std::filesystem::create_symlink(base / "a" / "b", base / "a" / "absolute_dir");
    std::filesystem::create_symlink("../relative", base / "a" / "b" / "up");
    std::filesystem::create_symlink("loop", base / "loop");
    std::filesystem::create_symlink("nothing", base / "dangling");
    bool root = geteuid() == 0;
    if (root) {
        std::filesystem::create_directory(base / "shared");
        ASSERT_EQ(chmod((base / "shared").c_str(), 01777), 0);
        std::filesystem::create_symlink(base / "a" / "b", base / "shared" / "planted");
        ASSERT_EQ(lchown((base / "shared" / "planted").c_str(), 65534, 65534), 0);
        std::filesystem::create_symlink("shared/planted/file", base / "mine");
    }
    const std::string file = (base / "a" / "b" / "file").string();
    struct Case {
        std::string name;
        int status;
        std::string result;
        bool needs_root;
    } cases[] = {
        {"a", 0, "a", false},
        {"a/./b//file", 0, "a/b/file", false},
        {"a/b/../b/file", 0, "a/b/file", false},
        {"../" + base.filename().string() + "/a", 0, "../" + base.filename().string() + "/a", false},
        {"a/relative", 0, "a/b/file", false},
        {"a/absolute_dir/file", 0, file, false},
        {"a/b/up", 0, "a/b/file", false},
        {"loop", dos_path_not_found, "", false},
        {"dangling", 2, "", false},
        {"a/b/file/more", dos_path_not_found, "", false},
        {"shared/planted/file", dos_access_denied, "", true},
        {"mine", dos_access_denied, "", true},
    };
    std::filesystem::path original = std::filesystem::current_path();
    std::filesystem::current_path(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !root)
            continue;
        char buffer[4096] = "";
        EXPECT_EQ(dos_trusted_truename(c.name.c_str(), buffer, sizeof buffer), c.status);
        if (c.status == 0) {
            EXPECT_EQ(std::string(buffer), c.result);
        }
    }
    char buffer[4096];
    EXPECT_EQ(dos_trusted_truename((base / "a" / "relative").c_str(), buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), file) << "a whole name stays whole";
    EXPECT_NE(dos_trusted_truename("a/b/file", buffer, 5), 0) << "no room";
    std::filesystem::current_path(original);
}

// A document stream reads the file as it is: after a seek, and in a record
// read, what changed since the stream last read it is read as it is now,
// shorter or gone where the file was cut, never the bytes held before.
TEST_F(DosFiles, ReadStreamAndRecordReadSeeTheFileAsItIsNow) {
    const std::string original = std::string(3000, 'a') + std::string(1000, 'b');
    struct {
        const char* name;
        std::string now;  // what the file holds after the change
    } cases[] = {
        {"truncated", original.substr(0, 2990)},
        {"emptied", ""},
        {"written over", std::string(4000, 'z')},
    };
    // Everything the stream gives from the offset to the end.
    auto rest_from = [](FILE* stream, long offset) {
        std::string rest;
        if (fseek(stream, offset, SEEK_SET) != 0)
            return std::string("(no seek)");
        char bytes[4096];
        size_t got;
        while ((got = fread(bytes, 1, sizeof bytes, stream)) > 0)
            rest.append(bytes, got);
        return rest;
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.name);
        std::filesystem::path name = directory / "DOC.TXT";
        std::ofstream(name, std::ios::binary) << original;
        FILE* stream = dos_fopen(name.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        // As a loader does: the size from a seek to the end, every byte,
        // then a seek back into the document.
        ASSERT_EQ(fseek(stream, 0, SEEK_END), 0);
        ASSERT_EQ(ftell(stream), static_cast<long>(original.size()));
        ASSERT_EQ(rest_from(stream, 0), original);
        ASSERT_EQ(fseek(stream, 253, SEEK_SET), 0);

        // In place, as an editor that writes over the file does.
        std::ofstream(name, std::ios::binary | std::ios::trunc) << change.now;
        char bytes[20];
        size_t got = dos_read_at(stream, 2980, bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, got), change.now.size() > 2980 ? change.now.substr(2980, 20) : "")
            << "a record read";
        EXPECT_EQ(rest_from(stream, 2980), change.now.size() > 2980 ? change.now.substr(2980) : "")
            << "a stream read after a seek";
        EXPECT_EQ(rest_from(stream, 0), change.now) << "from the start";
        fclose(stream);
    }
}

}  // namespace
