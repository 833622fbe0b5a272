// The DOS clock's time of day from a count of hundredths.
#include "platform/common/dos_clock.h"

DosTime dos_time_of_day(int64_t hundredths) {
    DosTime time;
    time.hour = static_cast<uint8_t>(hundredths / 360000 % 24);
    time.minute = static_cast<uint8_t>(hundredths / 6000 % 60);
    time.second = static_cast<uint8_t>(hundredths / 100 % 60);
    time.hundredths = static_cast<uint8_t>(hundredths % 100);
    return time;
}
