// What the end-to-end tests share: the product's path, shell helpers, the
// looks of the pane's cells, and a fixture that gives each case a tmux
// server (its own socket) and a directory of its own, with the ways to
// start a pane, read it back, wait for it and type into it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The terminal build of lexivant.
extern const std::string product;

// What xterm sends for the keys the tests press, as send_hex takes it.
namespace xterm {
constexpr const char* down = "1b 5b 42";
constexpr const char* page_down = "1b 5b 36 7e";
constexpr const char* f2 = "1b 4f 51";
constexpr const char* f4 = "1b 4f 53";
}  // namespace xterm

// The terminal build of the program of that name (build/<program>).
std::string program_path(const std::string& program);

// The text quoted for /bin/sh.
std::string shell_quote(const std::string& text);

// Runs a shell command and returns its standard output.
std::string run_shell(const std::string& command);

// The shell command that runs the product with the arguments as the tests'
// terminal: TERM=xterm-256color and a UTF-8 locale, then the settings of
// `environment` ("NAME=value ...", which may name TERM again).
std::string product_command(const std::string& arguments, const std::string& environment = "");

// The same for the program of that name.
std::string program_command(const std::string& program, const std::string& arguments,
                            const std::string& environment = "");

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Lines numbered "Line 0001" and up, each a title (it starts at the margin).
std::string numbered_lines(int count);

// The text count times over.
std::string repeated(const std::string& text, int count);

// The whole of a file under /proc, "" when it cannot be read (the
// process it tells of may end while it is read).
std::string read_proc(const std::string& path);

// The fields of /proc/<pid>/stat after the command name, from the state
// letter (field 3) on; empty when the process is gone.
std::vector<std::string> process_stat_fields(int pid);

// The product run on a pseudo-terminal of the test's own: the master end
// the test reads and writes as the terminal, the slave end (kept open to
// read its modes), and the process.
struct PtyRun {
    int master = -1;
    int slave = -1;
    int pid = -1;
};

// Starts the product (or the program of that name) with the arguments in
// the directory, on a new 80x25 pseudo-terminal, with TERM=xterm-256color,
// a UTF-8 locale, neither NO_COLOR nor LEXIVANT_DISPLAY, and then the
// settings (NAME=value). pid is -1 when it could not start.
PtyRun start_in_pty(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}, const std::string& program = "lexivant");

// Closes both ends; the caller waits for the process.
void close_pty(PtyRun* run);

// Waits for the process to end until the deadline, its status in *status;
// one still running then is killed and reaped. Whether it ended in time.
bool ended_by(int pid, int* status, std::chrono::steady_clock::time_point deadline);

// Reads what the program writes to the master end until the text appears
// or the time is up.
bool read_until(int fd, const std::string& text, std::string* output, int milliseconds);

// The look of one cell as the pane shows it (SGR colour codes: 39 and 49
// are the terminal's defaults).
struct CellLook {
    int foreground = 39;
    int background = 49;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

// Applies one SGR sequence's parameters to the current look.
void apply_sgr(const std::string& parameters, CellLook* look);

// The looks of the cells of a pane captured with escapes (capture-pane -e
// carries the SGR state from line to line), by row and column.
std::vector<std::vector<CellLook>> cell_looks(const std::vector<std::string>& lines);

// One case's tmux server and directory; the pane is the session "e2e".
class TmuxCase : public ::testing::Test {
protected:
    // name_prefix names the directory (/tmp/<prefix>-XXXXXX) and the socket.
    explicit TmuxCase(std::string name_prefix);

    void SetUp() override;
    void TearDown() override;

    // Runs tmux on this case's server.
    std::string tmux(const std::string& arguments);

    // Ends the tmux server and takes a new one for the next run in the
    // same case (a dying server may still hold the old socket).
    void next_server();

    // Opens the pane of the size running the shell command.
    void open_pane(const std::string& command, int columns, int rows);

    // Files of the case's directory.
    std::string path(const std::string& name) const;
    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name);
    bool exists(const std::string& name);

    // The pane's lines, with the SGR escapes if asked.
    std::vector<std::string> screen(bool escapes = false);
    std::string row(int number, bool escapes = false);
    std::string whole_screen();
    // The look of a cell (column, row) of the pane.
    CellLook look_at(int column, int number);

    // Polls until the condition holds (10 s at most, or the seconds given).
    bool wait_for(const std::function<bool()>& condition, int seconds = 10);
    bool wait_for_text(const std::string& text);
    bool wait_for_row(int number, const std::string& prefix);

    // Sends bytes to the program as the terminal would, in hex ("1b 5b 42").
    void send_hex(const std::string& hex);
    // Sends bytes to the program in one go, however many (through a tmux
    // buffer, pasted without paste markers): a flood of input.
    void send_bytes(const std::string& bytes);
    // Pastes the text as the terminal pastes it: between bracketed paste
    // markers when the program asked for them.
    void send_paste(const std::string& text);

    // A tmux format ("#{alternate_on}") expanded for the pane.
    std::string pane_flag(const std::string& format);

    // The pid of the program: the child of the pane's shell.
    int program_pid();

    // The terminal is as the program found it (the modes the shell wrote
    // to stty_before and stty_after are the same), on the main screen, mouse
    // reports off, autowrap on, cursor shown.
    void expect_terminal_given_back();

    std::string socket;     // this case's tmux server
    std::string directory;  // the program's current directory

private:
    std::string name_prefix_;
};

}  // namespace e2e
