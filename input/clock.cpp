// The DOS clock reading, the twelve-hour clock text and the keyboard
// protocol shared by every input loop.
#include "input/input.h"
#include "platform/platform.h"

void read_clock() {
    DosTime now = dos_get_time();
    clock_reading = ClockReading{now.hour, now.minute, now.second, now.hundredths};
}

// 0 reads "12", 1-9 a blank and the digit, 10-12 two digits; afternoon hours
// count from 1 again.
void format_clock_text() {
    uint16_t hour = clock_reading.hour;
    if (hour > 12)
        hour -= 12;
    if (hour == 0) {
        clock_text[0] = '1';
        clock_text[1] = '2';
    } else {
        clock_text[0] = hour >= 10 ? static_cast<char>('0' + hour / 10) : ' ';
        clock_text[1] = static_cast<char>('0' + hour % 10);
    }
    clock_text[2] = ':';
    clock_text[3] = static_cast<char>('0' + clock_reading.minute / 10);
    clock_text[4] = static_cast<char>('0' + clock_reading.minute % 10);
    clock_text[5] = 0;
}

bool key_is_waiting() {
    return dos_key_waiting();
}

uint8_t read_key_byte() {
    return dos_read_key();
}

void accept_pasted_text(uint16_t accepted) {
    paste_accepted = accepted;
    dos_accept_pasted_text(accepted != 0);
}
