// The scripted machine's core: the recording of what the program shows,
// the clock, and the event queue behind the keyboard services (the
// machine's state is sim_state.cpp's).
//
// The queue is consumed only when the program asks for input. Clock settings
// and removals at the head pass at once (a removal at a keyboard call); an
// idle event is spent one tick per waiting call; a key waits at the head
// until it is read (a pasted one is dropped there unless a text field
// accepts pasted text); an end (a signal or a break) is taken by the next
// keyboard call, which calls the program's break handler and ends the run
// ("signal term", "break"). Mouse events are applied by the mouse status
// call, one per call, or by a keyboard call when no press applied earlier
// is still unseen by a status call, so that every press is seen before its
// release.
//
// A snapshot, and the end of the scene, wait for the program to go quiet:
// a keyboard poll that finds nothing to give, with the machine unchanged
// since the previous such poll, means the program has done all it will do
// with the input so far and now only waits. A read that must block is quiet
// at once.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/common/backend.h"
#include "platform/common/dos_break.h"
#include "platform/common/dos_clock.h"
#include "platform/common/exit_report.h"
#include "platform/sim/sim_state.h"

namespace {

// Input calls without consuming an event before the run counts as stalled.
constexpr long stall_limit = 2000000;

// Idle ticks a keyboard call waits for a status call to see a press.
constexpr int unseen_press_patience = 18;

// Get-time calls in a row without an idle wait that make one tick pass.
constexpr int reads_per_busy_tick = 16;

// What the head of the queue gives a keyboard call: a key to read, nothing
// for now (the call may be repeated), or nothing ever again.
enum class KeyboardHead { key, nothing, empty };

// Whether every scene event has been consumed.
bool queue_empty() {
    return !sim_events || sim_next_event >= sim_events->size();
}

// The next event to consume.
SimEvent& queue_head() {
    return (*sim_events)[sim_next_event];
}

// The time of day as the DOS clock gives it.
DosTime current_time() {
    return dos_time_of_day(sim_clock_units / sim_units_per_hundredth);
}

// One tick of the DOS clock, wrapping at midnight.
void advance_clock() {
    sim_clock_units = (sim_clock_units + sim_units_per_tick) % sim_units_per_day;
}

// Whether the machine is as the previous quiet check left it, with no event
// consumed in between; remembers it for the next check.
bool machine_quiet() {
    SimObservable& last = sim_quiet_picture;
    bool same = sim_quiet_valid && memcmp(last.cells, video_adapter.cells, sizeof last.cells) == 0 &&
                last.mode == video_adapter.mode && last.cursor_row == video_adapter.cursor_row &&
                last.cursor_column == video_adapter.cursor_column &&
                last.cursor_start == video_adapter.cursor_start_line &&
                last.cursor_end == video_adapter.cursor_end_line && last.mouse_counter == mouse_driver.counter &&
                last.mouse_x == mouse_driver.x && last.mouse_y == mouse_driver.y &&
                last.screen_mask == mouse_driver.screen_mask && last.pointer_mask == mouse_driver.pointer_mask;
    memcpy(last.cells, video_adapter.cells, sizeof last.cells);
    last.mode = video_adapter.mode;
    last.cursor_row = video_adapter.cursor_row;
    last.cursor_column = video_adapter.cursor_column;
    last.cursor_start = video_adapter.cursor_start_line;
    last.cursor_end = video_adapter.cursor_end_line;
    last.mouse_counter = mouse_driver.counter;
    last.mouse_x = mouse_driver.x;
    last.mouse_y = mouse_driver.y;
    last.screen_mask = mouse_driver.screen_mask;
    last.pointer_mask = mouse_driver.pointer_mask;
    sim_quiet_valid = true;
    return same;
}

// Lets one tick of an idle event pass while the program waits; an idle
// event with no ticks left is only taken from the queue (false).
bool spend_idle_tick(SimEvent& event) {
    if (event.value <= 0) {
        sim_pop_event();
        return false;
    }
    sim_idle_tick();
    event.value--;
    sim_input_calls = 0;
    if (event.value == 0)
        sim_pop_event();
    return true;
}

// Applies a mouse event for a keyboard call. While the pointer is shown the
// program polls the driver, so the change is kept as unseen until it does.
void apply_outside_status(const SimEvent& event) {
    sim_apply_mouse_event(event);
    sim_unseen_waits = 0;
    sim_press_unseen = false;
    if (mouse_driver_pointer_visible()) {
        sim_mouse_unseen = true;
        sim_press_unseen = event.kind == SimEventKind::press;
    }
}

// Handles the head of the queue for a keyboard call. 'reading' means the
// call blocks until a key comes (console input), so it is quiet at once.
KeyboardHead keyboard_head(bool reading) {
    for (;;) {
        if (queue_empty())
            return reading || machine_quiet() ? KeyboardHead::empty : KeyboardHead::nothing;
        SimEvent& event = queue_head();
        switch (event.kind) {
        case SimEventKind::snap:
            if (!reading && !machine_quiet())
                return KeyboardHead::nothing;
            sim_record_state("snap " + event.name);
            sim_pop_event();
            continue;
        case SimEventKind::clock:
            sim_set_clock(event.value);
            sim_pop_event();
            continue;
        case SimEventKind::remove: {
            // Another program takes the path away, relative to the
            // program's current directory at this moment.
            std::error_code ignored;
            std::filesystem::remove_all(event.name, ignored);
            sim_pop_event();
            continue;
        }
        case SimEventKind::end: {
            // As the terminal's end by a break: the program's handler, then the end.
            std::string how = event.name;
            sim_pop_event();
            call_break_handler();
            sim_end(how.c_str());
        }
        case SimEventKind::key:
            // Pasted text that no field accepts is no key press.
            if (event.pasted && !sim_paste_accepted) {
                sim_pop_event();
                continue;
            }
            return KeyboardHead::key;
        case SimEventKind::idle:
            if (!spend_idle_tick(event))
                continue;
            return KeyboardHead::nothing;
        case SimEventKind::move:
        case SimEventKind::press:
        case SimEventKind::release:
            if (sim_press_unseen && sim_unseen_waits < unseen_press_patience) {
                sim_idle_tick();
                sim_unseen_waits++;
                return KeyboardHead::nothing;
            }
            apply_outside_status(event);
            sim_pop_event();
            continue;
        }
    }
}

// Hex digits of a 16-bit word.
void put_hex_word(char* out, uint16_t word) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; i++)
        out[i] = digits[(word >> (12 - 4 * i)) & 0xF];
}

}  // namespace

void sim_reset_machine(bool monochrome) {
    sim_equipment_word = monochrome ? 0x30 : 0x20;
    video_adapter_reset(monochrome ? 7 : 3);
}

void sim_record_bytes(const char* tag, const char* bytes, size_t length) {
    if (!sim_output)
        return;
    fprintf(sim_output, "%s ", tag);
    for (size_t i = 0; i < length; i++)
        fprintf(sim_output, "%02X", static_cast<unsigned char>(bytes[i]));
    fputc('\n', sim_output);
    fflush(sim_output);
}

void sim_record_line(const std::string& line) {
    if (!sim_output)
        return;
    fprintf(sim_output, "%s\n", line.c_str());
    fflush(sim_output);
}

void sim_record_state(const std::string& header) {
    if (!sim_output)
        return;
    DosTime time = current_time();
    fprintf(sim_output, "%s\n", header.c_str());
    fprintf(sim_output, "mode %d equipment %04X\n", video_adapter.mode, sim_equipment_word);
    fprintf(sim_output, "cursor %d %d %d %d\n", video_adapter.cursor_column, video_adapter.cursor_row,
            video_adapter.cursor_start_line, video_adapter.cursor_end_line);
    fprintf(sim_output, "pointer %d %d %d %04X %04X\n", mouse_driver_pointer_visible() ? 1 : 0, mouse_driver.x / 8,
            mouse_driver.y / 8, mouse_driver.screen_mask, mouse_driver.pointer_mask);
    fprintf(sim_output, "clock %02d:%02d:%02d.%02d\n", time.hour, time.minute, time.second, time.hundredths);
    fprintf(sim_output, "cells\n");
    char row_text[screen_columns * 4 + 2];
    for (int row = 0; row < screen_rows; row++) {
        for (int column = 0; column < screen_columns; column++)
            put_hex_word(row_text + column * 4, video_adapter.cells[row * screen_columns + column]);
        row_text[screen_columns * 4] = '\n';
        row_text[screen_columns * 4 + 1] = 0;
        fputs(row_text, sim_output);
    }
    fprintf(sim_output, "end\n");
    fflush(sim_output);
}

void sim_end(const char* how) {
    if (!sim_output) {
        // Unit tests link the sim without running a scene: ending the test
        // process quietly would hide the fault.
        fprintf(stderr, "sim: the program ended (%s) outside a scene run\n", how);
        abort();
    }
    fflush(nullptr);
    sim_record_state(std::string("final ") + how);
    fclose(sim_output);
    _exit(0);
}

void sim_set_clock(int64_t hundredths) {
    sim_clock_units = hundredths * sim_units_per_hundredth;
}

void sim_idle_tick() {
    advance_clock();
    sim_clock_reads = 0;
}

void sim_count_input_call() {
    if (++sim_input_calls > stall_limit)
        sim_end("stalled");
}

void sim_pop_event() {
    sim_next_event++;
    sim_input_calls = 0;
    sim_quiet_valid = false;
}

// The program ended: the lines kept for standard error are written there,
// and the final state is recorded as "exit <status>".
void dos_exit(int status) {
    write_exit_reports();
    sim_end(("exit " + std::to_string(status)).c_str());
}

// A poll: true with a key at the head; the run ends here once the queue is
// empty and the program has gone quiet.
bool dos_key_waiting() {
    sim_count_input_call();
    KeyboardHead head = keyboard_head(false);
    if (head == KeyboardHead::empty)
        sim_end("waiting");
    return head == KeyboardHead::key;
}

// Blocks until a key: spends idle events on the way; with no key left the
// program waits for ever, and the run ends.
uint8_t dos_read_key() {
    sim_count_input_call();
    for (;;) {
        KeyboardHead head = keyboard_head(true);
        if (head == KeyboardHead::empty)
            sim_end("waiting");
        if (head == KeyboardHead::key) {
            uint8_t byte = static_cast<uint8_t>(queue_head().value);
            sim_pop_event();
            return byte;
        }
    }
}

void dos_accept_pasted_text(bool accepted) {
    sim_paste_accepted = accepted;
}

// The clock moves one tick on every 16th reading in a row, so a program that
// waits on the clock alone sees it move.
DosTime dos_get_time() {
    if (++sim_clock_reads >= reads_per_busy_tick)
        sim_idle_tick();
    return current_time();
}

// Button bits and pixel position, after applying at most one mouse event.
void int33_get_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    sim_count_input_call();
    // A change applied by a keyboard call is delivered first. Otherwise one
    // mouse event per call; an idle event is spent here too, so that time
    // passes for a program that polls only the mouse (a held button). A
    // snapshot holds back what follows it until a keyboard poll takes it.
    while (!sim_mouse_unseen && !queue_empty()) {
        SimEvent& event = queue_head();
        if (event.kind == SimEventKind::clock) {
            sim_set_clock(event.value);
            sim_pop_event();
            continue;
        }
        if (event.kind == SimEventKind::idle) {
            if (!spend_idle_tick(event))
                continue;
        } else if (event.kind == SimEventKind::move || event.kind == SimEventKind::press ||
                   event.kind == SimEventKind::release) {
            sim_apply_mouse_event(event);
            sim_pop_event();
        }
        break;
    }
    // A change delivered now is the program's to act on: the machine is not
    // quiet until a later check finds it unchanged.
    if (sim_mouse_unseen)
        sim_quiet_valid = false;
    sim_mouse_unseen = false;
    sim_press_unseen = false;
    sim_unseen_waits = 0;
    *buttons = mouse_driver.buttons;
    *x = static_cast<uint16_t>(mouse_driver.x);
    *y = static_cast<uint16_t>(mouse_driver.y);
}

// Nothing is presented while the program is busy: snapshots show video memory.
void backend_busy(int) {}

// Standard output is recorded as it is written.
void backend_stdout_written(const char* text, size_t length) {
    sim_record_bytes("stdout", text, length);
}
