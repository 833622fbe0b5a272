// The PC keys that scene tests press, by the scan code that follows the 00h
// byte of an extended key, named once for every test.
#pragma once

constexpr int key_shift_tab = 0x0F;
constexpr int key_alt_a = 0x1E;
constexpr int key_alt_f = 0x21;
constexpr int key_alt_h = 0x23;
constexpr int key_f1 = 0x3B;
constexpr int key_f2 = 0x3C;
constexpr int key_f6 = 0x40;
constexpr int key_f7 = 0x41;
constexpr int key_f9 = 0x43;
constexpr int key_f10 = 0x44;
constexpr int key_home = 0x47;
constexpr int key_up = 0x48;
constexpr int key_page_up = 0x49;
constexpr int key_left = 0x4B;
constexpr int key_right = 0x4D;
constexpr int key_end = 0x4F;
constexpr int key_down = 0x50;
constexpr int key_page_down = 0x51;
constexpr int key_insert = 0x52;
constexpr int key_delete = 0x53;
constexpr int key_ctrl_end = 0x75;
constexpr int key_ctrl_home = 0x77;
constexpr int key_f11 = 0x85;
