// The scripted machine's queue rules, clock, printer and command interpreter,
// driven directly through the platform calls a program makes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_state.h"

namespace {

// The machine's state is global and outlives a test, so SetUp puts back what an earlier test may
// have changed. Tests then load a scene, make platform calls and compare the results or the
// recorded output.
class SimMachine : public testing::Test {
protected:
    std::string scene_path;

    void SetUp() override {
        // A temporary file is open for reading as well as writing, which recorded() relies on.
        sim_output = tmpfile();
        ASSERT_NE(sim_output, nullptr);
        if (sim_events)
            sim_events->clear();
        // The position goes back together with the emptied list, so that the next scene is read
        // from its first event.
        sim_next_event = 0;
        sim_quiet_valid = false;
        sim_mouse_unseen = false;
        sim_press_unseen = false;
        mouse_driver.buttons = 0;
        sim_printer_on = true;
        sim_command_status = 0;
        sim_clock_reads = 0;
        sim_reset_machine(false);
        // Has to come before the reset, which answers FFFFh only where a driver is present.
        mouse_driver.installed = true;
        ASSERT_EQ(int33_reset(), 0xFFFF);
        // The reset leaves the pointer hidden. Shown is the state most mouse tests need, since an
        // unseen press holds the keyboard back only then.
        int33_show_pointer();
        // The process id keeps test processes that run side by side from writing the same file.
        scene_path = testing::TempDir() + "sim_machine_test." + std::to_string(getpid()) + ".scene";
    }

    void TearDown() override {
        fclose(sim_output);
        sim_output = nullptr;
        remove(scene_path.c_str());
    }

    // Loads the scene lines into the machine.
    void load(const std::string& scene) {
        FILE* file = fopen(scene_path.c_str(), "w");
        fputs(scene.c_str(), file);
        fclose(file);
        std::string program, error;
        std::vector<std::string> args;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(sim_load_scene(scene_path.c_str(), &program, &args, &error)) << error;
    }

    // Everything recorded so far.
    std::string recorded() {
        // Recorded text may still sit in the stream's buffer. The whole file is read on each call,
        // so a later call returns the earlier records again.
        fflush(sim_output);
        std::string text;
        rewind(sim_output);
        // An int, so that a byte FFh stays distinct from EOF.
        int c;
        // Reading as far as EOF also leaves the stream at its end, where the next record may be
        // written without a seek.
        while ((c = fgetc(sim_output)) != EOF)
            text += static_cast<char>(c);
        return text;
    }

    // This is a real status call and so moves the script on: it can apply the next mouse event,
    // and two calls in a row may differ.
    uint16_t buttons() {
        uint16_t bits, x, y;
        int33_get_status(&bits, &x, &y);
        return bits;
    }

    // Each call counts as one reading of the clock, which matters to the test that counts
    // readings.
    std::string time_text() {
        DosTime time = dos_get_time();
        char text[16];
        snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hour, time.minute, time.second, time.hundredths);
        return text;
    }
};

TEST_F(SimMachine, KeysComeInOrderAndWaitAtTheHead) {
    // The first key is an extended one, read as two bytes: 00h and then its scan code. The text
    // line gives one key per character.
    load("key 00 50\ntext ab\n");
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_TRUE(dos_key_waiting()) << "status does not take the key";
    EXPECT_EQ(dos_read_key(), 0x00);
    EXPECT_EQ(dos_read_key(), 0x50);
    EXPECT_EQ(dos_read_key(), 'a');
    EXPECT_EQ(dos_read_key(), 'b');
}

TEST_F(SimMachine, StatusCallsSeeEachMouseEventInTurn) {
    load("move 10 5\npress left\nrelease left\n");
    uint16_t bits, x, y;
    int33_get_status(&bits, &x, &y);
    // The script counts in character cells and the driver in units of 8: column 10 gives 80, row 5
    // gives 40.
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(buttons(), 1) << "the press alone";
    EXPECT_EQ(buttons(), 0) << "then the release";
}

TEST_F(SimMachine, PressAppliedByTheKeyboardWaitsForAStatusCall) {
    load("press left\nrelease left\nkey 41\n");
    EXPECT_FALSE(dos_key_waiting());  // applies the press, holds the release back
    // Polling alone does not free the release, and the key behind it stays out of reach until
    // buttons() has seen the press.
    EXPECT_FALSE(dos_key_waiting());
    EXPECT_EQ(buttons(), 1);
    EXPECT_TRUE(dos_key_waiting());  // the release passes, the key waits
    EXPECT_EQ(buttons(), 0);
}

// Each of the 18 fruitless polls lets one tick pass; the 19th gives up waiting, applies the
// release and reaches the key. At about 18.2 ticks a second, 18 ticks are 0.988 s, cut to .98.
TEST_F(SimMachine, UnseenPressGivesWayAfterEighteenTicks) {
    load("clock 10:00:00.00\npress left\nrelease left\nkey 41\n");
    for (int i = 0; i < 18; i++)
        EXPECT_FALSE(dos_key_waiting()) << i;
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_EQ(buttons(), 0);
    EXPECT_EQ(time_text(), "10:00:00.98") << "18 ticks passed";
}

// With the pointer hidden a press need not be seen first, so one poll passes both mouse events and
// finds the key.
TEST_F(SimMachine, HiddenPointerLetsTheKeyboardApplyMouseEvents) {
    load("press left\nrelease left\nkey 41\n");
    int33_hide_pointer();
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_EQ(buttons(), 0);
}

TEST_F(SimMachine, IdleTicksPassOnePerWaitingCall) {
    load("clock 08:00:00.00\nidle 3\nkey 41\n");
    EXPECT_FALSE(dos_key_waiting());
    EXPECT_FALSE(dos_key_waiting());
    EXPECT_FALSE(dos_key_waiting());
    EXPECT_TRUE(dos_key_waiting());
    // Three ticks of about 0.0549 s are 0.164 s; the fourth call finds the key and adds no tick.
    EXPECT_EQ(time_text(), "08:00:00.16");
}

// A read cannot return without a key, so it spends all 182 ticks in one call: 182 times 0.0549 s
// is 9.996 s, cut to 9.99.
TEST_F(SimMachine, ReadingSpendsIdleEventsUntilAKey) {
    load("clock 08:00:00.00\nidle 182\nkey 41\n");
    EXPECT_EQ(dos_read_key(), 'A');
    EXPECT_EQ(time_text(), "08:00:09.99");
}

// A program that waits by reading the time would otherwise hang. The first reading and the 14 in
// the loop agree, and the next one comes a tick later.
TEST_F(SimMachine, ClockMovesForAProgramThatOnlyReadsIt) {
    load("clock 12:00:00.00\n");
    std::string first = time_text();
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(time_text(), first) << i;
    EXPECT_EQ(time_text(), "12:00:00.05") << "the 16th reading in a row";
}

TEST_F(SimMachine, SnapshotWaitsUntilTheProgramIsQuiet) {
    load("snap page\nkey 41\n");
    EXPECT_FALSE(dos_key_waiting()) << "first poll: the program may still be busy";
    // Stands for a program still drawing: the change between two polls must put the snapshot off
    // by one more poll.
    bios_video_memory(colour_video_segment)[0] = 0x0741;
    EXPECT_FALSE(dos_key_waiting()) << "the screen changed since";
    EXPECT_TRUE(dos_key_waiting()) << "unchanged: snapshot taken, the key follows";
    std::string output = recorded();
    ASSERT_NE(output.find("snap page\n"), std::string::npos);
    EXPECT_NE(output.find("cells\n0741"), std::string::npos) << "the changed cell is in the snapshot";
}

// The job is recorded in hex, with each line feed widened to 0D0A and the form feed 0C left alone.
TEST_F(SimMachine, PrinterJobIsRecordedWithDosLineEnds) {
    FILE* printer = dos_printer_open(true);
    EXPECT_GE(fputs("one\ntwo\f", printer), 0);
    EXPECT_EQ(dos_printer_close(printer), 0);
    EXPECT_NE(recorded().find("printer-job 6F6E650D0A74776F0C\n"), std::string::npos);
}

TEST_F(SimMachine, PrinterOffMakesEveryWriteFail) {
    sim_printer_on = false;
    FILE* printer = dos_printer_open(true);
    // The failure must show at the write itself. A buffered stream would accept all four bytes and
    // fail only later.
    EXPECT_LT(fwrite("page", 1, 4, printer), 4u);
    EXPECT_TRUE(ferror(printer));
    EXPECT_NE(dos_printer_close(printer), 0) << "the printout did not reach the printer";
}

// In a UTF-8 locale PC text leaves as its glyphs' UTF-8 and a document's
// own bytes as they are; in any other locale every byte as it is.
TEST_F(SimMachine, PrinterSendsPcTextAsUtf8OnlyInAUtf8Locale) {
    struct {
        bool utf8_locale;
        bool pc_text;
        const char* recorded;
    } cases[] = {
        {true, true, "printer-job E29691C3A90D0A\n"},  // B0h the light shade, 82h e acute
        {true, false, "printer-job B0820D0A\n"},
        {false, true, "printer-job B0820D0A\n"},
        {false, false, "printer-job B0820D0A\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.utf8_locale ? "UTF-8" : "C") + (test.pc_text ? " PC text" : " bytes"));
        load(test.utf8_locale ? "locale utf-8\n" : "locale C\n");
        FILE* printer = dos_printer_open(test.pc_text);
        fputs("\xB0\x82\n", printer);
        EXPECT_EQ(dos_printer_close(printer), 0);
        std::string output = recorded();
        // The output holds the jobs of the earlier cases too, so only the last one is compared, up
        // to and including its line feed.
        size_t last_job = output.rfind("printer-job ");
        ASSERT_NE(last_job, std::string::npos);
        EXPECT_EQ(output.substr(last_job, output.find('\n', last_job) + 1 - last_job), test.recorded);
    }
    load("locale C\n");
}

// The interpreter's own commands, asked for by kind: PAUSE takes one whole
// key press, ECHO is standard output into video memory, CD goes to exactly
// the name (blanks, quotes, "$" and ";" are part of it), COMMAND and a
// program file give the scene's status. Each is recorded in its own form.
TEST_F(SimMachine, BuiltinsAreDoneInTheProgramAndRecordedByKind) {
    // CD moves the test process itself, so its directory is kept here and restored at the end,
    // before the odd one is removed.
    std::string start_directory = std::filesystem::current_path();
    std::string odd = testing::TempDir() + "sim builtin 'q' \"d\" $x;y && z." + std::to_string(getpid());
    ASSERT_TRUE(std::filesystem::create_directory(odd));
    // The first key is two bytes long. Were PAUSE to take just one, the next read would return 3Bh
    // instead of 'B'.
    load("key 00 3b\nkey 42\n");
    // A status other than 0 shows which calls pass it on: COMMAND and the program file return 7,
    // while PAUSE, ECHO and a good CD return 0.
    sim_command_status = 7;
    EXPECT_EQ(dos_builtin(DosBuiltin::pause, nullptr), 0);
    EXPECT_EQ(dos_read_key(), 'B') << "both bytes of F1 were taken";
    EXPECT_EQ(dos_builtin(DosBuiltin::echo, "hi"), 0);
    EXPECT_EQ(bios_video_memory(colour_video_segment)[0] & 0xFF, 'h') << "the text is on the screen";
    EXPECT_EQ(dos_builtin(DosBuiltin::change_directory, odd.c_str()), 0);
    // current_path() gives the resolved path, so the expected one is resolved too, in case the
    // temporary directory is reached through a link.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(odd));
    EXPECT_EQ(dos_builtin(DosBuiltin::change_directory, "no such directory"), 3);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(odd)) << "a failed CD stays";
    EXPECT_EQ(dos_builtin(DosBuiltin::interactive_shell, nullptr), 7);
    EXPECT_EQ(dos_exec("GAME.EXE"), 7);
    std::filesystem::current_path(start_directory);
    std::filesystem::remove(odd);
    // Records stand in call order. ECHO leaves two, the command and then its output in hex with a
    // DOS line end; the failed CD is recorded as well.
    EXPECT_EQ(recorded(), "builtin PAUSE\nbuiltin ECHO hi\nstdout 68690D0A\nbuiltin CD " + odd +
                              "\nbuiltin CD no such directory\nbuiltin COMMAND\nexec GAME.EXE\n");
}

// A command the user wrote goes to the interpreter as written, whatever its
// first word: nothing of it is done in the program.
TEST_F(SimMachine, UserCommandsGoToTheInterpreterAsWritten) {
    std::string start_directory = std::filesystem::current_path();
    // Several begin with a word that dos_builtin handles itself, in both cases and with shell
    // operators behind it. Doing any of them here would show as a changed directory, a lost key or
    // a status other than 7.
    const char* commands[] = {
        "cd /tmp && touch made", "CD /", "chdir /", "echo x; touch y", "ECHO x", "PAUSE", "pause", "COMMAND"};
    load("key 42\n");
    sim_command_status = 7;
    std::string expected;
    for (const char* command : commands) {
        EXPECT_EQ(dos_system(command), 7) << command;
        EXPECT_EQ(std::filesystem::current_path(), start_directory) << command;
        expected += std::string("command ") + command + "\n";
    }
    EXPECT_EQ(dos_read_key(), 'B') << "no key was taken";
    EXPECT_EQ(recorded(), expected);
}

// SetUp leaves the counter at 0. Two hides take it to -2, three shows bring it back to 0 and no
// further, and the last hide gives -1; had it risen to 1, that hide would leave the pointer shown.
TEST_F(SimMachine, MouseResetRangeAndCounter) {
    uint16_t bits, x, y;
    int33_hide_pointer();
    int33_hide_pointer();
    int33_show_pointer();
    int33_show_pointer();
    int33_show_pointer();  // the counter stops at 0 (shown)
    int33_hide_pointer();
    // Cell 79, 24 is 632, 192 in driver units, outside both ranges set below, so the status call
    // must report their upper ends, 559 and 159.
    load("move 79 24\n");
    int33_set_horizontal_range(8 * 70 - 1, 8);  // either order
    int33_set_vertical_range(1, 8 * 20 - 1);
    int33_get_status(&bits, &x, &y);
    EXPECT_EQ(x, 8 * 70 - 1);
    EXPECT_EQ(y, 8 * 20 - 1) << "moves are held inside the range";
    EXPECT_FALSE(mouse_driver.counter == 0) << "one hide after the counter reached 0 hides it";
}

TEST(SimScene, BadLinesAreRefused) {
    // Values just out of range (column 80, hour 24, a key above one byte), missing or surplus
    // arguments, and unknown words.
    const char* lines[] = {"key 1ff",      "key zz",  "move 80 0",         "move 1",      "press middle",
                           "release both", "idle -1", "clock 24:00:00.00", "clock 10:00", "command_status x",
                           "display vga",  "snap",    "signal kill",       "break now"};
    std::string path = testing::TempDir() + "sim_scene_test." + std::to_string(getpid()) + ".scene";
    for (const char* line : lines) {
        FILE* file = fopen(path.c_str(), "w");
        fprintf(file, "%s\n", line);
        fclose(file);
        std::string program, error;
        std::vector<std::string> args;
        EXPECT_FALSE(sim_load_scene(path.c_str(), &program, &args, &error)) << line;
        EXPECT_NE(error.find("line 1"), std::string::npos) << line << ": " << error;
    }
    remove(path.c_str());
}

}  // namespace
