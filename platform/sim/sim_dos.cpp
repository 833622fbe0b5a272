// The scripted machine's command interpreter and printer. What runs is
// recorded, each kind in its own form: "command <text>" for a command given
// to the interpreter as written, "builtin <command>" for one of the
// interpreter's own ("builtin CD name", "builtin PAUSE", "builtin ECHO text",
// "builtin COMMAND") and "exec <file>" for a program file run as itself. CD
// really changes the directory, PAUSE takes one key press from the scene,
// ECHO writes its text to standard output; a command, the interactive shell
// and a program file only return the scene's command status. Each printout
// is recorded as one printer job when its stream is closed.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/backend.h"
#include "platform/common/command.h"
#include "platform/sim/sim_state.h"

namespace {

// The bytes one printer stream has accepted, as the printer received them.
struct PrinterJob {
    std::string bytes;
};

// A DOS text stream: each line end reaches the printer as CR LF. With the
// printer off nothing is taken; 0 is the stream's error return, which also
// makes fwrite on the unbuffered stream return short.
ssize_t printer_write(void* cookie, const char* buffer, size_t size) {
    if (!sim_printer_on)
        return 0;
    PrinterJob* job = static_cast<PrinterJob*>(cookie);
    for (size_t i = 0; i < size; i++) {
        if (buffer[i] == '\n')
            job->bytes += '\r';
        job->bytes += buffer[i];
    }
    return static_cast<ssize_t>(size);
}

// The end of a printout: one printer job is recorded.
int printer_close(void* cookie) {
    PrinterJob* job = static_cast<PrinterJob*>(cookie);
    sim_record_bytes("printer-job", job->bytes.data(), job->bytes.size());
    delete job;
    return 0;
}

}  // namespace

// A new printer job, an unbuffered stream so that every write reaches it.
FILE* dos_printer_open() {
    PrinterJob* job = new PrinterJob;
    cookie_io_functions_t functions = {nullptr, printer_write, nullptr, printer_close};
    FILE* printer = fopencookie(job, "w", functions);
    if (!printer) {
        fprintf(stderr, "sim: cannot open the printer stream\n");
        abort();
    }
    // Unbuffered, so that with the printer off the very write fails.
    setvbuf(printer, nullptr, _IONBF, 0);
    return printer;
}

// Closing the stream records the job.
void dos_printer_close(FILE* printer) {
    fclose(printer);
}

int dos_system(const char* command) {
    sim_record_line(std::string("command ") + command);
    return sim_command_status;
}

int dos_builtin(DosBuiltin command, const char* argument) {
    std::string text = argument ? argument : "";
    switch (command) {
    case DosBuiltin::change_directory:
        sim_record_line("builtin CD " + text);
        return argument ? change_directory(argument) : 3;
    case DosBuiltin::pause:
        sim_record_line("builtin PAUSE");
        // One key press: an extended key is its 00h byte and the scan code.
        if (dos_read_key() == 0)
            dos_read_key();
        return 0;
    case DosBuiltin::echo:
        sim_record_line("builtin ECHO " + text);
        echo_line(text.c_str());
        return 0;
    case DosBuiltin::interactive_shell: sim_record_line("builtin COMMAND"); return sim_command_status;
    }
    return 1;
}

int dos_exec(const char* program_file) {
    sim_record_line(std::string("exec ") + program_file);
    return sim_command_status;
}

bool dos_names_utf8() {
    return sim_utf8_locale;
}

std::vector<std::string>* sim_environment;

// Only what the scene set: the test machine's own environment never
// reaches the program.
const char* dos_environment(const char* name) {
    if (!sim_environment)
        return nullptr;
    size_t length = strlen(name);
    for (const std::string& entry : *sim_environment)
        if (entry.size() > length && entry.compare(0, length, name) == 0 && entry[length] == '=')
            return entry.c_str() + length + 1;
    return nullptr;
}
