// The adapter a run gets, read from the bytes the product writes to its
// terminal: NO_COLOR (not empty) and terminals of fewer than 8 colours give
// the monochrome adapter, whose output carries no colour code at all;
// LEXIVANT_DISPLAY overrides both.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

// Reads what the child writes until the text appears or the time is up.
bool read_until(int fd, const std::string& text, std::string* output, int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (output->find(text) == std::string::npos) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            return false;
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, left) <= 0)
            continue;
        char buffer[65536];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        output->append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// Runs the product on a small document in an 80x25 pseudo-terminal with the
// settings (NAME=VALUE) added to a plain environment, pages once and ends
// it; returns everything it wrote.
std::string run_in_pty(const std::vector<std::string>& environment) {
    char directory[] = "/tmp/lexivant-colours-XXXXXX";
    if (!mkdtemp(directory))
        return "";
    std::ofstream(std::string(directory) + "/SMALL.TXT", std::ios::binary) << "A Title\r\n body text\r\n"
                                                                           << e2e::numbered_lines(60);

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "";
    std::string slave_name = ptsname(master);
    struct winsize size = {25, 80, 0, 0};
    pid_t child = fork();
    if (child == 0) {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        if (chdir(directory) != 0)
            _exit(127);
        unsetenv("NO_COLOR");
        unsetenv("LEXIVANT_DISPLAY");
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const std::string& setting : environment) {
            size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        execl(e2e::product.c_str(), "lexivant", "SMALL.TXT", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    read_until(master, "SMALL.TXT", &output, 5000);
    ssize_t ignored = write(master, "\x1b[6~", 4);
    read_until(master, "LIN#00023", &output, 3000);
    (void)ignored;
    // SIGTERM rather than Esc: the closing box would add a second or two.
    kill(child, SIGTERM);
    read_until(master, "\x1b[?1049l", &output, 5000);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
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
