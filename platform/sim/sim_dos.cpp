// The scripted machine's command interpreter and printer. What runs is
// recorded, each kind in its own form: "command <text>" for a command given
// to the interpreter as written, "builtin <command>" for one of the
// interpreter's own ("builtin CD name", "builtin PAUSE", "builtin ECHO text",
// "builtin COMMAND") and "exec <file>" for a program file run as itself. CD
// really changes the directory, PAUSE takes one key press from the scene,
// ECHO writes its text to standard output; a command, the interactive shell
// and a program file only return the scene's command status. Each printout
// is recorded as one printer job when its stream is closed; the scene's
// locale decides how PC text leaves, as on the terminal.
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
    bool pc_text;  // the program writes code page 437 (else a document's own bytes)
    bool failed;   // a write was refused: the printer was off line
};

// The UTF-8 form of the glyph of a PC code, appended to the bytes.
void append_glyph(std::string* bytes, uint8_t code) {
    uint32_t c = pc_character_set[code];
    if (c < 0x80) {
        *bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        *bytes += static_cast<char>(0xC0 | (c >> 6));
        *bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *bytes += static_cast<char>(0xE0 | (c >> 12));
        *bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A DOS text stream: each line end reaches the printer as CR LF, and in the
// scene's UTF-8 locale each byte 80h-FFh of PC text as its glyph's UTF-8.
// With the printer off nothing is taken; 0 is the stream's error return,
// which also makes fwrite on the unbuffered stream return short.
ssize_t printer_write(void* cookie, const char* buffer, size_t size) {
    PrinterJob* job = static_cast<PrinterJob*>(cookie);
    if (!sim_printer_on) {
        job->failed = true;
        return 0;
    }
    for (size_t i = 0; i < size; i++) {
        uint8_t byte = static_cast<uint8_t>(buffer[i]);
        if (byte == '\n')
            job->bytes += '\r';
        if (byte >= 0x80 && job->pc_text && sim_utf8_locale)
            append_glyph(&job->bytes, byte);
        else
            job->bytes += static_cast<char>(byte);
    }
    return static_cast<ssize_t>(size);
}

// The end of a printout: one printer job is recorded; the close fails when
// a write did.
int printer_close(void* cookie) {
    PrinterJob* job = static_cast<PrinterJob*>(cookie);
    sim_record_bytes("printer-job", job->bytes.data(), job->bytes.size());
    int result = job->failed ? -1 : 0;
    delete job;
    return result;
}

}  // namespace

// A new printer job, an unbuffered stream so that every write reaches it.
FILE* dos_printer_open(bool pc_text) {
    PrinterJob* job = new PrinterJob{std::string(), pc_text, false};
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

// Closing the stream records the job; 0 when the printer took all of it.
int dos_printer_close(FILE* printer) {
    if (!printer)
        return -1;
    return fclose(printer) == 0 ? 0 : -1;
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
