// The globals of the input layer (declared, with their meaning, in
// input.h): the clock reading and its text, the keyboard protocol's flags,
// the mouse state and the mouse menu's flags.
#include "input/input.h"

ClockReading clock_reading;
char clock_text[6] = "00:00";
uint16_t refresh_clock;
uint16_t key_waiting;
uint16_t idle_minutes;
uint16_t repeat_throttle;
uint16_t paste_accepted;

uint16_t mouse_present;
uint16_t pointer_shown;
uint16_t button_state;
uint16_t left_click;
uint16_t right_click;
uint16_t click_col;
uint16_t click_row;
uint16_t pointer_row;
uint16_t pointer_col;
uint16_t pointer_shape_set;
uint16_t modal_open;
uint16_t pointer_buttons;
uint16_t mouse_menu_shown;
uint16_t mouse_menu_armed = 1;
