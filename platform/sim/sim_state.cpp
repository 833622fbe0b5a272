// The globals of the scripted machine (declared, with their meaning, in
// sim_state.h).
#include "platform/sim/sim_state.h"

// Holds the state the scene loader fills and the input calls consume; without an initialiser it
// starts zero, null or false.
FILE* sim_output;
uint16_t sim_equipment_word = 0x20;
// 10:00:00.00, which is 36000000000 units.
int64_t sim_clock_units = 10LL * 60 * 60 * 100 * sim_units_per_hundredth;
int sim_clock_reads;
bool sim_mouse_unseen;
bool sim_press_unseen;
int sim_unseen_waits;
int sim_command_status;
bool sim_printer_on = true;
bool sim_utf8_locale;
std::vector<std::string>* sim_environment;
bool sim_paste_accepted;

std::vector<SimStdinPiece>* sim_stdin;
// Zero is close: without "open" or "repeat" the pipe ends after its pieces.
SimStdinEnd sim_stdin_end;
std::string* sim_stdin_repeat;
size_t sim_stdin_next_piece;
size_t sim_stdin_given_of_piece;
long sim_stdin_given;
bool sim_stdin_closed;

std::vector<SimEvent>* sim_events;
size_t sim_next_event;
long sim_input_calls;
SimObservable sim_quiet_picture;
// Starts false, so the first quiet check cannot match the zeroed picture.
bool sim_quiet_valid;
