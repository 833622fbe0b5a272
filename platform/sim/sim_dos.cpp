// The scripted machine's command interpreter and printer. Every command is
// recorded; "CD" really changes the directory, "PAUSE" takes one key press
// from the scene, "ECHO" writes its text to standard output, and everything
// else only returns the scene's command status. Each printout is recorded as
// one printer job when its stream is closed.
#include <cstdlib>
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

// Records the command, then does what DOS's interpreter would.
int dos_system(const char* command) {
    sim_record_line(std::string("command ") + command);
    const char* argument = nullptr;
    switch (classify_command(command, &argument)) {
    case CommandKind::change_directory: return change_directory(argument);
    case CommandKind::pause:
        // One key press: an extended key is its 00h byte and the scan code.
        if (dos_read_key() == 0)
            dos_read_key();
        return 0;
    case CommandKind::echo: {
        std::string line = std::string(argument) + "\r\n";
        backend_stdout_written(line.data(), line.size());
        return 0;
    }
    case CommandKind::interactive_shell:
    case CommandKind::external: break;
    }
    return sim_command_status;
}
