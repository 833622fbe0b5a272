// The scripted machine's standard input as a document: the scene's
// "stdin" items make it a pipe. "stdin HH HH ..." gives bytes (in hex),
// "stdin after N" makes the pipe give nothing for N ticks before what
// follows, and the last of "stdin open" (the writer never writes again nor
// closes) or "stdin repeat HH ..." (the bytes again and again without end,
// as yes writes) says what comes after the rest; without either the writer
// closes the pipe. While the pipe gives nothing, time passes a tick per
// wait and the scene goes on: snapshots are taken (the program waits), an
// end ends the run, and a key Esc (1B) or Ctrl-C (03) ends the reading.
// The program's close of its standard input is recorded as
// "stdin_closed <bytes it was given>".
#include <cstring>
#include <string>

#include "platform/common/backend.h"
#include "platform/common/dos_break.h"
#include "platform/sim/sim_state.h"

namespace {

// Takes the event at *index out of the queue (the head, or one behind keys
// that wait for the program); *index is then the event after it.
void take_event(size_t* index) {
    if (*index == sim_next_event) {
        sim_pop_event();
        *index = sim_next_event;
        return;
    }
    sim_events->erase(sim_events->begin() + static_cast<std::ptrdiff_t>(*index));
    sim_input_calls = 0;
    sim_quiet_valid = false;
}

// One tick of waiting for the pipe, with what the scene does meanwhile;
// true when the user ended the reading. Keys typed meanwhile wait for the
// program, in order, as a terminal's do: an Esc or Ctrl-C among them ends
// the reading and only it is taken (an extended key's scan code is no Esc),
// and the scene's other events behind them go on.
bool wait_one_tick() {
    sim_count_input_call();
    size_t at = sim_next_event;
    while (sim_events && at < sim_events->size() && (*sim_events)[at].kind == SimEventKind::key) {
        const SimEvent& event = (*sim_events)[at];
        if (event.value == 0 && !event.pasted) {
            at += 2;
            continue;
        }
        if (!event.pasted && (event.value == 0x1B || event.value == 0x03)) {
            take_event(&at);
            return true;
        }
        at++;
    }
    while (sim_events && at < sim_events->size()) {
        SimEvent& event = (*sim_events)[at];
        if (event.kind == SimEventKind::snap) {
            sim_record_state("snap " + event.name);
            take_event(&at);
        } else if (event.kind == SimEventKind::clock) {
            sim_set_clock(event.value);
            take_event(&at);
        } else if (event.kind == SimEventKind::end) {
            std::string how = event.name;
            take_event(&at);
            call_break_handler();
            sim_end(how.c_str());
        } else if (event.kind == SimEventKind::idle) {
            if (event.value > 0) {
                sim_idle_tick();
                if (--event.value == 0)
                    take_event(&at);
                return false;
            }
            take_event(&at);
        } else {
            break;
        }
    }
    sim_idle_tick();
    return false;
}

}  // namespace

bool backend_standard_input_is_document() {
    return sim_stdin != nullptr;
}

size_t backend_read_standard_input(unsigned char* buffer, size_t size) {
    while (!sim_stdin_closed && size > 0) {
        if (sim_stdin_next_piece < sim_stdin->size()) {
            SimStdinPiece& piece = (*sim_stdin)[sim_stdin_next_piece];
            if (piece.pause_ticks > 0) {
                piece.pause_ticks--;
                if (wait_one_tick())
                    return 0;
                continue;
            }
            size_t left = piece.bytes.size() - sim_stdin_given_of_piece;
            if (left == 0) {
                sim_stdin_next_piece++;
                sim_stdin_given_of_piece = 0;
                continue;
            }
            size_t count = left < size ? left : size;
            memcpy(buffer, piece.bytes.data() + sim_stdin_given_of_piece, count);
            sim_stdin_given_of_piece += count;
            sim_stdin_given += static_cast<long>(count);
            return count;
        }
        if (sim_stdin_end == SimStdinEnd::repeat && sim_stdin_repeat && !sim_stdin_repeat->empty()) {
            const std::string& text = *sim_stdin_repeat;
            for (size_t i = 0; i < size; i++)
                buffer[i] = static_cast<unsigned char>(text[(static_cast<size_t>(sim_stdin_given) + i) % text.size()]);
            sim_stdin_given += static_cast<long>(size);
            return size;
        }
        if (sim_stdin_end != SimStdinEnd::open)
            return 0;
        if (!sim_events || sim_next_event >= sim_events->size())
            sim_end("waiting");
        if (wait_one_tick())
            return 0;
    }
    return 0;
}

void backend_close_standard_input() {
    if (sim_stdin_closed)
        return;
    sim_stdin_closed = true;
    sim_record_line("stdin_closed " + std::to_string(sim_stdin_given));
}
