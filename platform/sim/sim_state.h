// The state of the scripted machine: its video memory, clock, mouse driver,
// command interpreter and printer, the queue of scene events that stands for
// the user, and the output file where everything observable is recorded.
// Only platform/sim/ includes this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/mouse_driver.h"
#include "platform/common/video_adapter.h"
#include "platform/platform.h"

// One item of the scene's event queue.
enum class SimEventKind { key, move, press, release, idle, clock, snap, end, remove };

struct SimEvent {
    SimEventKind kind;
    int value;            // key byte, column, button bits, ticks left, or hundredths since midnight
    int row;              // move: the text row
    std::string name;     // snap: the snapshot's name; end: how the run ends ("signal term", "break");
                          // remove: the path taken away
    bool pasted = false;  // key: a byte of pasted text
};

// What the program shows and sets up, compared between two polls to tell
// whether it is still busy with the last input.
struct SimObservable {
    uint16_t cells[screen_cells];
    uint8_t mode;
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint8_t cursor_start;
    uint8_t cursor_end;
    int mouse_counter;
    int mouse_x;
    int mouse_y;
    uint16_t screen_mask;
    uint16_t pointer_mask;
};

// Time is kept in ten-thousandths of a hundredth of a second since midnight,
// so one tick (1/18.2 s) is a whole number of units and the hundredths change
// on every tick.
constexpr int64_t sim_units_per_hundredth = 10000;
constexpr int64_t sim_units_per_tick = 54945;
constexpr int64_t sim_units_per_day = 24LL * 60 * 60 * 100 * sim_units_per_hundredth;

// ---- recording --------------------------------------------------------------
extern FILE* sim_output;  // the output file; null outside a scene run (unit tests)

// ---- video ------------------------------------------------------------------
extern uint16_t sim_equipment_word;  // bits 4-5: 2 colour, 3 monochrome

// ---- clock ------------------------------------------------------------------
extern int64_t sim_clock_units;  // time of day, see sim_units_per_tick
extern int sim_clock_reads;      // get-time calls since the last idle wait or busy tick

// ---- mouse driver -----------------------------------------------------------
extern bool sim_mouse_unseen;  // a mouse event applied by a keyboard call, not yet seen by a status call
extern bool sim_press_unseen;  // ... and that event was a press, which holds back further mouse events
extern int sim_unseen_waits;   // idle ticks spent waiting for a status call to see that event

// ---- command interpreter and printer ----------------------------------------
extern int sim_command_status;  // what external commands return
extern bool sim_printer_on;     // scene "printer off" makes every printer write fail

// ---- files and directories --------------------------------------------------
extern bool sim_utf8_locale;  // scene "locale utf-8": names are UTF-8 and the printer sends PC text as UTF-8 (else
                              // "locale c", the default)

// ---- environment ------------------------------------------------------------
extern std::vector<std::string>* sim_environment;  // the scene's "env NAME=value" items, the whole environment

// ---- keyboard ---------------------------------------------------------------
extern bool sim_paste_accepted;  // a text field accepts pasted text; else pasted keys are dropped

// ---- standard input as a document (sim_piped_document.cpp) ------------------
// One piece of what the scene's pipe gives: bytes, after a pause of ticks.
struct SimStdinPiece {
    int pause_ticks;
    std::string bytes;
};
// What the pipe does after its pieces.
enum class SimStdinEnd { close, open, repeat };
extern std::vector<SimStdinPiece>* sim_stdin;  // the pipe's pieces; null: standard input is the terminal
extern SimStdinEnd sim_stdin_end;
extern std::string* sim_stdin_repeat;    // what "repeat" gives without end
extern size_t sim_stdin_next_piece;      // the piece being given
extern size_t sim_stdin_given_of_piece;  // bytes of it given so far
extern long sim_stdin_given;             // bytes given in all
extern bool sim_stdin_closed;            // the pipe ended or the program closed it

// ---- event queue ------------------------------------------------------------
extern std::vector<SimEvent>* sim_events;  // the scene's events, in order
extern size_t sim_next_event;              // index of the head of the queue
extern long sim_input_calls;               // input calls since an event was last consumed
extern SimObservable sim_quiet_picture;    // the machine at the last keyboard poll that found nothing to give
extern bool sim_quiet_valid;               // sim_quiet_picture was taken since the queue last moved

// Puts the machine in its power-on state for the display the scene chose.
void sim_reset_machine(bool monochrome);

// Writes one line "<tag> <hex of bytes>" to the output.
void sim_record_bytes(const char* tag, const char* bytes, size_t length);

// Writes one line of text to the output.
void sim_record_line(const std::string& line);

// Records a snapshot of the whole machine under the header line.
void sim_record_state(const std::string& header);

// Records "final <how>" and ends the process with status 0.
[[noreturn]] void sim_end(const char* how);

// Sets the DOS clock to a time of day in hundredths of a second.
void sim_set_clock(int64_t hundredths);

// One clock tick passes while the program waits.
void sim_idle_tick();

// Applies a mouse event (move, press or release) to the driver.
void sim_apply_mouse_event(const SimEvent& event);

// Counts an input call; ends the run as stalled when too many came without
// consuming an event.
void sim_count_input_call();

// Removes the head of the queue.
void sim_pop_event();

// Reads the scene file: machine setup into the globals, events into the
// queue, the program's name and arguments. False with a message on error.
bool sim_load_scene(const char* path, std::string* program, std::vector<std::string>* args, std::string* error);
