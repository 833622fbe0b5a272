// The scene harness and the scripted machine behind it, proven on the full
// reader: snapshots, the order in which the queue is consumed, the clock,
// clicks, the ways a run ends, and the scene directories that a failed test
// keeps for a replay by hand.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"
#include "tests/lexivant/lexivant_reading.h"

namespace {

using namespace lexivant;

// A reader scene over a 100-line document.
Scene reader_scene() {
    return reading(numbered_lines(100));
}

TEST(Harness, FirstPageOfASmallDocument) {
    auto result = run(reader_scene().snap("first"));
    ASSERT_EQ(result.end, "waiting") << result.final.picture();
    const Screen& first = result.at("first");
    EXPECT_EQ(trimmed(first, 0), "Line 1") << first.picture();
    EXPECT_EQ(first.text(23, 1, 8), "Line 24") << first.picture();
    EXPECT_NE(first.text(24).find("DOC.TXT"), std::string::npos) << first.picture();
    EXPECT_EQ(first.mode, 3);
    EXPECT_EQ(first.cursor_start & 0x20, 0x20) << "the reader hides the cursor";
    // With nothing more to do the program waits, showing the same page.
    EXPECT_EQ(trimmed(result.final, 0), "Line 1");
}

TEST(Harness, MonochromeDisplayAndNoMouse) {
    auto result = run(reader_scene().with("display mono").with("mouse off").snap("first"));
    ASSERT_EQ(result.end, "waiting");
    EXPECT_EQ(result.at("first").mode, 7);
    EXPECT_FALSE(result.at("first").pointer_shown);
    EXPECT_EQ(trimmed(result.at("first"), 0), "Line 1");
}

TEST(Harness, KeysAreConsumedInOrder) {
    auto result = run(reader_scene()
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .key(ext(scan_down))
                          .snap("three down")
                          .key(ext(scan_up))
                          .snap("one up")
                          .key(ext(scan_page_down))
                          .snap("page down"));
    ASSERT_EQ(result.end, "waiting");
    EXPECT_EQ(trimmed(result.at("three down"), 0), "Line 4");
    EXPECT_EQ(trimmed(result.at("one up"), 0), "Line 3");
    EXPECT_EQ(trimmed(result.at("page down"), 0), "Line 26");
}

TEST(Harness, EscapeEndsTheProgramWithStatusZero) {
    auto result = run(reader_scene().esc().key(ext(scan_down)));
    EXPECT_EQ(result.end, "exit 0");
    EXPECT_EQ(result.final.mode, 3) << "the start-up mode is set back";
}

TEST(Harness, ClockStartsWhereTheSceneSaysAndAdvancesWhileIdle) {
    auto result = run(reader_scene()
                          .with("clock 13:05:00.00")
                          .snap("start")
                          .idle(182)
                          .snap("later")
                          .clock("23:59:59.00")
                          .idle(40)
                          .snap("midnight"));
    ASSERT_EQ(result.end, "waiting");
    int start = hundredths_of(result.at("start").clock);
    int later = hundredths_of(result.at("later").clock);
    EXPECT_GE(start, hundredths_of("13:05:00.00"));
    EXPECT_LT(start, hundredths_of("13:05:01.00"));
    // 182 ticks are ten seconds; polling the clock in between adds a little.
    EXPECT_GE(later - start, 999);
    EXPECT_LT(later - start, 1100);
    EXPECT_EQ(result.at("midnight").clock.substr(0, 6), "00:00:") << "the clock wraps at midnight";
}

TEST(Harness, PressAndReleaseBackToBackAreOneClick) {
    // Columns 78-79, rows 14-22 page down. The idle lets a clock tick pass,
    // as between a user's moves, so the arrows' repeat throttle takes it.
    auto result = run(
        reader_scene().move(78, 16).idle(2).press().release().snap("clicked").move(40, 10).idle(2).snap("moved away"));
    ASSERT_EQ(result.end, "waiting");
    EXPECT_EQ(trimmed(result.at("clicked"), 0), "Line 24");
    EXPECT_EQ(trimmed(result.at("moved away"), 0), "Line 24");
    EXPECT_EQ(result.at("moved away").pointer_col, 40);
    EXPECT_EQ(result.at("moved away").pointer_row, 10);
}

TEST(Harness, RunDirectoryFilesAreSeenAndReadBack) {
    auto result = run(Scene("lexivant").file("NOTES/README.TXT", "x").arg("MISSING.TXT"));
    EXPECT_EQ(result.files.count("NOTES/README.TXT"), 1u);
    EXPECT_EQ(result.end, "exit 0") << "a missing document ends the program: " << result.final.picture();
}

TEST(Harness, ProgramRunsInTheSceneDirectory) {
    char name[] = "/tmp/lexivant-elsewhere-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path elsewhere = name;
    std::ofstream(elsewhere / "DOC.TXT", std::ios::binary) << numbered_lines(100);
    // The document by its name in that directory; the preferences file the
    // reader writes at the end lands there too, not in the run directory.
    auto result =
        run(Scene("lexivant").file("RUN.TXT", "x").directory(elsewhere.string()).arg("DOC.TXT").snap("first").esc());
    EXPECT_EQ(result.end, "exit 0") << result.final.picture();
    EXPECT_EQ(trimmed(result.at("first"), 0), "Line 1");
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere / "LEXIVANT.PRF"));
    EXPECT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files.count("RUN.TXT"), 1u) << "the scene's files are made in the run directory";
    std::filesystem::remove_all(elsewhere);
}

TEST(Harness, CommandsAreRecordedAndTheScreenComesBack) {
    // F6 runs the program named after the document.
    auto result = run(reader_scene().arg("TOOL.EXE").key(ext(scan_f6)).snap("after"));
    ASSERT_EQ(result.end, "waiting");
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], "TOOL.EXE");
    EXPECT_EQ(trimmed(result.at("after"), 0), "Line 1");
}

TEST(Harness, BrokenSceneIsReportedAsCrashed) {
    SceneResult result;
    EXPECT_NONFATAL_FAILURE(result = run(reader_scene().line("wiggle 3")), "crashed");
    EXPECT_EQ(result.end.rfind("crashed: ", 0), 0u) << result.end;
    EXPECT_NE(result.end.find("not understood: wiggle"), std::string::npos) << result.end;
}

TEST(Harness, SceneRunsTheProgramItNames) {
    SceneResult result;
    EXPECT_NONFATAL_FAILURE(result = run(Scene("no-such-program").arg("DOC.TXT")), "no-such-program crashed");
    EXPECT_NE(result.end.find("cannot start " SIM_DIR "/no-such-program"), std::string::npos) << result.end;
}

TEST(Harness, MissingSnapshotFailsTheTest) {
    SceneResult result;
    result.end = "waiting";
    EXPECT_NONFATAL_FAILURE(result.at("nowhere"), "no snapshot \"nowhere\"");
}

// ---- the scenes of a failed test --------------------------------------------------

// The line of the text that starts with 'start', without its line end.
std::string line_starting(const std::string& text, const std::string& start) {
    size_t at = text.rfind("\n" + start);
    if (at == std::string::npos)
        return "";
    at++;
    return text.substr(at, text.find('\n', at) - at);
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(HarnessKeeping, FailedTestKeepsEachSceneWithTheCommandThatReplaysIt) {
    // The first scene writes the preferences file at its end; the second
    // runs in a directory of its own.
    SceneResult first = run(reader_scene().key(ext(scan_down)).snap("down").esc());
    ASSERT_EQ(first.end, "exit 0");
    char name[] = "/tmp/lexivant-elsewhere-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path elsewhere = name;
    std::ofstream(elsewhere / "OTHER.TXT", std::ios::binary) << numbered_lines(30);
    SceneResult second = run(Scene("lexivant").directory(elsewhere.string()).arg("OTHER.TXT").snap("first"));
    ASSERT_EQ(second.end, "waiting");

    std::string report = end_test_scenes(true);
    EXPECT_EQ(end_test_scenes(true), "") << "a test's scenes are told once";
    struct {
        const SceneResult& result;
        const char* script;
        std::string directory;  // where the replay runs
    } scenes[] = {
        {first, "program lexivant\narg DOC.TXT\nkey 00 50\nsnap down\nkey 1b\n", first.directory + "/run"},
        {second, "program lexivant\narg OTHER.TXT\nsnap first\n", elsewhere.string()},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.script);
        const std::filesystem::path kept = scene.result.directory;
        size_t told = report.find("kept in " + kept.string() + " ");
        ASSERT_NE(told, std::string::npos) << report;
        EXPECT_NE(report.find(scene.script, told), std::string::npos) << report;
        std::string command = line_starting(report.substr(0, report.find("Scene", told + 1)), "  cd ");
        EXPECT_EQ(command, "  cd '" + scene.directory + "' && '" SIM_DIR "/lexivant' '" + kept.string() + "/scene' '" +
                               kept.string() + "/output' 2>'" + kept.string() + "/stderr'");
        // The command run by hand gives the same run again.
        std::string output = contents(kept / "output");
        ASSERT_FALSE(output.empty());
        std::filesystem::remove(kept / "output");
        ASSERT_EQ(system(command.c_str()), 0) << command;
        EXPECT_EQ(contents(kept / "output"), output);
        EXPECT_EQ(contents(kept / "stderr"), "");
    }
    // run/ is made again as the scene made it, for the replay; left/ holds
    // what the run left.
    const std::filesystem::path kept = first.directory;
    EXPECT_TRUE(std::filesystem::is_regular_file(kept / "left" / "LEXIVANT.PRF"));
    EXPECT_EQ(contents(kept / "left" / "DOC.TXT"), numbered_lines(100));
    EXPECT_EQ(contents(kept / "run" / "DOC.TXT"), numbered_lines(100));
    std::filesystem::remove_all(first.directory);
    std::filesystem::remove_all(second.directory);
    std::filesystem::remove_all(elsewhere);
}

TEST(HarnessKeeping, PassingTestRemovesItsScenes) {
    SceneResult first = run(reader_scene().esc());
    SceneResult second = run(reader_scene().snap("first"));
    EXPECT_TRUE(std::filesystem::is_regular_file(first.directory + "/scene")) << "kept until the test ends";
    EXPECT_EQ(end_test_scenes(false), "");
    EXPECT_FALSE(std::filesystem::exists(first.directory));
    EXPECT_FALSE(std::filesystem::exists(second.directory));
}

TEST(Harness, NumberedLines) {
    EXPECT_EQ(numbered_lines(3), "Line 1\r\nLine 2\r\nLine 3\r\n");
    EXPECT_EQ(numbered_lines(2, "T"), "T1\r\nT2\r\n");
}

}  // namespace
