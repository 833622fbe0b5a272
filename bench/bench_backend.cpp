// The benchmarks' backend (see bench.h): every service of platform.h that
// the product's objects call, without a terminal. Keys never wait, the
// clock stands at noon, there is no mouse and no command interpreter.
#include <cstdlib>

#include "bench/bench.h"
#include "platform/common/backend.h"
#include "platform/platform.h"

char bench_document_path[64];
char bench_utf8_document_path[64];

void dos_exit(int status) {
    exit(status);
}

// An empty environment.
const char* dos_environment(const char*) {
    return nullptr;
}

// The colour adapter.
uint16_t bios_equipment_word() {
    return 0x0020;
}

// Clears the screen and homes the cursor, as the BIOS does.
void bios_set_video_mode(uint8_t mode) {
    video_adapter_reset(mode);
}

// No key is ever typed.
bool dos_key_waiting() {
    return false;
}

// Esc, should anything read a key.
uint8_t dos_read_key() {
    return 0x1B;
}

DosTime dos_get_time() {
    return DosTime{12, 0, 0, 0};
}

void int33_get_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    *buttons = 0;
    *x = 0;
    *y = 0;
}

int dos_system(const char*) {
    return -1;
}

int dos_builtin(DosBuiltin, const char*) {
    return -1;
}

void dos_accept_pasted_text(bool) {}

// Names are taken as PC names, as no terminal shows them here.
bool dos_names_utf8() {
    return false;
}

void backend_busy(int) {}

void backend_stdout_written(const char*, size_t) {}

// Standard input is never the document here.
bool backend_standard_input_is_document() {
    return false;
}

size_t backend_read_standard_input(unsigned char*, size_t) {
    return 0;
}

void backend_close_standard_input() {}
