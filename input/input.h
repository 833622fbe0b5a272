// Mouse and keyboard input: the mouse driver calls, click detection, the
// idle wait with its clock text and screen saver, and the keyboard
// protocol all programs share.
//
// Keys are read a byte at a time without echo; a 0 byte means an extended
// key whose scan code is the next byte. Pixel positions are 8 per text cell.
#pragma once

#include <cstdint>

// ---- mouse state ----------------------------------------------------------------

struct MouseStatus {
    uint16_t row;      // text row of the pointer
    uint16_t column;   // text column of the pointer
    uint16_t buttons;  // 1 left, 2 right
};

extern uint16_t mouse_present;      // 1 once a driver answered the reset
extern uint16_t pointer_shown;      // 1 while the pointer is shown
extern uint16_t button_state;       // 0 none held, 1 left held, 2 right held
extern uint16_t left_click;         // set by the poll that saw a left press
extern uint16_t right_click;        // set by the poll that saw a right press
extern uint16_t click_col;          // column of the last click (0-79)
extern uint16_t click_row;          // row of the last click (0-24)
extern uint16_t pointer_row;        // pointer row at the last poll
extern uint16_t pointer_col;        // pointer column at the last poll
extern uint16_t pointer_shape_set;  // 1 while a zone character is the pointer
extern uint16_t modal_open;         // 1 while a feature keeps menu and saver away
extern uint16_t pointer_buttons;    // the driver's button bits at the last poll that read them

// ---- mouse menu state -----------------------------------------------------------
// Every program's mouse menu opens on hover inside mouse_poll; the viewers
// and the features clear and set these around what they show.

extern uint16_t mouse_menu_shown;  // 1 while the mouse menu is on the screen
extern uint16_t mouse_menu_armed;  // 1 while the mouse menu may open

// ---- clock and idle state -------------------------------------------------------

struct ClockReading {
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t hundredths;
};

extern ClockReading clock_reading;  // as the last read_clock left it
extern char clock_text[6];          // "hh:mm" on a twelve-hour dial
extern uint16_t refresh_clock;      // 1: next wait_event rebuilds clock_text and returns
extern uint16_t key_waiting;        // set by wait_event when a key waits
extern uint16_t idle_minutes;       // minute changes since the last event
extern uint16_t repeat_throttle;    // set once a click lands in columns 77-79
extern uint16_t paste_accepted;     // 1 while a text field takes pasted text as typed keys

// ---- mouse driver ---------------------------------------------------------------

// Detects and resets the driver; with one, centres the pointer, shows it and
// gives it the whole screen.
void mouse_init();
void mouse_hide();
void mouse_show();
// Moves the pointer to the 1-based column and row and records them as
// click_col and click_row.
void mouse_set_position(uint16_t column, uint16_t row);
// Limits the pointer to text columns left..right-1 and rows top..bottom-1.
void mouse_set_range(uint16_t left, uint16_t right, uint16_t top, uint16_t bottom);
MouseStatus mouse_status();
// Character 0 is the default pointer (the cell in inverted colours); any
// other character is shown as the pointer in 0Fh.
void mouse_set_pointer_char(uint16_t character);

// Runs 'draw' with the pointer hidden and shows the pointer again afterwards
// if it was shown before: every multi-cell write that must leave the
// pointer as it found it goes through here.
template <typename Draw>
void with_pointer_hidden(Draw draw) {
    uint16_t was_shown = pointer_shown;
    mouse_hide();
    draw();
    if (was_shown)
        mouse_show();
}

// ---- clock, keyboard, idle ----------------------------------------------------

void read_clock();
// Builds clock_text from the last clock reading.
void format_clock_text();
// Whether a key byte is waiting (does not take it).
bool key_is_waiting();
// The next key byte; waits for one.
uint8_t read_key_byte();
// Sets paste_accepted: 1 while a text field is open, so that pasted text
// comes as typed keys; 0 everywhere else, where pasted text is dropped
// unread and is never a command. A screen that reads its own keys while
// a field is open (help, the screen saver) sets 0 and then the value it
// found back.
void accept_pasted_text(uint16_t accepted);

// How a program's screen saver looks and moves: three copies of its text
// trail across a black screen, the newest moving 2 columns and 1 row at
// every third change of the clock's hundredths, turning back at the top
// and bottom rows and when the newest copy's column passes right_turn (on
// the way right) or reaches 0 (on the way left).
struct SaverLook {
    const char* text;
    uint16_t newest_attribute;
    uint16_t middle_attribute;
    uint16_t oldest_attribute;
    uint16_t right_turn;
};

// Runs the saver with that look until a key is pressed; the key is read
// and discarded, the screen restored and the pointer shown.
void run_screen_saver(const SaverLook& look);

// ---- the steps of the mouse poll and the idle wait --------------------------------

// The first steps of a mouse poll: the click flags cleared, the driver's
// status read (while a pointer is shown), and a click noted with its
// position when a single button went down after none was down (the right
// button counts only when 'right_button' is set). Returns the pointer's row
// at the previous poll.
uint16_t poll_buttons(uint16_t right_button);
// poll_buttons' 'right_button'.
constexpr uint16_t left_button_clicks = 0;    // the left button alone clicks
constexpr uint16_t either_button_clicks = 1;  // the right button clicks too

// The pointer's character over the zones of a viewer without line arrows:
// the scroll bar (row 24, columns 63-79) and the right edge (columns 78-79:
// up on rows 2-12, down on rows 13-22, an asterisk on rows 0, 1 and 23);
// 0 elsewhere.
uint16_t edge_zone_character(uint16_t column, uint16_t row);

// The zone pointer step of a mouse poll: over a zone the pointer becomes
// the zone's character (zone_character gives it, 0 outside the zones), and
// the default pointer again once it leaves them; moving along the right
// edge to another row picks that row's character at the next poll.
void update_zone_pointer(uint16_t (*zone_character)(uint16_t column, uint16_t row), uint16_t previous_row);

// What an idle wait does besides waiting for an event.
constexpr uint16_t idle_waits_only = 0;        // nothing: it only waits
constexpr uint16_t idle_starts_saver = 1;      // the screen saver after more than five idle minutes
constexpr uint16_t idle_throttles_repeat = 2;  // a press held on the right edge at most once per tick

// The idle wait: polls the clock, the mouse (mouse_poll) and the keyboard
// until a key is waiting, a click was seen, or once when refresh_clock is
// set; keeps clock_text current; idle_minutes counts minute changes without
// an event.
void idle_wait(uint16_t rules);

// The program's screen saver (run_screen_saver with its own look).
// Variant: each program links its own.
void screen_saver();

// One poll of the mouse: click detection, zone pointers, mouse menu hover.
// Variant: each program links its own.
void mouse_poll();

// Waits until a key is waiting or a button has just gone down (or once, when
// refresh_clock is set); keeps the clock text current and, where the
// program has one, starts the screen saver after more than five idle
// minutes. Does not read the key.
// Variant: each program links its own.
void wait_event();
