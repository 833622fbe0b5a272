// The information options of the products, run without a terminal: the
// answer on standard output, nothing on standard error, status 0; any other
// command line is the reader's own and needs a terminal. Also the copy to
// a standard output that is no terminal and how it fails, and the programs
// started with a standard descriptor closed.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

using e2e::run_shell;
using e2e::shell_quote;

// What one run gives: standard output, standard error and the status.
struct Answer {
    std::string out;
    std::string err;
    int status = -1;
};

// Runs the product (or the program named) with the arguments, standard
// input from /dev/null and both outputs into files, and reads them back.
Answer ask(const std::string& arguments, const std::string& redirections = "",
           const std::string& program = "lexivant") {
    std::string directory = run_shell("mktemp -d /tmp/lexivant-info-XXXXXX | tr -d '\\n'");
    std::string out_file = directory + "/out";
    std::string err_file = directory + "/err";
    std::string status =
        run_shell("cd " + shell_quote(directory) + " && " + shell_quote(e2e::program_path(program)) + " " + arguments +
                  " < /dev/null > " + out_file + " 2> " + err_file + " " + redirections + "; printf %s $?");
    Answer answer;
    answer.out = run_shell("cat " + out_file);
    answer.err = run_shell("cat " + err_file);
    answer.status = std::stoi(status.empty() ? "-1" : status);
    run_shell("rm -rf " + shell_quote(directory));
    return answer;
}

TEST(CommandLine, HelpAndVersionNeedNoTerminal) {
    struct Case {
        const char* arguments;
        const char* expected_start;
    };
    const Case cases[] = {
        {"--help", "Usage: lexivant [DOCUMENT [PROGRAM | $] [$]]\n"},
        {"--version", "lexivant " PROGRAM_VERSION "\n"},
    };
    for (const Case& c : cases) {
        Answer answer = ask(c.arguments);
        EXPECT_EQ(answer.status, 0) << c.arguments;
        EXPECT_EQ(answer.out.rfind(c.expected_start, 0), 0u) << c.arguments << ":\n" << answer.out;
        EXPECT_EQ(answer.err, "") << c.arguments;
        EXPECT_EQ(answer.out.find('\x1b'), std::string::npos) << c.arguments << ": no terminal codes";
    }
}

TEST(CommandLine, HelpNamesTheKeysMouseAndEnvironment) {
    Answer answer = ask("--help");
    const char* expected[] = {"PgUp",
                              "PgDn",
                              "Home",
                              "End",
                              "F1",
                              "F6",
                              "F7",
                              "F9",
                              "F10",
                              "Alt-H",
                              "Esc",
                              "Mouse",
                              "wheel",
                              "mouse menu",
                              "LEXIVANT_DISPLAY",
                              "NO_COLOR",
                              "LEXIVANT_MOUSE",
                              "COMSPEC",
                              "TERM",
                              "LEXIVANT_SECURE",
                              "LEXIVANT.PRF",
                              "  lexivant " INSTALLED_MANUAL "\n"};
    for (const char* text : expected)
        EXPECT_NE(answer.out.find(text), std::string::npos) << text;
    size_t start = 0;
    while (start < answer.out.size()) {
        size_t end = answer.out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help ends with a line end";
        EXPECT_LE(end - start, 79u) << answer.out.substr(start, end - start);
        start = end + 1;
    }
}

TEST(CommandLine, EveryOtherCommandLineIsTheReadersOwn) {
    // Not the only argument, or not exactly the option: the reader starts,
    // which, with an output that is no terminal, copies the document the
    // first argument names (none of these exists).
    const char* cases[] = {"--help LEXIVANT.TXT", "LEXIVANT.TXT --version", "-h", "--HELP", "--versio"};
    for (const char* arguments : cases) {
        Answer answer = ask(arguments);
        EXPECT_EQ(answer.status, 1) << arguments;
        EXPECT_EQ(answer.out, "") << arguments;
        std::string first(arguments, strcspn(arguments, " "));
        EXPECT_NE(answer.err.find(first + ": cannot be read"), std::string::npos) << arguments << ": " << answer.err;
    }
}

TEST(CommandLine, ClosedOutputIsAnError) {
    Answer answer = ask("--version", ">&-");
    EXPECT_EQ(answer.status, 1);
}

// With standard output no terminal each program copies the document
// there; a copy that fails says why on standard error, status 1, whether
// the document fails to be read or standard output fails to be written. A
// closed standard descriptor is no other file: a closed standard output is
// one that cannot be written (before, the document was opened in its place
// and the copy failed without a word), and with standard input or error
// closed a named document is copied as ever.
TEST(CommandLine, ACopyThatFailsSaysWhy) {
    std::string directory = run_shell("mktemp -d /tmp/lexivant-copy-XXXXXX | tr -d '\\n'");
    const std::string document = "A line\r\nand another\r\n";
    std::ofstream(directory + "/DOC.TXT", std::ios::binary) << document;
    const std::string doc = shell_quote(directory + "/DOC.TXT");
    struct Case {
        const char* name;
        std::string arguments;
        const char* redirections;
        int status;
        std::string out;
        const char* err;  // what standard error holds ("" for nothing)
    } cases[] = {
        {"standard output closed", doc, ">&-", 1, "", "standard output: Bad file descriptor"},
        {"standard output full", doc, "> /dev/full", 1, "", "standard output: No space left on device"},
        {"a document that fails as it is read", "/proc/self/mem", "", 1, "",
         "/proc/self/mem: cannot be read: Input/output error"},
        {"standard input closed, its document", "-", "<&-", 1, "",
         "standard input: cannot be read: Bad file descriptor"},
        {"standard input closed, a named document", doc, "<&-", 0, document, ""},
        {"standard error closed", doc, "2>&-", 0, document, ""},
        {"a missing document, standard output closed", "MISSING.TXT", ">&-", 1, "", "MISSING.TXT: cannot be read"},
    };
    for (const char* program : {"lexivant", "lexivant-util", "tomely-util"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.name);
            Answer answer = ask(c.arguments, c.redirections, program);
            EXPECT_EQ(answer.status, c.status);
            EXPECT_EQ(answer.out, c.out);
            if (c.err[0]) {
                EXPECT_EQ(answer.err, std::string(program) + ": " + c.err + "\n");
            } else {
                EXPECT_EQ(answer.err, "");
            }
        }
    }
    run_shell("rm -rf " + shell_quote(directory));
}

class ClosedDescriptors : public e2e::TmuxCase {
protected:
    ClosedDescriptors() : TmuxCase("lexivant-closed") {}
};

// In a terminal, each program started with standard input or standard
// error closed reads its document as with them open (the keyboard then is
// the controlling terminal, as with standard input from /dev/null), ends
// on Esc with status 0 and gives the terminal back.
TEST_F(ClosedDescriptors, EachProgramRunsInATerminal) {
    write_file("LINES.TXT", e2e::numbered_lines(100));
    for (const char* program : {"lexivant", "lexivant-util", "tomely-util"}) {
        for (const char* closed : {"<&-", "2>&-"}) {
            SCOPED_TRACE(std::string(program) + " " + closed);
            unlink(path("stty_after").c_str());
            write_file("run.sh", "stty -a > stty_before\n" + e2e::program_command(program, "LINES.TXT") + " " + closed +
                                     "\necho EXIT=$?\nstty -a > stty_after\nsleep 60\n");
            open_pane("cd " + shell_quote(directory) + " && sh run.sh", 80, 25);
            ASSERT_TRUE(wait_for_text("Line 0001")) << whole_screen();
            send_hex("1b");
            EXPECT_TRUE(wait_for_text("EXIT=0")) << whole_screen();
            expect_terminal_given_back();
            next_server();
        }
    }
}

// Every line of a help text fits a line of 80 columns and ends with a line end.
void expect_lines_fit(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help ends with a line end";
        EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
        start = end + 1;
    }
}

TEST(CommandLineUtil, HelpAndVersionOfTheEditions) {
    struct Case {
        const char* program;
        const char* usage;
        std::vector<const char*> named;  // what the help must name
    };
    const Case cases[] = {
        {"lexivant-util",
         "Usage: lexivant-util [DOCUMENT [/SHELL-COMMAND]]\n",
         {"PgUp",
          "PgDn",
          "Home",
          "End",
          "F1",
          "F2",
          "F4",
          "F6",
          "F9",
          "F10",
          "Alt-A",
          "Alt-F",
          "Esc",
          "Mouse",
          "mouse menu",
          "HILIT",
          "QUIT",
          "wheel",
          "LEXIVANT_PRINTER",
          "|command",
          "lpr",
          "COMSPEC",
          "SHELL",
          "LEXIVANT_DISPLAY",
          "NO_COLOR",
          "LEXIVANT_MOUSE",
          "TERM",
          "LEXIVANT_SECURE",
          "Printer not ready",
          "standard error",
          "exit status",
          "  lexivant " INSTALLED_MANUAL "\n"}},
        {"tomely-util",
         "Usage: tomely-util [DOCUMENT [/SHELL-PROGRAM]]\n",
         {"PgUp",
          "PgDn",
          "Home",
          "End",
          "F1",
          "F2",
          "F3",
          "F4",
          "F6",
          "Esc",
          "I Q H P G O",
          "picker",
          "Enter",
          "Mouse",
          "mouse menu",
          "HELP, FIND, PRINT, SHELL, DIREC, QUIT",
          "LEXIVANT_PRINTER",
          "|command",
          "lpr",
          "COMSPEC",
          "LEXIVANT_DISPLAY",
          "NO_COLOR",
          "LEXIVANT_MOUSE",
          "TERM",
          "LEXIVANT_SECURE",
          "Printer not ready",
          "standard error",
          "exit status",
          "  lexivant " INSTALLED_MANUAL "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Answer version = ask("--version", "", c.program);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(c.program) + " " PROGRAM_VERSION "\n");
        EXPECT_EQ(version.err, "");
        Answer help = ask("--help", "", c.program);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
        for (const char* text : c.named)
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        expect_lines_fit(help.out);
        Answer other = ask("--help DOC.TXT", "", c.program);
        EXPECT_EQ(other.status, 1) << "any other command line is the reader's own";
        EXPECT_NE(other.err.find("--help: cannot be read"), std::string::npos) << other.err;
    }
}

}  // namespace

// Where a text says what the editions write to disk, it names the private
// copy of a piped document in TMPDIR, which is written there too.
TEST(CommandLineUtil, WhatIsWrittenNamesThePipedCopy) {
    struct Case {
        std::string where;
        std::string text;
        const char* claim;  // the start of the sentence that lists what is written
    };
    auto source = [](const char* name) {
        std::ifstream in(std::string(SOURCE_DIR "/docs/") + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const Case cases[] = {
        {"tomely-util --help", ask("--help", "", "tomely-util").out, "Nothing is written to disk but"},
        {"lexivant-util.1", source("lexivant-util.1"), "writes no file but"},
        {"tomely-util.1", source("tomely-util.1"), "writes no file but"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        size_t claim = c.text.find(c.claim);
        ASSERT_NE(claim, std::string::npos) << c.text;
        // The list ends with the trace.
        size_t trace = c.text.find("trace", claim);
        ASSERT_NE(trace, std::string::npos) << c.text.substr(claim);
        std::string sentence = c.text.substr(claim, trace - claim);
        EXPECT_NE(sentence.find("piped"), std::string::npos) << sentence;
        EXPECT_NE(sentence.find("TMPDIR"), std::string::npos) << sentence;
    }
}
