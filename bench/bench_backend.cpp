// The benchmarks' backend (see bench.h): every service of platform.h that
// the product's objects call, without a terminal. Keys never wait, the
// clock stands at noon, there is no mouse and no command interpreter.
#include <cstdlib>

#include "bench/bench.h"
#include "platform/common/backend.h"
#include "platform/platform.h"

uint16_t bench_video_cells[2000];
uint8_t bench_video_mode = 3;
uint8_t bench_cursor_row;
uint8_t bench_cursor_column;
uint8_t bench_cursor_start_line = 6;
uint8_t bench_cursor_end_line = 7;
char bench_document_path[64];

void dos_exit(int status) {
    exit(status);
}

uint16_t* bios_video_memory(uint16_t) {
    return bench_video_cells;
}

// The colour adapter.
uint16_t bios_equipment_word() {
    return 0x0020;
}

// Clears the screen and homes the cursor, as the BIOS does.
void bios_set_video_mode(uint8_t mode) {
    bench_video_mode = mode;
    for (uint16_t& cell : bench_video_cells)
        cell = 0x0720;
    bench_cursor_row = 0;
    bench_cursor_column = 0;
}

uint8_t bios_get_video_mode() {
    return bench_video_mode;
}

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    bench_cursor_start_line = start_line;
    bench_cursor_end_line = end_line;
}

void bios_set_cursor_position(uint8_t row, uint8_t column) {
    bench_cursor_row = row;
    bench_cursor_column = column;
}

void bios_get_cursor(uint8_t* row, uint8_t* column, uint8_t* start_line, uint8_t* end_line) {
    *row = bench_cursor_row;
    *column = bench_cursor_column;
    *start_line = bench_cursor_start_line;
    *end_line = bench_cursor_end_line;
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

void backend_busy() {}

void backend_stdout_written(const char*, size_t) {}
