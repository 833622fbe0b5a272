// The end-to-end tests' shared helpers and tmux fixture.
#include "tests/harness/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

// Runs programs for the end-to-end tests in two ways: as a direct child on a pseudo-terminal, and
// in a pane of a private tmux server. On the first path start_in_pty gives the descriptors and pid
// that read_until, ended_by and close_pty then work on. On the second, TmuxCase sends its tmux
// commands through run_shell and reads the answers from their output. SetUp makes the directory
// and socket name the other methods share, and open_pane must come before the pane is read or
// typed into. Captures with escapes pass through cell_looks and apply_sgr to become one look per
// character.
const std::string product = PRODUCT_DIR "/lexivant";

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. Empty text gives '', which is still
// one argument.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Gives standard output only. The exit status is dropped, so a failed command and one that prints
// nothing look the same to the caller.
std::string run_shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::string program_path(const std::string& program) {
    return PRODUCT_DIR "/" + program;
}

// Only the program's path is quoted. The environment and arguments go to the shell as they stand,
// so they may hold several words, and callers must quote special characters themselves. A TERM or
// LC_ALL in the environment comes later on env's line and wins over the fixed one.
std::string program_command(const std::string& program, const std::string& arguments, const std::string& environment) {
    return "env TERM=xterm-256color LC_ALL=C.UTF-8 " + environment + " " + shell_quote(program_path(program)) + " " +
           arguments;
}

std::string product_command(const std::string& arguments, const std::string& environment) {
    return program_command("lexivant", arguments, environment);
}

std::string numbered_lines(int count) {
    std::string text;
    char line[32];
    for (int i = 1; i <= count; i++) {
        snprintf(line, sizeof line, "Line %04d\r\n", i);
        text += line;
    }
    return text;
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; i++)
        all += text;
    return all;
}

// A line feed at the end adds no empty last line, but empty lines between others are kept:
// "a\n\nb\n" gives "a", "" and "b". Carriage returns stay in the lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Read with the C library: a stream reading a task that ends on the way
// throws from its buffer, where read() simply fails.
std::string read_proc(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

// The fields begin behind the command name, so index 0 is the state and index 1 the parent's pid:
// "12 (a b) S 1" gives "S" and "1". A process that is gone gives no fields.
std::vector<std::string> process_stat_fields(int pid) {
    std::string text = read_proc("/proc/" + std::to_string(pid) + "/stat");
    std::vector<std::string> fields;
    // The command name is in parentheses and may hold blanks and ')'.
    size_t paren = text.rfind(')');
    if (paren == std::string::npos)
        return fields;
    std::istringstream rest(text.substr(paren + 1));
    std::string field;
    while (rest >> field)
        fields.push_back(field);
    return fields;
}

PtyRun start_in_pty(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& program) {
    PtyRun run;
    run.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0)
        return run;
    std::string slave_name = ptsname(run.master);
    // The parent holds the slave open as well, so the master can still be read after the child
    // ends, instead of failing because no slave is open.
    run.slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    // 25 rows by 80 columns, set before the fork so that the program finds this size at its first
    // query.
    struct winsize size = {25, 80, 0, 0};
    ioctl(run.slave, TIOCSWINSZ, &size);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    std::string path = program_path(program);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Only a session leader without a controlling terminal can take one, so setsid must come
        // before TIOCSCTTY.
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        // Cleared first so that the test runner's own values don't reach the program; the caller's
        // settings below can still set them again.
        unsetenv("NO_COLOR");
        unsetenv("LEXIVANT_DISPLAY");
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const std::string& setting : environment) {
            // Split at the first '=', so a value may hold more of them: "A=b=c" sets A to "b=c".
            size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    run.pid = child;
    return run;
}

void close_pty(PtyRun* run) {
    if (run->master >= 0)
        close(run->master);
    if (run->slave >= 0)
        close(run->slave);
    run->master = -1;
    run->slave = -1;
}

// True only if the child ended by itself before the deadline, with its status filled in. Otherwise
// it is killed and reaped, so no process is left behind, and the result is false.
bool ended_by(int pid, int* status, std::chrono::steady_clock::time_point deadline) {
    pid_t ended = 0;
    while (ended == 0 && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(pid, status, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, status, 0);
    }
    return ended == pid;
}

// Output gathers over calls, and text already in it succeeds without a read; to wait for a second
// appearance, the caller must empty it first. Searching the whole output also finds text split
// between two reads.
bool read_until(int fd, const std::string& text, std::string* output, int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (output->find(text) == std::string::npos) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            return false;
        struct pollfd ready = {fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the check of the time left, which ends the
        // wait.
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

// Applies one sequence's numbers from left to right. "1;31" sets bold and foreground 31; "38;5;4"
// changes nothing, since extended colours are skipped: two more numbers after a 5, otherwise four.
void apply_sgr(const std::string& parameters, CellLook* look) {
    std::vector<int> numbers;
    std::stringstream stream(parameters);
    std::string number;
    while (std::getline(stream, number, ';'))
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
    // A sequence without numbers means 0, the reset.
    if (numbers.empty())
        numbers.push_back(0);
    for (size_t i = 0; i < numbers.size(); i++) {
        int n = numbers[i];
        if (n == 0)
            *look = CellLook();
        else if (n == 1)
            look->bold = true;
        else if (n == 4)
            look->underline = true;
        else if (n == 7)
            look->reverse = true;
        else if (n == 22)
            look->bold = false;
        else if (n == 24)
            look->underline = false;
        else if (n == 27)
            look->reverse = false;
        else if ((n >= 30 && n <= 37) || n == 39 || (n >= 90 && n <= 97))
            look->foreground = n;
        else if ((n >= 40 && n <= 47) || n == 49 || (n >= 100 && n <= 107))
            look->background = n;
        else if (n == 38 || n == 48)
            i += (i + 1 < numbers.size() && numbers[i + 1] == 5) ? 2 : 4;
    }
}

std::vector<std::vector<CellLook>> cell_looks(const std::vector<std::string>& lines) {
    std::vector<std::vector<CellLook>> rows;
    // Kept across lines, so attributes set on one row hold on the next until a sequence changes
    // them.
    CellLook look;
    for (const std::string& line : lines) {
        std::vector<CellLook> cells;
        for (size_t i = 0; i < line.size(); i++) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
                // Finds the sequence's final byte. Only 'm' changes the look; other sequences are
                // passed over without adding a cell, and one cut off by the line's end stops that
                // line.
                size_t end = line.find_first_not_of("0123456789;:?", i + 2);
                if (end == std::string::npos)
                    break;
                if (line[end] == 'm')
                    apply_sgr(line.substr(i + 2, end - i - 2), &look);
                i = end;
            } else if ((c & 0xC0) != 0x80) {
                cells.push_back(look);  // a character (the first byte of its UTF-8 form)
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

TmuxCase::TmuxCase(std::string name_prefix) : name_prefix_(std::move(name_prefix)) {}

void TmuxCase::SetUp() {
    std::string pattern = "/tmp/" + name_prefix_ + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    directory = name.data();
    // The pid and mkdtemp's six random characters give each test its own server, even when tests
    // run side by side.
    socket = name_prefix_ + "-" + std::to_string(getpid()) + "-" + directory.substr(directory.size() - 6);
}

// The server goes first, so that nothing in the pane still uses the directory. The chmod gives
// back permissions a test may have taken away, which would stop rm.
void TmuxCase::TearDown() {
    tmux("kill-server");
    run_shell("chmod -R u+rwx " + shell_quote(directory) + "; rm -rf " + shell_quote(directory));
}

// Error messages are dropped, so a command that fails, for example because no server runs, gives
// empty output.
std::string TmuxCase::tmux(const std::string& arguments) {
    return run_shell("tmux -L " + socket + " " + arguments + " 2>/dev/null");
}

// The changed socket name lets the next open_pane start a fresh server without meeting the one
// just ended.
void TmuxCase::next_server() {
    tmux("kill-server");
    socket += "n";
}

// The empty configuration keeps the user's tmux settings out. The session's name, e2e, is the
// target the other methods use.
void TmuxCase::open_pane(const std::string& command, int columns, int rows) {
    tmux("-f /dev/null new-session -d -s e2e -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shell_quote(command));
}

std::string TmuxCase::path(const std::string& name) const {
    return directory + "/" + name;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// later command reads it.
void TmuxCase::write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
}

// A missing file reads as empty, which lets callers wait for a file to appear with content.
std::string TmuxCase::read_file(const std::string& name) {
    std::ifstream file(path(name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool TmuxCase::exists(const std::string& name) {
    struct stat info;
    return lstat(path(name).c_str(), &info) == 0;
}

// With escapes, -e adds the attributes and -N keeps trailing blanks, so coloured cells at a row's
// end are not lost.
std::vector<std::string> TmuxCase::screen(bool escapes) {
    return lines_of(tmux(std::string("capture-pane -p ") + (escapes ? "-e -N " : "") + "-t e2e"));
}

std::string TmuxCase::row(int number, bool escapes) {
    std::vector<std::string> lines = screen(escapes);
    return number < static_cast<int>(lines.size()) ? lines[number] : "";
}

std::string TmuxCase::whole_screen() {
    std::string text;
    for (const std::string& line : screen())
        text += line + "\n";
    return text;
}

// Column and row count from 0. A place outside the capture gives the default look, the same as a
// plain cell.
CellLook TmuxCase::look_at(int column, int number) {
    std::vector<std::vector<CellLook>> looks = cell_looks(screen(true));
    if (number >= static_cast<int>(looks.size()) || column >= static_cast<int>(looks[number].size()))
        return CellLook();
    return looks[number][column];
}

bool TmuxCase::wait_for(const std::function<bool()>& condition, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool TmuxCase::wait_for_text(const std::string& text) {
    return wait_for([&] { return whole_screen().find(text) != std::string::npos; });
}

// An empty prefix matches at once, even for a row that isn't there.
bool TmuxCase::wait_for_row(int number, const std::string& prefix) {
    return wait_for([&] { return row(number).compare(0, prefix.size(), prefix) == 0; });
}

void TmuxCase::send_hex(const std::string& hex) {
    tmux("send-keys -t e2e -H " + hex);
}

// Going through a file and a paste buffer avoids quoting and command-line length limits. -r keeps
// line feeds from becoming carriage returns.
void TmuxCase::send_bytes(const std::string& bytes) {
    write_file("flood.bin", bytes);
    tmux("load-buffer -b flood " + shell_quote(path("flood.bin")));
    tmux("paste-buffer -d -r -b flood -t e2e");
}

// Unlike send_bytes, -p puts the paste brackets around the text if the program has asked for them.
void TmuxCase::send_paste(const std::string& text) {
    write_file("paste.txt", text);
    tmux("load-buffer -b paste " + shell_quote(path("paste.txt")));
    tmux("paste-buffer -d -p -r -b paste -t e2e");
}

std::string TmuxCase::pane_flag(const std::string& format) {
    std::string value = tmux("display -p -t e2e " + shell_quote(format));
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// Takes the first child of the pane's own process, or 0 while it has none.
int TmuxCase::program_pid() {
    std::string shell = pane_flag("#{pane_pid}");
    std::istringstream children(read_proc("/proc/" + shell + "/task/" + shell + "/children"));
    int pid = 0;
    children >> pid;
    return pid;
}

// The pane's command must save the terminal settings in stty_before and stty_after around the
// program's run. The flags then expect the main screen, no mouse reporting, and wrapping and
// cursor on.
void TmuxCase::expect_terminal_given_back() {
    ASSERT_TRUE(wait_for([&] { return !read_file("stty_after").empty(); }));
    EXPECT_EQ(read_file("stty_before"), read_file("stty_after"));
    EXPECT_EQ(pane_flag("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag} #{cursor_flag}"),
              "0 0 0 1 1");
}

}  // namespace e2e
