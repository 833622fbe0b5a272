// The full reader on bad input: documents of random bytes through every
// feature, a very large document without a line end, a document that
// empties or fails while it is read, odd names, and a preferences file of
// any content. Whole runs on the scripted machine, and the loader called
// directly where a file must change under it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "features/features.h"
#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"
#include "screen/screen.h"
#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// `size` bytes drawn from the alphabet (every byte when it is empty), the
// same for the same seed.
std::string random_bytes(unsigned seed, size_t size, const std::string& alphabet = "") {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        unsigned value = generator();
        byte = alphabet.empty() ? static_cast<char>(value & 0xFF) : alphabet[value % alphabet.size()];
    }
    return bytes;
}

// The viewer is back: the document's name and the line label on row 24.
void expect_viewer(const SceneResult& result, const std::string& snap, const std::string& name) {
    const Screen& screen = result.at(snap);
    EXPECT_EQ(screen.shown(24, 0, 52), name) << snap << "\n" << screen.picture();
    EXPECT_EQ(screen.text(24, 53, 57), "LIN#") << snap << "\n" << screen.picture();
}

// ---- documents of random bytes ----------------------------------------------------

TEST(RandomDocument, PagesSearchesOpensEveryFeatureAndQuits) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"every byte value", random_bytes(1, 60000)},
        {"mostly line ends and control codes",
         random_bytes(2, 30000, std::string("\r\n\t\x1A\x00\x01\x1B\x7F ab", 12))},
        {"only bytes 80h-FFh", random_bytes(3, 30000, random_bytes(4, 64, "\x80\x9F\xB0\xDB\xE0\xFE\xFF\xC4"))},
        {"no line end at all", random_bytes(5, 5000, "abcXYZ\x01\xFF")},
        {"a single byte", "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = reading(c.bytes, "RANDOM.BIN").snap("first");
        scene.key(ext(scan_page_down))
            .key(ext(scan_page_down))
            .key(ext(scan_down))
            .key(ext(scan_end))
            .key(ext(scan_page_up))
            .key(ext(scan_home))
            .snap("paged");
        // Find "a", continue twice, back once, then end the search; the
        // keys after F10 choose a title, or move the page when there is none.
        // Every key here is harmless to the viewer if a search or the menu
        // ends early.
        scene.key(plain('f')).type("a").enter().enter().enter().key(plain('b')).key(plain('x')).snap("found");
        scene.key(ext(scan_f1)).esc().esc().snap("help");
        scene.key(ext(scan_f9)).esc().snap("about");
        scene.key(ext(scan_f10)).key(ext(scan_down)).enter().snap("menu");
        scene.key(ext(scan_f7)).key(ext(scan_right)).esc().snap("colours");
        SceneResult result = run(scene.esc());
        EXPECT_EQ(result.end, "exit 0");
        EXPECT_EQ(result.at("first").shown(24, 0, 52), "RANDOM.BIN");
        for (const char* snap : {"paged", "found", "help", "about", "menu", "colours"})
            expect_viewer(result, snap, "RANDOM.BIN");
        EXPECT_TRUE(result.commands.empty());
    }
}

// ---- names that a shell would take apart ---------------------------------------

TEST(OddNames, DocumentNameIsNeverACommand) {
    // No name reaches the command interpreter: only the program the user
    // named for F6 does, as written.
    const char* names[] = {"a;touch PWNED", "$(touch PWNED)", "`touch PWNED`", "a b|c&d>e", "-rf", "*"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SceneResult alone = run(reading("Title\r\n body\r\n", name).key(ext(scan_f6)).snap("page").esc());
        EXPECT_EQ(alone.end, "exit 0");
        expect_viewer(alone, "page", name);
        EXPECT_TRUE(alone.commands.empty());

        SceneResult with_program = run(reading("Title\r\n", name).arg("tool --x").key(ext(scan_f6)).snap("page").esc());
        ASSERT_EQ(with_program.commands.size(), 1u);
        EXPECT_EQ(with_program.commands[0], "tool --x");
    }
}

// ---- the preferences file ------------------------------------------------------------

TEST(PreferencesFile, AnyContentStartsTheReader) {
    std::string many_lines;
    for (int i = 0; i < 100000; i++)
        many_lines += "1234567\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int body, frame;  // the text body and frame colours shown; -1 for any
    } cases[] = {
        {"random bytes", random_bytes(7, 4096), -1, -1},
        {"one huge line", "23" + std::string(2000000, 'x'), 0x17, 0x1F},
        {"many lines, each a number beyond 16 bits", many_lines, 0x87, 0x87},
        {"a single byte", "7", 0x07, 0x1F},
        {"only the end-of-file mark", "\x1A", 0x70, 0x1F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneResult result = run(reading("  body\r\n", "doc.txt")
                                     .file("LEXIVANT.PRF", c.bytes)
                                     .snap("page")
                                     .key(ext(scan_f7))
                                     .esc()
                                     .snap("after dialog")
                                     .esc());
        EXPECT_EQ(result.end, "exit 0");
        expect_viewer(result, "after dialog", "doc.txt");
        if (c.body >= 0) {
            EXPECT_EQ(result.at("page").attr(3, 0), c.body);
            EXPECT_EQ(result.at("page").attr(3, 24), c.frame);
        }
        // Written back as five value lines, an empty line and the mark.
        const std::string& written = result.files["LEXIVANT.PRF"];
        size_t line_ends = 0;
        for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2))
            line_ends++;
        EXPECT_EQ(line_ends, 6u) << written;
        EXPECT_EQ(written.substr(written.size() - 3), "\r\n\x1A");
    }
}

// ---- the loader, with the file changing under it ---------------------------------

// A stream that stands for a document changing on disk while it is read:
// seeking to the end reports `size`, reading gives `bytes` and then either
// the end of the file or, with `fail_after`, a read error.
struct ChangingFile {
    std::string bytes;
    size_t size;
    bool fail_after;
    size_t position;
};

ssize_t changing_read(void* cookie, char* buffer, size_t size) {
    ChangingFile* file = static_cast<ChangingFile*>(cookie);
    if (file->position >= file->bytes.size()) {
        if (file->fail_after) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    size_t count = std::min(size, file->bytes.size() - file->position);
    memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return static_cast<ssize_t>(count);
}

int changing_seek(void* cookie, off64_t* offset, int whence) {
    ChangingFile* file = static_cast<ChangingFile*>(cookie);
    off64_t base = whence == SEEK_END   ? static_cast<off64_t>(file->size)
                   : whence == SEEK_CUR ? static_cast<off64_t>(file->position)
                                        : 0;
    file->position = static_cast<size_t>(base + *offset);
    *offset = static_cast<off64_t>(file->position);
    return 0;
}

// The store as the program starts it, with video memory to paint into.
class LoaderOnChangingFile : public ::testing::Test {
protected:
    void SetUp() override {
        detect_video();
        line_count = 0;
        title_count = 0;
        first_page_done = 0;
        colouring_off = 0;
    }
    void TearDown() override {
        release_document_store();
        line_count = 0;
        title_count = 0;
        first_page_done = 0;
        if (document_file)
            fclose(document_file);
        document_file = nullptr;
    }
    // Loads from the changing file; returns the loader's result.
    uint16_t load(ChangingFile* file) {
        cookie_io_functions_t functions = {changing_read, nullptr, changing_seek, nullptr};
        document_file = fopencookie(file, "r", functions);
        return load_document();
    }
};

TEST_F(LoaderOnChangingFile, EmptiedAfterItsSizeWasTakenFailsLikeAnEmptyFile) {
    // The viewer divides by the line count: a load that stored no line must
    // not count as a success.
    ChangingFile file{"", 5000, false, 0};
    EXPECT_NE(load(&file), 0);
    EXPECT_EQ(line_count, 0);
}

TEST_F(LoaderOnChangingFile, FirstReadFailsLikeAnEmptyFile) {
    ChangingFile file{"", 5000, true, 0};
    EXPECT_NE(load(&file), 0);
    EXPECT_EQ(line_count, 0);
}

TEST_F(LoaderOnChangingFile, ShrunkOrFailingMidwayKeepsWhatWasRead) {
    for (bool fail_after : {false, true}) {
        SCOPED_TRACE(fail_after ? "read error" : "shrunk");
        TearDown();
        ChangingFile file{"one\r\ntwo\r\nthree\r\n", 100000, fail_after, 0};
        EXPECT_EQ(load(&file), 0);
        ASSERT_EQ(line_count, 3);
        EXPECT_STREQ(line_table[2], "three\r\n");
        EXPECT_EQ(video_base[2 * 80 + 1] & 0xFF, 't');
    }
}

}  // namespace
