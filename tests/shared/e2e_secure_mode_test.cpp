// End-to-end cases of secure mode: each program's ways out to another
// program, tried in a real terminal with a recording interpreter, shell and
// listed program, run with LEXIVANT_SECURE=1 (nothing runs, the reader goes
// on) and without it (the same keys run the recorder, so the cases would
// see a way left open).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// Bytes as send_hex takes them.
std::string hex_of(const std::string& bytes) {
    std::string hex;
    for (char c : bytes) {
        char byte[4];
        snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
        hex += byte;
    }
    return hex;
}

// Mouse reports (SGR, 1-based column and row): the pointer moved there, and
// a left click there.
std::string motion_to(int column, int row) {
    return hex_of("\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M");
}
std::string click_at(int column, int row) {
    std::string at = std::to_string(column) + ";" + std::to_string(row);
    return hex_of("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

struct WayOut {
    const char* name;
    const char* program;
    std::string arguments;           // "" starts tomely-util's picker
    std::vector<std::string> steps;  // sent one after the other, a little apart
    const char* shown;               // the row 24 (or, for the picker, row 1) text once started
    bool pauses;                     // what runs is followed by PAUSE, which waits for a key
};

class SecureMode : public TmuxCase, public ::testing::WithParamInterface<WayOut> {
protected:
    SecureMode() : TmuxCase("lexivant-secure") {}
};

// Every program that a way out would start is the recorder, which notes
// that it ran.
TEST_P(SecureMode, NothingRunsAndTheReaderGoesOn) {
    const WayOut& way = GetParam();
    write_file("record.sh", "#!/bin/sh\necho \"ran $0 $*\" >> ran.log\n");
    chmod(path("record.sh").c_str(), 0755);
    write_file("GAME.EXE", "#!/bin/sh\necho \"ran $0\" >> ran.log\n");
    chmod(path("GAME.EXE").c_str(), 0755);
    write_file("DOC.TXT", numbered_lines(100));
    for (bool secure : {true, false}) {
        SCOPED_TRACE(secure ? "secure" : "not secure");
        unlink(path("ran.log").c_str());
        std::string environment = "COMSPEC=" + shell_quote(path("record.sh")) +
                                  " SHELL=" + shell_quote(path("record.sh")) + (secure ? " LEXIVANT_SECURE=1" : "");
        open_pane("cd " + shell_quote(directory) + " && " + program_command(way.program, way.arguments, environment) +
                      "; echo EXIT=$?; sleep 60",
                  80, 25);
        ASSERT_TRUE(wait_for_text(way.shown)) << whole_screen();
        for (const std::string& step : way.steps) {
            send_hex(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        if (secure) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_FALSE(exists("ran.log")) << read_file("ran.log");
        } else {
            EXPECT_TRUE(wait_for([&] { return exists("ran.log"); })) << whole_screen();
            if (way.pauses) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                send_hex("20");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        send_hex("1b");
        EXPECT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        next_server();
    }
}

constexpr const char* f2 = "1b 4f 51";
constexpr const char* f6 = "1b 5b 31 37 7e";
constexpr const char* down = "1b 5b 42";

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, SecureMode,
    ::testing::Values(
        WayOut{"lexivant_f6_program", "lexivant", "DOC.TXT tool", {f6}, "DOC.TXT", false},
        WayOut{"lexivant_f6_shell", "lexivant", "DOC.TXT COMMAND", {f6}, "DOC.TXT", false},
        WayOut{"lexivant_menu_f6", "lexivant", "DOC.TXT tool", {motion_to(10, 23), click_at(8, 24)}, "DOC.TXT", false},
        WayOut{"lexivant_util_f2_dos_shell", "lexivant-util", "DOC.TXT", {f2}, "File= DOC.TXT", false},
        WayOut{"lexivant_util_f2_shell_command", "lexivant-util", "DOC.TXT /tool", {f2}, "File= DOC.TXT", false},
        WayOut{"lexivant_util_menu_shell",
               "lexivant-util",
               "DOC.TXT",
               {motion_to(11, 25), click_at(20, 24)},
               "File= DOC.TXT",
               false},
        WayOut{"tomely_util_f2_shell_program", "tomely-util", "DOC.TXT /tool", {f2}, "File= DOC.TXT", false},
        WayOut{"tomely_util_menu_shell",
               "tomely-util",
               "DOC.TXT /tool",
               {motion_to(11, 24), click_at(20, 24)},
               "File= DOC.TXT",
               false},
        WayOut{"tomely_util_listed_program", "tomely-util", "", {down, down, down, "0d"}, "GAME.EXE", true}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
