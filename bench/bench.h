// The in-process benchmarks' machine: a platform backend that keeps video
// memory, the video mode and the cursor as plain state and answers the
// keyboard, clock, mouse and command services as an idle machine with no
// mouse would, so the product's own code runs at full speed with nothing
// presented and nothing waited for.
#pragma once

#include <cstdint>

#include "platform/common/video_adapter.h"

// The generated document of the benchmarks and its UTF-8 twin (files in
// the temporary directory, removed at the end).
extern char bench_document_path[64];
extern char bench_utf8_document_path[64];
