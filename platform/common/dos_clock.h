// The DOS clock's time of day, alike on every backend; each backend counts
// the hundredths its own way.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The time of day of a count of hundredths of a second since midnight
// (wrapping at 24 hours).
DosTime dos_time_of_day(int64_t hundredths);
