// The control sequences the terminal backend writes, named once for the
// presenter and the terminal device code: ECMA-48 and the private modes of
// the xterm family, which every terminal it runs on understands. Fixed
// sequences are strings; those that carry numbers are printf formats (rows
// and columns 1-based, as terminals count them).
#pragma once

// ---- Modes of full-screen mode ----------------------------------------------

// To the alternate screen, the cursor saved first; back to the normal screen
// with the cursor restored.
constexpr char seq_alternate_screen_on[] = "\x1b[?1049h";
constexpr char seq_alternate_screen_off[] = "\x1b[?1049l";
// To the alternate screen without saving the cursor (after a command, which
// may have left the normal screen).
constexpr char seq_alternate_screen_again[] = "\x1b[?1047h";
constexpr char seq_cursor_show[] = "\x1b[?25h";
constexpr char seq_cursor_hide[] = "\x1b[?25l";
// Full-screen mode's private modes, several to a sequence as the terminals
// of the xterm family, tmux and the Linux console take them: the cursor
// hidden and no autowrap (the last cell of a row can be written without a
// scroll); mouse reports (press and release, motion with a button for a
// terminal that has no report of every motion, every motion, SGR
// coordinates) and bracketed paste, or bracketed paste alone.
constexpr char seq_cursor_hide_autowrap_off[] = "\x1b[?25;7l";
constexpr char seq_mouse_paste_on[] = "\x1b[?1000;1002;1003;1006;2004h";
constexpr char seq_paste_mode_on[] = "\x1b[?2004h";
// What full-screen mode turned on, off in reverse order (mouse reports,
// bracketed paste), attributes reset and autowrap on. The cursor and the
// screen are given back by their own sequences.
constexpr char seq_modes_off[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?2004l\x1b[0m\x1b[?7h";

// ---- Drawing ----------------------------------------------------------------

constexpr char seq_home[] = "\x1b[H";
constexpr char fmt_row[] = "\x1b[%dH";              // column 1 of a row
constexpr char fmt_position[] = "\x1b[%d;%dH";      // row, column
constexpr char fmt_column[] = "\x1b[%dG";           // a column of the cursor's row
constexpr char fmt_forward[] = "\x1b[%dC";          // n columns right on the cursor's row
constexpr char seq_clear_screen[] = "\x1b[2J";      // in the current background
constexpr char seq_erase_to_line_end[] = "\x1b[K";  // in the current background
constexpr char fmt_repeat[] = "\x1b[%db";           // the last character again, n times
constexpr char seq_attributes_reset[] = "\x1b[0m";  // the terminal's own colours, no style
constexpr char seq_attributes_reverse[] = "\x1b[0;7m";

// The scroll region: rows 1 to n, and back to the whole terminal. Setting
// either homes the cursor.
constexpr char fmt_scroll_region[] = "\x1b[1;%dr";
constexpr char seq_scroll_region_reset[] = "\x1b[r";
// The region's contents up (new blank rows at its bottom) or down, by one
// row or by n.
constexpr char seq_scroll_up[] = "\x1b[S";
constexpr char seq_scroll_down[] = "\x1b[T";
constexpr char fmt_scroll_up[] = "\x1b[%dS";
constexpr char fmt_scroll_down[] = "\x1b[%dT";
// Up one row at the top margin the region scrolls down (reverse index).
constexpr char seq_reverse_index[] = "\x1bM";

// ---- Select graphic rendition -----------------------------------------------
// An SGR is seq_csi, numbers joined by ';', and 'm'.

constexpr char seq_csi[] = "\x1b[";
constexpr int sgr_reset = 0;
constexpr int sgr_bold = 1;
constexpr int sgr_underline = 4;
constexpr int sgr_blink = 5;
constexpr int sgr_reverse = 7;
// Added to a terminal colour number 0-7.
constexpr int sgr_foreground = 30;
constexpr int sgr_bright_foreground = 90;
constexpr int sgr_background = 40;
