// The PC keyboard's codes as the DOS console input returns them: a plain
// key is one byte; an extended key is 00h followed by its scan code. Every
// key table of the programs and every test names its keys from here.
//
// Key tables that look up plain and extended codes alike (the utility
// editions' viewers, the highlight menus) make the plain character with a
// scan code's value act as that key: "H" (48h) is Up, "I" (49h) PgUp.
#pragma once

#include <cstdint>

// ---- plain keys --------------------------------------------------------------------

constexpr uint8_t key_extended = 0x00;  // the first byte of an extended key
constexpr uint8_t key_backspace = 0x08;
constexpr uint8_t key_tab = 0x09;
constexpr uint8_t key_enter = 0x0D;
constexpr uint8_t key_escape = 0x1B;
constexpr uint8_t key_blank = 0x20;

// ---- scan codes of extended keys -------------------------------------------------

constexpr uint8_t scan_shift_tab = 0x0F;
constexpr uint8_t scan_alt_a = 0x1E;
constexpr uint8_t scan_alt_f = 0x21;
constexpr uint8_t scan_alt_h = 0x23;
constexpr uint8_t scan_f1 = 0x3B;
constexpr uint8_t scan_f2 = 0x3C;
constexpr uint8_t scan_f3 = 0x3D;
constexpr uint8_t scan_f4 = 0x3E;
constexpr uint8_t scan_f5 = 0x3F;
constexpr uint8_t scan_f6 = 0x40;
constexpr uint8_t scan_f7 = 0x41;
constexpr uint8_t scan_f8 = 0x42;
constexpr uint8_t scan_f9 = 0x43;
constexpr uint8_t scan_f10 = 0x44;
constexpr uint8_t scan_home = 0x47;
constexpr uint8_t scan_up = 0x48;
constexpr uint8_t scan_page_up = 0x49;
constexpr uint8_t scan_left = 0x4B;
constexpr uint8_t scan_right = 0x4D;
constexpr uint8_t scan_end = 0x4F;
constexpr uint8_t scan_down = 0x50;
constexpr uint8_t scan_page_down = 0x51;
constexpr uint8_t scan_insert = 0x52;
constexpr uint8_t scan_delete = 0x53;
constexpr uint8_t scan_ctrl_f9 = 0x66;
constexpr uint8_t scan_ctrl_left = 0x73;
constexpr uint8_t scan_ctrl_right = 0x74;
constexpr uint8_t scan_ctrl_end = 0x75;
constexpr uint8_t scan_ctrl_page_down = 0x76;
constexpr uint8_t scan_ctrl_home = 0x77;
constexpr uint8_t scan_ctrl_page_up = 0x84;
constexpr uint8_t scan_f11 = 0x85;
constexpr uint8_t scan_f12 = 0x86;
