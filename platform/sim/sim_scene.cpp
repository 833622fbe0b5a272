// Reading a scene file: one item per line, "#" starting a comment line. The
// setup items (program, arg, display, mouse, command_status, printer, env,
// locale, and a clock before any event) set up the machine; the rest are
// events, queued in order for the program's input calls. "stdin" items make
// standard input a pipe (sim_piped_document.cpp). "paste" gives bytes of
// pasted text (in hex, as "key" does); "typed" characters typed on a UTF-8
// keyboard (their code points in hex, each the key the terminal gives for
// it). "signal term", "signal hup" and
// "signal int" end the program as those signals do, "break" as Ctrl-C;
// "remove name" takes a file or directory (and all it holds) away, as
// another program would, when the queue reaches it.
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/sim/sim_state.h"

namespace {

// "HH:MM:SS.CC" as hundredths since midnight, or -1.
int parse_clock(const std::string& text) {
    int hour, minute, second, hundredths;
    char tail;
    if (sscanf(text.c_str(), "%d:%d:%d.%d%c", &hour, &minute, &second, &hundredths, &tail) != 4)
        return -1;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
        hundredths > 99)
        return -1;
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

// Button bits named by a press or release item; -1 when unknown.
int parse_buttons(const std::string& name, bool release) {
    if (name == "left")
        return 1;
    if (name == "right")
        return 2;
    if (name == (release ? "all" : "both"))
        return 3;
    return -1;
}

// Reads one whole number with nothing after it; false when it is not one.
bool parse_number(const std::string& text, int* value) {
    std::istringstream in(text);
    std::string rest;
    return static_cast<bool>(in >> *value) && !(in >> rest);
}

// Sets the message of a failed item.
bool fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// An event of the kind with its value (and row, for a move).
SimEvent make_event(SimEventKind kind, int value, int row = 0) {
    SimEvent event;
    event.kind = kind;
    event.value = value;
    event.row = row;
    return event;
}

// Applies one item; false with a message when it is not understood.
bool scene_item(const std::string& word, const std::string& rest, std::string* program, std::vector<std::string>* args,
                std::string* error) {
    std::vector<SimEvent>& events = *sim_events;
    if (word == "program") {
        *program = rest;
    } else if (word == "arg") {
        args->push_back(rest);
    } else if (word == "display" && (rest == "colour" || rest == "mono")) {
        sim_reset_machine(rest == "mono");
    } else if (word == "mouse" && (rest == "on" || rest == "off")) {
        mouse_driver.installed = rest == "on";
    } else if (word == "env" && rest.find('=') != std::string::npos && rest.find('=') > 0) {
        if (!sim_environment)
            sim_environment = new std::vector<std::string>;
        sim_environment->push_back(rest);
    } else if (word == "printer" && (rest == "on" || rest == "off")) {
        sim_printer_on = rest == "on";
    } else if (word == "locale" && (rest == "utf-8" || rest == "c" || rest == "C")) {
        sim_utf8_locale = rest == "utf-8";
    } else if (word == "command_status") {
        if (!parse_number(rest, &sim_command_status))
            return fail(error, "bad command status: " + rest);
    } else if (word == "clock") {
        int hundredths = parse_clock(rest);
        if (hundredths < 0)
            return fail(error, "bad clock: " + rest);
        if (events.empty())
            sim_set_clock(hundredths);
        else
            events.push_back(make_event(SimEventKind::clock, hundredths));
    } else if (word == "key") {
        std::istringstream in(rest);
        std::string byte;
        while (in >> byte) {
            char* end = nullptr;
            long value = strtol(byte.c_str(), &end, 16);
            if (*end || byte.size() > 2 || value < 0 || value > 255)
                return fail(error, "bad key byte: " + byte);
            events.push_back(make_event(SimEventKind::key, static_cast<int>(value)));
        }
    } else if (word == "paste") {
        // Pasted text as the terminal's decoder gives it: plain bytes, line
        // ends as 0Dh, tabs, never Esc, Backspace or another control byte.
        std::istringstream in(rest);
        std::string byte;
        while (in >> byte) {
            char* end = nullptr;
            long value = strtol(byte.c_str(), &end, 16);
            if (*end || byte.size() > 2 || value < 0 || value > 255 ||
                (value < 0x20 && value != 0x0D && value != 0x09) || value == 0x7F)
                return fail(error, "bad pasted byte: " + byte);
            SimEvent event = make_event(SimEventKind::key, static_cast<int>(value));
            event.pasted = true;
            events.push_back(event);
        }
    } else if (word == "typed") {
        // Characters typed on a UTF-8 keyboard, by their code points (in
        // hex): each gives the key the terminal's decoder gives for it.
        std::istringstream in(rest);
        std::string code;
        while (in >> code) {
            char* end = nullptr;
            long value = strtol(code.c_str(), &end, 16);
            if (*end || code.empty() || value < 0x20 || value > 0x10FFFF)
                return fail(error, "bad typed character: " + code);
            int key = pc_code_typed(static_cast<uint32_t>(value));
            if (key >= 0)
                events.push_back(make_event(SimEventKind::key, key));
        }
    } else if (word == "text") {
        for (char c : rest)
            events.push_back(make_event(SimEventKind::key, static_cast<unsigned char>(c)));
    } else if (word == "move") {
        std::istringstream in(rest);
        int column, row;
        std::string extra;
        if (!(in >> column >> row) || (in >> extra) || column < 0 || column > 79 || row < 0 || row > 24)
            return fail(error, "bad move: " + rest);
        events.push_back(make_event(SimEventKind::move, column, row));
    } else if (word == "press" || word == "release") {
        bool release = word == "release";
        int buttons = parse_buttons(rest, release);
        if (buttons < 0)
            return fail(error, "bad buttons: " + rest);
        events.push_back(make_event(release ? SimEventKind::release : SimEventKind::press, buttons));
    } else if (word == "idle") {
        int ticks;
        if (!parse_number(rest, &ticks) || ticks < 0)
            return fail(error, "bad idle: " + rest);
        events.push_back(make_event(SimEventKind::idle, ticks));
    } else if ((word == "signal" && (rest == "term" || rest == "hup" || rest == "int")) ||
               (word == "break" && rest.empty())) {
        SimEvent event = make_event(SimEventKind::end, 0);
        event.name = rest.empty() ? word : word + " " + rest;
        events.push_back(event);
    } else if (word == "remove" && !rest.empty()) {
        SimEvent event = make_event(SimEventKind::remove, 0);
        event.name = rest;
        events.push_back(event);
    } else if (word == "stdin") {
        if (!sim_stdin)
            sim_stdin = new std::vector<SimStdinPiece>;
        std::istringstream in(rest);
        std::string first;
        in >> first;
        int ticks;
        if (first == "open" && !(in >> first)) {
            sim_stdin_end = SimStdinEnd::open;
        } else if (first == "after" && (in >> ticks) && ticks >= 0) {
            sim_stdin->push_back({ticks, ""});
        } else {
            std::string bytes;
            bool repeat = first == "repeat";
            std::istringstream hex(repeat ? rest.substr(6) : rest);
            std::string byte;
            while (hex >> byte) {
                char* end = nullptr;
                long value = strtol(byte.c_str(), &end, 16);
                if (*end || byte.size() > 2 || value < 0 || value > 255)
                    return fail(error, "bad stdin byte: " + byte);
                bytes += static_cast<char>(value);
            }
            if (repeat) {
                sim_stdin_end = SimStdinEnd::repeat;
                sim_stdin_repeat = new std::string(bytes);
            } else {
                sim_stdin->push_back({0, bytes});
            }
        }
    } else if (word == "snap" && !rest.empty()) {
        SimEvent event = make_event(SimEventKind::snap, 0);
        event.name = rest;
        events.push_back(event);
    } else {
        return fail(error, "not understood: " + word + " " + rest);
    }
    return true;
}

}  // namespace

bool sim_load_scene(const char* path, std::string* program, std::vector<std::string>* args, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(error, std::string("cannot read ") + path);
    if (!sim_events)
        sim_events = new std::vector<SimEvent>;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#')
            continue;
        // The word, then the rest of the line as it is (text and arg keep
        // their blanks).
        size_t word_end = line.find(' ', start);
        std::string word = line.substr(start, word_end == std::string::npos ? std::string::npos : word_end - start);
        std::string rest = word_end == std::string::npos ? "" : line.substr(word_end + 1);
        if (!scene_item(word, rest, program, args, error)) {
            *error = "line " + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    return true;
}
