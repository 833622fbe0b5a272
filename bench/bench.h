// The in-process benchmarks' machine: a platform backend that keeps video
// memory, the video mode and the cursor as plain state and answers the
// keyboard, clock, mouse and command services as an idle machine with no
// mouse would, so the product's own code runs at full speed with nothing
// presented and nothing waited for.
#pragma once

#include <cstdint>

// Text video memory, for both segments.
extern uint16_t bench_video_cells[2000];
// Current video mode (3 colour, 7 monochrome).
extern uint8_t bench_video_mode;
// BIOS cursor position and shape.
extern uint8_t bench_cursor_row;
extern uint8_t bench_cursor_column;
extern uint8_t bench_cursor_start_line;
extern uint8_t bench_cursor_end_line;
// The generated document of the benchmarks (a file in the temporary
// directory, removed at the end).
extern char bench_document_path[64];
