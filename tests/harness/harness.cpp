// Running scenes on the scripted machine. Each run gets a fresh temporary
// directory holding the scene file, the output file, the program's standard
// error and, in run/, the files the program sees as its current directory.
// The directories of a test's scenes stay until the test ends: a passing
// test's are removed, a failed test's are kept and told how to replay.
#include "tests/harness/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// What at() returns for a missing snapshot, after failing the test.
const Screen missing_screen;

// A scene that the current test ran, and the directory it ran in.
struct RanScene {
    Scene scene;
    std::string directory;
};

// The scenes of the current test, in the order they ran; end_test_scenes()
// empties it.
std::vector<RanScene> scenes_of_the_test;

constexpr int timeout_seconds = 20;

// The whole file's bytes (empty when it cannot be read).
std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the bytes as the whole file.
void write_whole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Creates every directory on the way to path (which names a directory).
void make_directories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// The bytes of a string of hex digit pairs.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Reads one snapshot body (the lines after its header) from the output.
bool read_screen(std::istream& in, Screen* screen) {
    std::string line, word;
    int shown = 0;
    unsigned equipment = 0;
    if (!std::getline(in, line) || sscanf(line.c_str(), "mode %d equipment %x", &screen->mode, &equipment) != 2)
        return false;
    if (!std::getline(in, line) || sscanf(line.c_str(), "cursor %d %d %d %d", &screen->cursor_col, &screen->cursor_row,
                                          &screen->cursor_start, &screen->cursor_end) != 4)
        return false;
    unsigned screen_mask = 0, pointer_mask = 0;
    if (!std::getline(in, line) || sscanf(line.c_str(), "pointer %d %d %d %x %x", &shown, &screen->pointer_col,
                                          &screen->pointer_row, &screen_mask, &pointer_mask) != 5)
        return false;
    screen->pointer_shown = shown != 0;
    screen->screen_mask = static_cast<uint16_t>(screen_mask);
    screen->pointer_mask = static_cast<uint16_t>(pointer_mask);
    if (!std::getline(in, line) || line.compare(0, 6, "clock ") != 0)
        return false;
    screen->clock = line.substr(6);
    if (!std::getline(in, line) || line != "cells")
        return false;
    for (int row = 0; row < 25; row++) {
        if (!std::getline(in, line) || line.size() != 320)
            return false;
        for (int col = 0; col < 80; col++)
            screen->cells[row * 80 + col] = static_cast<uint16_t>(std::stoul(line.substr(col * 4, 4), nullptr, 16));
    }
    return std::getline(in, line) && line == "end";
}

// Parses the output file into the run; false when it is cut short.
bool read_output(const std::string& output, SceneResult* result) {
    std::istringstream in(output);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 5, "snap ") == 0) {
            if (!read_screen(in, &result->snaps[line.substr(5)]))
                return false;
        } else if (line.compare(0, 6, "final ") == 0) {
            if (!read_screen(in, &result->final))
                return false;
            result->end = line.substr(6);
            ended = true;
        } else if (line.compare(0, 8, "command ") == 0) {
            result->commands.push_back(line.substr(8));
        } else if (line.compare(0, 8, "builtin ") == 0) {
            result->builtins.push_back(line.substr(8));
        } else if (line.compare(0, 5, "exec ") == 0) {
            result->executed.push_back(line.substr(5));
        } else if (line.compare(0, 13, "stdin_closed ") == 0) {
            result->stdin_given = std::stol(line.substr(13));
        } else if (line.compare(0, 6, "stdout") == 0) {
            result->stdout_text += from_hex(line.substr(std::min<size_t>(7, line.size())));
        } else if (line.compare(0, 11, "printer-job") == 0) {
            result->printer_jobs.push_back(from_hex(line.substr(std::min<size_t>(12, line.size()))));
            result->printed += result->printer_jobs.back();
        }
    }
    return ended;
}

// Adds every regular file under dir to files, named relative to the run directory.
void collect_files(const std::string& dir, const std::string& prefix, std::map<std::string, std::string>* files) {
    DIR* listing = opendir(dir.c_str());
    if (!listing)
        return;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "/" + name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            collect_files(path, prefix + name + "/", files);
        else if (S_ISREG(info.st_mode))
            (*files)[prefix + name] = read_whole(path);
    }
    closedir(listing);
}

// Removes one entry of the run's directory tree (for nftw).
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

// The last lines of the program's standard error, for a crash report.
std::string tail(const std::string& text) {
    constexpr size_t keep = 3000;
    return text.size() <= keep ? text : "..." + text.substr(text.size() - keep);
}

// Starts the program in the directory; returns its process id.
pid_t start_program(const std::string& program, const std::string& scene_path, const std::string& output_path,
                    const std::string& stderr_path, const std::string& directory) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(directory.c_str()) != 0)
        _exit(126);
    int null_fd = open("/dev/null", O_RDWR);
    int error_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(error_fd, 2);
    execl(program.c_str(), program.c_str(), scene_path.c_str(), output_path.c_str(), static_cast<char*>(nullptr));
    fprintf(stderr, "cannot start %s: %s\n", program.c_str(), strerror(errno));
    _exit(127);
}

// Waits for the program; false when it had to be killed at the timeout.
bool wait_program(pid_t pid, int* status) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    for (;;) {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0)
            return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Makes the run directory with the scene's directories and files in it.
void make_run_directory(const std::string& run_dir, const Scene& scene) {
    mkdir(run_dir.c_str(), 0755);
    for (const std::string& dir : scene.dirs)
        make_directories(run_dir + "/" + dir);
    for (const auto& [name, bytes] : scene.files) {
        size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            make_directories(run_dir + "/" + name.substr(0, slash));
        write_whole(run_dir + "/" + name, bytes);
    }
}

// The text as one word of a shell command line.
std::string shell_word(const std::string& text) {
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The sim build of the scene's program.
std::string program_path(const Scene& scene) {
    return std::string(SIM_DIR) + "/" + scene.program;
}

// Where the program runs: the scene's directory, or run/ under base.
std::string working_directory(const Scene& scene, const std::string& base) {
    return scene.current_directory.empty() ? base + "/run" : scene.current_directory;
}

// The scene file the sim reads.
std::string scene_text(const Scene& scene) {
    std::string text = "program " + scene.program + "\n";
    for (const std::string& arg : scene.args)
        text += "arg " + arg + "\n";
    for (const std::string& line : scene.setup)
        text += line + "\n";
    for (const std::string& line : scene.events)
        text += line + "\n";
    return text;
}

}  // namespace

uint8_t Screen::ch(int col, int row) const {
    return static_cast<uint8_t>(cells[row * 80 + col] & 0xFF);
}

uint8_t Screen::attr(int col, int row) const {
    return static_cast<uint8_t>(cells[row * 80 + col] >> 8);
}

std::string Screen::text(int row, int from, int to) const {
    std::string result;
    for (int col = from; col < to; col++) {
        uint8_t c = ch(col, row);
        result += c == 0 ? ' ' : static_cast<char>(c);
    }
    return result;
}

std::string Screen::shown(int row, int from, int to) const {
    std::string result = text(row, from, to);
    size_t end = result.find_last_not_of(' ');
    return end == std::string::npos ? "" : result.substr(0, end + 1);
}

::testing::AssertionResult Screen::same_rows(const Screen& other, int first, int last) const {
    for (int cell = first * 80; cell < (last + 1) * 80; cell++) {
        if (cells[cell] != other.cells[cell]) {
            char where[80];
            snprintf(where, sizeof where, "row %d column %d holds %04X, the other screen %04X", cell / 80, cell % 80,
                     cells[cell], other.cells[cell]);
            return ::testing::AssertionFailure() << where;
        }
    }
    return ::testing::AssertionSuccess();
}

std::string Screen::picture() const {
    std::string result;
    for (int row = 0; row < 25; row++)
        result += text(row) + "\n";
    return result;
}

const Screen& SceneResult::at(const std::string& snap) const {
    auto found = snaps.find(snap);
    if (found != snaps.end())
        return found->second;
    ADD_FAILURE() << "no snapshot \"" << snap << "\" (the run ended: " << end << ")";
    return missing_screen;
}

Scene::Scene(std::string program_name) : program(std::move(program_name)) {}

Scene& Scene::arg(std::string text) {
    args.push_back(std::move(text));
    return *this;
}

Scene& Scene::file(std::string name, std::string bytes) {
    files[std::move(name)] = std::move(bytes);
    return *this;
}

Scene& Scene::dir(std::string name) {
    dirs.push_back(std::move(name));
    return *this;
}

Scene& Scene::directory(std::string path) {
    current_directory = std::move(path);
    return *this;
}

Scene& Scene::with(std::string setup_line) {
    setup.push_back(std::move(setup_line));
    return *this;
}

Scene& Scene::key(Key press) {
    char text[16];
    if (press.extended)
        snprintf(text, sizeof text, "key %02x %02x", key_extended, press.code);
    else
        snprintf(text, sizeof text, "key %02x", press.code);
    return line(text);
}

Scene& Scene::keys(const std::vector<Key>& presses) {
    for (Key press : presses)
        key(press);
    return *this;
}

Scene& Scene::type(std::string text) {
    return line("text " + text);
}

// The code points of the text (well-formed UTF-8), as a "typed" item.
Scene& Scene::type_utf8(const std::string& text) {
    std::string item = "typed";
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); k++)
            code_point = code_point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        char number[12];
        snprintf(number, sizeof number, " %X", code_point);
        item += number;
        i += length;
    }
    return line(item);
}

Scene& Scene::paste(std::string text) {
    std::string item = "paste";
    for (char c : text) {
        char byte[4];
        snprintf(byte, sizeof byte, " %02X", c == '\n' ? 0x0D : static_cast<unsigned char>(c));
        item += byte;
    }
    return line(item);
}

Scene& Scene::esc() {
    return key(plain(key_escape));
}

Scene& Scene::enter() {
    return key(plain(key_enter));
}

Scene& Scene::move(int col, int row) {
    return line("move " + std::to_string(col) + " " + std::to_string(row));
}

Scene& Scene::press(std::string buttons) {
    return line("press " + buttons);
}

Scene& Scene::release(std::string buttons) {
    return line("release " + (buttons == "both" ? std::string("all") : buttons));
}

Scene& Scene::click(int col, int row, std::string buttons) {
    return move(col, row).press(buttons).release(buttons);
}

Scene& Scene::idle(int ticks) {
    return line("idle " + std::to_string(ticks));
}

Scene& Scene::clock(std::string time) {
    return line("clock " + time);
}

Scene& Scene::snap(std::string name) {
    return line("snap " + name);
}

Scene& Scene::line(std::string raw) {
    events.push_back(std::move(raw));
    return *this;
}

Scene& Scene::piped(const std::string& bytes) {
    constexpr size_t per_line = 256;
    constexpr char digits[] = "0123456789ABCDEF";
    // An empty piece still makes standard input a pipe.
    if (bytes.empty())
        setup.push_back("stdin");
    for (size_t start = 0; start < bytes.size(); start += per_line) {
        std::string item = "stdin";
        for (size_t i = start; i < bytes.size() && i < start + per_line; i++) {
            unsigned char byte = static_cast<unsigned char>(bytes[i]);
            item += ' ';
            item += digits[byte >> 4];
            item += digits[byte & 0xF];
        }
        setup.push_back(item);
    }
    return *this;
}

Scene& Scene::pipe_pause(int ticks) {
    setup.push_back("stdin after " + std::to_string(ticks));
    return *this;
}

Scene& Scene::pipe_stays_open() {
    setup.push_back("stdin open");
    return *this;
}

Scene& Scene::pipe_repeats(const std::string& bytes) {
    std::string item = "stdin repeat";
    char hex[4];
    for (unsigned char byte : bytes) {
        snprintf(hex, sizeof hex, " %02X", byte);
        item += hex;
    }
    setup.push_back(item);
    return *this;
}

// The clock's four fields read back as one count.
int hundredths_of(const std::string& clock) {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    sscanf(clock.c_str(), "%d:%d:%d.%d", &hour, &minute, &second, &hundredths);
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

// Runs the scene in a fresh temporary directory, kept until the test ends.
SceneResult run(const Scene& scene) {
    SceneResult result;
    const char* tmp = getenv("TMPDIR");
    std::string base_template = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + scene.program + "-scene-XXXXXX";
    std::vector<char> base_name(base_template.begin(), base_template.end());
    base_name.push_back(0);
    if (!mkdtemp(base_name.data())) {
        result.end = "crashed: cannot make a temporary directory";
        ADD_FAILURE() << result.end;
        return result;
    }
    std::string base = base_name.data();
    std::string run_dir = base + "/run";
    result.directory = base;
    scenes_of_the_test.push_back({scene, base});
    make_run_directory(run_dir, scene);
    write_whole(base + "/scene", scene_text(scene));

    pid_t pid = start_program(program_path(scene), base + "/scene", base + "/output", base + "/stderr",
                              working_directory(scene, base));
    int status = 0;
    bool finished = pid > 0 && wait_program(pid, &status);

    std::string errors = read_whole(base + "/stderr");
    result.stderr_text = errors;
    bool complete = read_output(read_whole(base + "/output"), &result);
    bool sanitizer_report =
        errors.find("Sanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos;
    if (!finished)
        result.end = "timeout";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || sanitizer_report || !complete)
        result.end = "crashed: " +
                     (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + "\n"
                                          : "status " + std::to_string(WEXITSTATUS(status)) + "\n") +
                     tail(errors);
    if (result.end == "timeout" || result.end.rfind("crashed", 0) == 0)
        ADD_FAILURE() << scene.program << " " << result.end;
    collect_files(run_dir, "", &result.files);
    return result;
}

// A kept scene's run/ is made again as the scene made it, the files as the
// run left them moved to left/, so that the replay starts where the run did.
std::string end_test_scenes(bool failed) {
    std::string report;
    size_t count = scenes_of_the_test.size();
    for (size_t n = 0; n < count; n++) {
        const RanScene& ran = scenes_of_the_test[n];
        const std::string& base = ran.directory;
        if (!failed) {
            nftw(base.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
            continue;
        }
        rename((base + "/run").c_str(), (base + "/left").c_str());
        make_run_directory(base + "/run", ran.scene);
        report += "Scene " + std::to_string(n + 1) + " of " + std::to_string(count) + " of this test, kept in " + base +
                  " (left/ holds the files as the run left them):\n" + read_whole(base + "/scene") +
                  "To replay it:\n  cd " + shell_word(working_directory(ran.scene, base)) + " && " +
                  shell_word(program_path(ran.scene)) + " " + shell_word(base + "/scene") + " " +
                  shell_word(base + "/output") + " 2>" + shell_word(base + "/stderr") + "\n";
    }
    scenes_of_the_test.clear();
    return report;
}

// The row's text from the first to the last non-blank column.
std::string trimmed(const Screen& screen, int row, int first, int end) {
    std::string text = screen.text(row, first, end);
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "<prefix>1" .. "<prefix>n", CR LF after each.
std::string numbered_lines(int n, const std::string& prefix) {
    std::string text;
    for (int i = 1; i <= n; i++)
        text += prefix + std::to_string(i) + "\r\n";
    return text;
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; i++)
        all += text;
    return all;
}
