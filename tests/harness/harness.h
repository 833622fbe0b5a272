// Scene tests: run a program on the scripted machine and read back what it
// showed. A Scene names the program and gives its command line, the files of
// the run directory and the user's keys (each a Key), mouse moves and waits;
// run() starts build/sim/<program> in a fresh temporary directory (or in the
// directory the scene names) and returns a SceneResult: the snapshots, the
// final state and everything the program printed, ran or left on disk. Also
// here: reading a snapshot's rows and clock, and numbered documents. Nothing
// here knows one program's screens: each program's tests read them through
// their own reading header in their room (tests/lexivant/lexivant_reading.h).
//
// A scene's directory stays until its test ends. When the test failed, the
// tests' main (harness_main.cpp) prints for each scene it ran the scene file,
// the directory, kept, and the command line that replays it by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/pc_keys.h"

// One key press as the DOS console input returns it: a plain key is its one
// byte, an extended key 00h and then its scan code. Scenes press it with
// Scene::key, and tables of cases list it, written as plain() or ext().
struct Key {
    bool extended;
    uint8_t code;  // the character, or the scan code of an extended key
};

// A plain key: plain(key_enter), plain('f').
constexpr Key plain(uint8_t character) {
    return {false, character};
}

// An extended key by its scan code: ext(scan_down), ext(scan_f10).
constexpr Key ext(uint8_t scan) {
    return {true, scan};
}

// One snapshot of the machine.
struct Screen {
    uint16_t cells[2000] = {};  // attribute high byte, character low byte
    int mode = 0;
    int cursor_col = 0, cursor_row = 0, cursor_start = 0, cursor_end = 0;
    bool pointer_shown = false;
    int pointer_col = 0, pointer_row = 0;
    uint16_t screen_mask = 0, pointer_mask = 0;
    std::string clock;  // "HH:MM:SS.CC"

    uint8_t ch(int col, int row) const;
    uint8_t attr(int col, int row) const;
    // The characters of columns from..to-1 of the row, raw CP437 bytes, 00h as ' '.
    std::string text(int row, int from = 0, int to = 80) const;
    // The same columns without the blanks at the end.
    std::string shown(int row, int from = 0, int to = 80) const;
    // Whether rows first..last hold the same cells (characters and
    // attributes) as the other screen; a failure names the first that differs.
    ::testing::AssertionResult same_rows(const Screen& other, int first = 0, int last = 24) const;
    // All 25 rows as text, one per line, for failure messages.
    std::string picture() const;
};

// Everything one run of a scene gave.
struct SceneResult {
    std::string directory;  // where it ran: scene, output, stderr and run/
    std::map<std::string, Screen> snaps;
    Screen final;
    std::string end;  // "exit 0", "waiting", "stalled", "timeout" or "crashed: ..."
    // What ran: the commands given to the interpreter as written, the
    // interpreter's own done in the program ("CD name", "PAUSE", "ECHO
    // text", "COMMAND") and the program files run as themselves.
    std::vector<std::string> commands;
    std::vector<std::string> builtins;
    std::vector<std::string> executed;
    std::string printed;                       // the bytes of every printer job, in order
    std::vector<std::string> printer_jobs;     // each printer job's bytes (a printout is one job)
    std::string stdout_text;                   // everything written to standard output
    std::string stderr_text;                   // everything written to standard error
    std::map<std::string, std::string> files;  // every regular file left in the run directory
    long stdin_given = -1;                     // bytes of the pipe given when the program closed it; -1: never

    // The named snapshot; fails the test when the scene did not reach it.
    const Screen& at(const std::string& snap) const;
};

// A scene to run: the command line, the files, the setup and the events.
struct Scene {
    std::string program;  // build/sim/<program> is what runs
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // name (may hold '/') -> bytes
    std::vector<std::string> dirs;             // empty directories to create
    std::vector<std::string> setup;            // display / mouse / clock / printer / command_status lines
    std::vector<std::string> events;
    // Where the program runs; "" for the run directory. The files are still
    // made in the run directory and SceneResult::files still reads it, so a program
    // that runs elsewhere is given its document by absolute path.
    std::string current_directory;

    explicit Scene(std::string program_name);

    Scene& arg(std::string text);
    Scene& file(std::string name, std::string bytes);
    Scene& dir(std::string name);
    Scene& directory(std::string path);   // the program's current directory
    Scene& with(std::string setup_line);  // e.g. "display mono", "mouse off"
    Scene& key(Key press);
    Scene& keys(const std::vector<Key>& presses);  // one after the other
    Scene& type(std::string text);                 // plain keys, one per character
    Scene& type_utf8(const std::string& text);     // UTF-8 text typed on a UTF-8 keyboard, a key per character
    Scene& paste(std::string text);                // pasted text, as a bracketed paste ("\n" an Enter)
    Scene& esc();
    Scene& enter();
    Scene& move(int col, int row);
    Scene& press(std::string buttons = "left");
    Scene& release(std::string buttons = "left");
    Scene& click(int col, int row, std::string buttons = "left");  // move, press, release
    Scene& idle(int ticks);
    Scene& clock(std::string time);  // "HH:MM:SS.CC" from here on
    Scene& snap(std::string name);
    Scene& line(std::string raw);  // any event line as it is
    // Standard input as a pipe that gives these bytes (then, unless told
    // otherwise, the writer closes it); a pause of ticks with nothing
    // before what follows; a pipe that stays open after what it gave; one
    // that gives the bytes again and again without end, as yes does.
    Scene& piped(const std::string& bytes);
    Scene& pipe_pause(int ticks);
    Scene& pipe_stays_open();
    Scene& pipe_repeats(const std::string& bytes);
};

// Hundredths of a second since midnight of a snapshot's "HH:MM:SS.CC".
int hundredths_of(const std::string& clock);

// Runs the scene to its end (at most 20 seconds of wall clock). A crash, a
// sanitizer report or the timeout also fails the test.
SceneResult run(const Scene& scene);

// Ends the bookkeeping of the scenes that the current test ran. For a failed
// test keeps their directories and returns, for each, the scene file, the
// directory and the command that replays it; otherwise removes them and
// returns "".
std::string end_test_scenes(bool failed);

// Columns first..end-1 of a row without the blanks on either side.
std::string trimmed(const Screen& screen, int row, int first = 0, int end = 80);

// A document of n lines "<prefix>1" .. "<prefix>n", each ending in CR LF.
std::string numbered_lines(int n, const std::string& prefix = "Line ");

// The text count times over.
std::string repeated(const std::string& text, int count);
