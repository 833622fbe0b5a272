// End-to-end tests of a document read from standard input, in each
// program in tmux: cat into it, a man page through MANPAGER with the
// highlight menu over its sections, overstrikes and colours, yes into it,
// a pipe that stays open, Find and printing in the editions, a standard
// output that is no terminal, and no private file left in TMPDIR by any
// end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

constexpr const char* programs[] = {"lexivant", "lexivant-util", "tomely-util"};

class PipedDocuments : public TmuxCase {
protected:
    PipedDocuments() : TmuxCase("pipes-e2e") {}

    // Runs "writer | program arguments" in the pane, with TMPDIR an empty
    // directory of the case's own; the shell records the terminal modes
    // around it and prints the exit status.
    void start(const std::string& writer, const std::string& program, const std::string& arguments = "",
               const std::string& environment = "") {
        run_shell("mkdir -p " + shell_quote(path("tmp")));
        std::string command =
            "cd " + shell_quote(directory) + " && stty -a > stty_before; " + writer + " | " +
            program_command(program, arguments, "TMPDIR=" + shell_quote(path("tmp")) + " " + environment) +
            "; echo EXIT=$?; stty -a > stty_after; sleep 60";
        open_pane(command, 80, 25);
    }

    // What is left in TMPDIR.
    std::string left_in_tmpdir() {
        return run_shell("ls -A " + shell_quote(path("tmp")));
    }

    // The pid of the program in the pipeline: the child of the pane's shell
    // that runs its file (the writer is a child too); 0 when none does.
    int pipeline_program_pid(const std::string& program) {
        std::string shell = pane_flag("#{pane_pid}");
        // Read with the C library: a task that is gone gives no children,
        // where a stream would throw.
        FILE* children = fopen(("/proc/" + shell + "/task/" + shell + "/children").c_str(), "r");
        if (!children)
            return 0;
        int pid = 0;
        int found = 0;
        while (!found && fscanf(children, "%d", &pid) == 1) {
            char target[4096];
            ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
            if (length > 0 && std::string(target, static_cast<size_t>(length)).find("/" + program) != std::string::npos)
                found = pid;
        }
        fclose(children);
        return found;
    }

    void expect_ended_cleanly() {
        EXPECT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        expect_terminal_given_back();
        EXPECT_EQ(left_in_tmpdir(), "");
    }
};

// The column where each program shows the document's name on row 24.
int name_column(const std::string& program) {
    return program == "lexivant" ? 0 : program == "lexivant-util" ? 32 : 40;
}

TEST_F(PipedDocuments, CatIntoEachProgram) {
    write_file("DOC.TXT", numbered_lines(200));
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("cat DOC.TXT", program);
        ASSERT_TRUE(wait_for([&] { return row(24).find("(stdin)") != std::string::npos; })) << whole_screen();
        EXPECT_EQ(row(24).find("(stdin)"), static_cast<size_t>(name_column(program))) << row(24);
        EXPECT_EQ(row(0), " Line 0001");
        EXPECT_EQ(left_in_tmpdir(), "") << "the copy has no name";
        send_hex(xterm::page_down);
        EXPECT_TRUE(wait_for([&] { return row(0).find("Line 00") != std::string::npos && row(0) != " Line 0001"; }))
            << whole_screen();
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

TEST_F(PipedDocuments, ManPageSectionsInTheHighlightMenu) {
    if (run_shell("command -v man").empty())
        GTEST_SKIP() << "man is not installed";
    std::string manual = std::string(SOURCE_DIR) + "/docs/lexivant.1";
    run_shell("mkdir -p " + shell_quote(path("tmp")));
    std::string command = "cd " + shell_quote(directory) + " && stty -a > stty_before; env TERM=xterm-256color " +
                          "LC_ALL=C.UTF-8 TMPDIR=" + shell_quote(path("tmp")) +
                          " MANPAGER=" + shell_quote(program_path("lexivant")) + " man -l " + shell_quote(manual) +
                          "; echo EXIT=$?; stty -a > stty_after; sleep 60";
    open_pane(command, 80, 25);
    ASSERT_TRUE(wait_for_row(24, "(stdin)")) << whole_screen();
    EXPECT_EQ(row(2), " NAME") << "the overstrikes are gone";
    send_hex("1b 5b 32 31 7e");  // F10
    ASSERT_TRUE(wait_for_text("Highlight Menu")) << whole_screen();
    std::string menu = whole_screen();
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "SEE ALSO"})
        EXPECT_NE(menu.find(std::string("\u2551 ") + section), std::string::npos) << section << "\n" << menu;
    send_hex("1b");
    EXPECT_TRUE(wait_for([&] { return whole_screen().find("Highlight Menu") == std::string::npos; }));
    send_hex("1b");
    expect_ended_cleanly();
}

TEST_F(PipedDocuments, OverstrikesAndColoursAreTakenOut) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("printf 'B\\bBo\\bol\\bld\\bd _\\bu_\\bn\\n\\033[1;31m\\033[Kred\\033[m\\033[K word\\n'", program);
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        EXPECT_EQ(row(0), " Bold un");
        EXPECT_EQ(row(1), " red word");
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

TEST_F(PipedDocuments, YesIntoEachProgramEndsTheWriter) {
    // The full reader shows its 10,000 lines; the editions refuse a document
    // past their limit. Either way yes is ended (the pipeline ends with the
    // program) and the page comes at once.
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("yes", program);
        if (std::string(program) == "lexivant") {
            ASSERT_TRUE(wait_for_row(24, "(stdin)")) << whole_screen();
            EXPECT_EQ(row(0), " y");
            send_hex("1b");
        } else {
            // "Can't Load: " is the picture left; the reason follows it on
            // standard error (the shell's next lines may scroll the picture).
            ASSERT_TRUE(wait_for_text("(stdin): more than 9,998 display lines")) << whole_screen();
        }
        expect_ended_cleanly();
        next_server();
    }
}

TEST_F(PipedDocuments, APipeThatStaysOpenIsEndedByEsc) {
    // The writer sends two lines, waits, then writes once more: by then
    // Esc has ended the reading, and the late line is never shown.
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("(printf 'one\\ntwo\\n'; sleep 4; echo late)", program);
        ASSERT_TRUE(wait_for([&] { return row(0) == " one" && row(1) == " two"; })) << whole_screen();
        EXPECT_NE(row(24).find("Loading..."), std::string::npos) << "still reading: " << row(24);
        send_hex("1b");
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        EXPECT_EQ(row(24).find("Loading..."), std::string::npos) << row(24);
        sleep(5);
        EXPECT_EQ(whole_screen().find("late"), std::string::npos) << whole_screen();
        EXPECT_EQ(row(0), " one");
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

TEST_F(PipedDocuments, FindAndPrintingInTheEditions) {
    write_file("DOC.TXT", numbered_lines(150));
    struct {
        const char* program;
        const char* print_keys;
    } cases[] = {
        {"lexivant-util", "1b 4f 53 0d 0d"},  // F4, Enter (all), Enter
        {"tomely-util", "1b 4f 53"},          // F4
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.program);
        run_shell("rm -f " + shell_quote(path("printout.txt")));
        start("cat DOC.TXT", test.program, "", "LEXIVANT_PRINTER=" + shell_quote(path("printout.txt")));
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        send_hex("66 30 31 32 30 0d");  // f, "0120", Enter
        EXPECT_TRUE(wait_for_row(0, " Line 0120")) << whole_screen();
        send_hex("1b");
        usleep(300000);  // Esc alone, not the start of F4
        send_hex(test.print_keys);
        // The printout is whole once the form feed of its end is written.
        EXPECT_TRUE(wait_for([&] {
            std::string printout = read_file("printout.txt");
            return printout.size() > 2 && printout.compare(printout.size() - 2, 2, "\f\f") == 0;
        })) << whole_screen();
        EXPECT_NE(read_file("printout.txt").find("Line 0150"), std::string::npos);
        EXPECT_EQ(read_file("printout.txt").compare(0, 9, "Line 0001"), 0);
        // A key that comes while the reader is still printing ends the
        // printout and is dropped: the end waits until Down moves the page.
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; attempt++) {
            send_hex(xterm::down);
            moved = wait_for([&] { return row(0) != " Line 0120"; }, 2);
        }
        EXPECT_TRUE(moved) << whole_screen();
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

TEST_F(PipedDocuments, OutputThatIsNoTerminalGetsTheDocument) {
    std::string document = "plain\r\nB\bBold \x1B[31mred\x1B[m\n\xB0\xDB\n";
    write_file("DOC.TXT", document);
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        std::string binary = shell_quote(program_path(program));
        // Piped and named: copied unchanged, status 0, also with no terminal at all.
        EXPECT_EQ(run_shell("cd " + shell_quote(directory) + " && cat DOC.TXT | setsid " + binary +
                            " > out.txt < /dev/stdin; echo $?"),
                  "0\n");
        EXPECT_EQ(read_file("out.txt"), document);
        EXPECT_EQ(run_shell("cd " + shell_quote(directory) + " && setsid " + binary + " DOC.TXT > out2.txt; echo $?"),
                  "0\n");
        EXPECT_EQ(read_file("out2.txt"), document);
        EXPECT_EQ(run_shell("cd " + shell_quote(directory) + " && " + binary + " - < DOC.TXT | cat; echo $?"),
                  document + "0\n");
    }
    // A named document that cannot be read is an error, as for cat.
    EXPECT_EQ(run_shell(shell_quote(program_path("lexivant")) + " MISSING.TXT > /dev/null 2>&1; echo $?"), "1\n");
}

TEST_F(PipedDocuments, NoCopyIsLeftByAnyEnd) {
    write_file("DOC.TXT", numbered_lines(100));
    for (const char* program : programs) {
        for (int end_signal : {SIGTERM, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(std::string(program) + " " + strsignal(end_signal));
            start("cat DOC.TXT", program);
            ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
            int pid = 0;
            ASSERT_TRUE(wait_for([&] { return (pid = pipeline_program_pid(program)) > 0; })) << whole_screen();
            kill(pid, end_signal);
            EXPECT_TRUE(wait_for([&] { return process_stat_fields(pid).empty(); })) << whole_screen();
            EXPECT_EQ(left_in_tmpdir(), "");
            next_server();
        }
    }
}

// A piped line of 300 characters in lexivant and lexivant-util: every
// character shows on some row (wrapped at its words), and the copy to an
// output that is no terminal is still the pipe's bytes.
TEST_F(PipedDocuments, LongPipedLinesShowWhole) {
    std::string words;
    for (int i = 0; words.size() < 300; i++)
        words += (i ? " " : "") + std::string("word") + std::to_string(100 + i);
    write_file("LONG.TXT", words + "\nlast\n");
    for (const char* program : {"lexivant", "lexivant-util"}) {
        SCOPED_TRACE(program);
        start("cat LONG.TXT", program);
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        std::string shown;
        int last = 0;
        for (int r = 0; r < 24; r++) {
            std::string text = row(r);
            if (text == " last") {
                last = r;
                break;
            }
            shown += text.substr(1) + " ";
        }
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        std::string collapsed;
        for (char c : shown)
            if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' '))
                collapsed += c;
        EXPECT_EQ(collapsed, words) << whole_screen();
        EXPECT_GE(last, 4) << "300 characters take four rows";
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
    EXPECT_EQ(run_shell("cat " + shell_quote(path("LONG.TXT")) + " | " + program_path("lexivant") + " | cmp - " +
                        shell_quote(path("LONG.TXT")) + " && echo same"),
              "same\n");
}

// A man page formatted for a 132-column terminal, piped in: its long lines
// are shown whole; formatted for the picture (MANWIDTH=79) they fit.
TEST_F(PipedDocuments, AManPageForAWiderTerminalIsShownWhole) {
    if (run_shell("command -v man").empty())
        GTEST_SKIP() << "man is not installed";
    std::string manual = shell_quote(std::string(SOURCE_DIR) + "/docs/lexivant.1");
    run_shell("cd " + shell_quote(directory) + " && MANWIDTH=132 MAN_KEEP_FORMATTING=1 man -l " + manual +
              " > wide.txt 2>/dev/null");
    std::string wide = read_file("wide.txt");
    size_t longest = 0;
    for (const std::string& line : lines_of(wide))
        longest = line.size() > longest ? line.size() : longest;
    ASSERT_GT(longest, 100u) << "the page was formatted wide";
    for (const char* program : {"lexivant", "lexivant-util"}) {
        SCOPED_TRACE(program);
        start("cat wide.txt", program);
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        for (int r = 0; r < 24; r++)
            EXPECT_LE(row(r).size(), 80u);
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

// git through PAGER in a fresh repository leaves no file behind.
TEST_F(PipedDocuments, APagerOfGitLeavesNoFile) {
    if (run_shell("command -v git").empty())
        GTEST_SKIP() << "git is not installed";
    run_shell(
        "cd " + shell_quote(directory) +
        " && git init -q repo && cd repo && git -c user.name=t -c user.email=t@e commit -q --allow-empty -m first");
    run_shell("mkdir -p " + shell_quote(path("tmp")));
    std::string command = "cd " + shell_quote(path("repo")) +
                          " && env TERM=xterm-256color LC_ALL=C.UTF-8 TMPDIR=" + shell_quote(path("tmp")) +
                          " PAGER=" + shell_quote(program_path("lexivant")) + " git log; echo EXIT=$?; sleep 60";
    open_pane(command, 80, 25);
    ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
    EXPECT_NE(whole_screen().find("first"), std::string::npos);
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
    EXPECT_EQ(run_shell("cd " + shell_quote(path("repo")) + " && git status --porcelain"), "") << "nothing untracked";
}

// 20,000 piped lines: the last page and standard error say the cut.
TEST_F(PipedDocuments, TheCutAt10000LinesIsSaid) {
    start("seq 20000", "lexivant", "", "");
    ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
    send_hex("1b 4f 46");  // End
    ASSERT_TRUE(wait_for_text("Only the first 10,000 lines were read")) << whole_screen();
    send_hex("1b");
    ASSERT_TRUE(wait_for_text("lexivant: (stdin): only the first 10,000 lines were read")) << whole_screen();
    EXPECT_TRUE(wait_for_text("EXIT=0"));
}

// Keys typed into a pipe that stays open wait in order and act once the
// reading ends; Esc ends it.
TEST_F(PipedDocuments, KeysTypedIntoAnOpenPipe) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("(seq 100; sleep 8)", program);  // the pipeline ends when the writer does
        ASSERT_TRUE(wait_for([&] { return row(0) == " 1"; })) << whole_screen();
        send_hex("1b 4f 46");  // End
        sleep(1);
        EXPECT_EQ(row(0), " 1") << "End waits for the reading to end";
        send_hex("1b");
        ASSERT_TRUE(wait_for([&] { return row(0) == " 77"; })) << whole_screen();
        sleep(1);
        EXPECT_EQ(row(0), " 77") << "and acts once";
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

// Hyperlinks and character-set escapes are cleaned from what a pipe brings.
TEST_F(PipedDocuments, HyperlinksAndCharsetEscapesAreCleaned) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        start("printf '\\033]8;;file:///tmp/x\\033\\\\CMakeLists.txt\\033]8;;\\033\\\\ end\\033(B\\n'", program);
        ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
        EXPECT_EQ(row(0), " CMakeLists.txt end") << whole_screen();
        send_hex("1b");
        expect_ended_cleanly();
        next_server();
    }
}

// TMPDIR that does not exist: the copy goes to /tmp.
TEST_F(PipedDocuments, AMissingTmpdirFallsBackToTmp) {
    open_pane("cd " + shell_quote(directory) + " && echo hello | " +
                  program_command("lexivant", "", "TMPDIR=/nonexistent-lexivant-dir") + "; echo EXIT=$?; sleep 60",
              80, 25);
    ASSERT_TRUE(wait_for_text("(stdin)")) << whole_screen();
    EXPECT_EQ(row(0), " hello");
    send_hex("1b");
    EXPECT_TRUE(wait_for_text("EXIT=0"));
}

// An empty pipe ends each reader at once: nothing drawn, nothing said.
TEST_F(PipedDocuments, AnEmptyPipeEndsAtOnce) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        open_pane("cd " + shell_quote(directory) + " && clear && echo BEFORE && true | " +
                      program_command(program, "") + "; echo EXIT=$?; sleep 60",
                  80, 25);
        ASSERT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
        std::vector<std::string> shown = screen();
        EXPECT_EQ(shown[0], "BEFORE") << whole_screen();
        EXPECT_EQ(shown[1], "EXIT=0") << "nothing between: no box, no line";
        next_server();
    }
}

}  // namespace
