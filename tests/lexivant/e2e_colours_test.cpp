// The adapter a run gets, read from the bytes the product writes to its
// terminal: NO_COLOR (not empty) and terminals of fewer than 8 colours give
// the monochrome adapter, whose output carries no colour code at all;
// LEXIVANT_DISPLAY overrides both.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/e2e_support.h"

namespace {

// Runs the product on a small document in an 80x25 pseudo-terminal with the
// settings (NAME=VALUE) added to a plain environment, pages once and ends
// it; returns everything it wrote.
std::string run_in_pty(const std::vector<std::string>& environment) {
    char directory[] = "/tmp/lexivant-colours-XXXXXX";
    if (!mkdtemp(directory))
        return "";
    std::ofstream(std::string(directory) + "/SMALL.TXT", std::ios::binary) << "A Title\r\n body text\r\n"
                                                                           << e2e::numbered_lines(60);
    e2e::PtyRun run = e2e::start_in_pty(directory, {"SMALL.TXT"}, environment);
    std::string output;
    if (run.pid > 0) {
        e2e::read_until(run.master, "SMALL.TXT", &output, 5000);
        ssize_t ignored = write(run.master, "\x1b[6~", 4);
        e2e::read_until(run.master, "LIN#00023", &output, 3000);
        (void)ignored;
        // SIGTERM rather than Esc: the closing box would add a second or two.
        kill(run.pid, SIGTERM);
        e2e::read_until(run.master, "\x1b[?1049l", &output, 5000);
        int status = 0;
        waitpid(run.pid, &status, 0);
    }
    e2e::close_pty(&run);
    e2e::run_shell("rm -rf " + e2e::shell_quote(directory));
    return output;
}

// The SGR parameters that set a colour: 30-49 (with 38/48 extended forms)
// and the bright 90-107.
std::set<int> colour_parameters(const std::string& output) {
    std::set<int> found;
    for (size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 2)) {
        size_t end = at + 2;
        while (end < output.size() && (isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';'))
            end++;
        if (end >= output.size() || output[end] != 'm')
            continue;
        std::string parameters = output.substr(at + 2, end - at - 2);
        size_t start = 0;
        while (start <= parameters.size()) {
            size_t next = parameters.find(';', start);
            if (next == std::string::npos)
                next = parameters.size();
            int number = next > start ? atoi(parameters.substr(start, next - start).c_str()) : 0;
            if ((number >= 30 && number <= 49) || (number >= 90 && number <= 107))
                found.insert(number);
            start = next + 1;
        }
    }
    return found;
}

TEST(Adapter, ColourOrMonochromeFromTheEnvironmentAndTheTerminal) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool colour;
    };
    const Case cases[] = {
        {"a 256-colour terminal", {}, true},
        {"NO_COLOR set", {"NO_COLOR=1"}, false},
        {"NO_COLOR empty counts as unset", {"NO_COLOR="}, true},
        {"vt220 has no colours", {"TERM=vt220"}, false},
        {"vt100 has no colours", {"TERM=vt100"}, false},
        {"an 8-colour terminal", {"TERM=xterm"}, true},
        {"LEXIVANT_DISPLAY=mono on a colour terminal", {"LEXIVANT_DISPLAY=mono"}, false},
        {"LEXIVANT_DISPLAY=colour over NO_COLOR", {"NO_COLOR=1", "LEXIVANT_DISPLAY=colour"}, true},
        {"LEXIVANT_DISPLAY=colour on vt220", {"TERM=vt220", "LEXIVANT_DISPLAY=colour"}, true},
    };
    for (const Case& c : cases) {
        std::string output = run_in_pty(c.environment);
        ASSERT_NE(output.find("LIN#00023"), std::string::npos) << c.name << ": the page did not move";
        std::set<int> colours = colour_parameters(output);
        if (c.colour) {
            EXPECT_FALSE(colours.empty()) << c.name;
        } else {
            std::string list;
            for (int number : colours)
                list += std::to_string(number) + " ";
            EXPECT_TRUE(colours.empty()) << c.name << ": colour codes " << list;
            EXPECT_NE(output.find("\x1b[0;7m"), std::string::npos) << c.name << ": the body shows reversed";
        }
    }
}

}  // namespace
