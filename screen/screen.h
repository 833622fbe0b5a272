// The text-mode screen layer: video memory and mode, the BIOS cursor, the
// drawing primitives every other subsystem uses, the one saved screen and
// the colour scheme.
//
// Coordinates are (column, row) or (first column, end column, row) with the
// end column exclusive; rows 0-24, columns 0-79. Nothing is clipped: callers
// stay inside the screen.
#pragma once

#include <cstdint>

// ---- state -------------------------------------------------------------------

// The five attributes the user can change; each in the low byte of a word.
struct ColourScheme {
    uint16_t text_body_colour;  // page text, box interiors, the cleared screen
    uint16_t frame_colour;      // box frames and titles, status line texts
    uint16_t highlight_colour;  // title lines, selected entries
    uint16_t shadow_colour;     // box shadows, the mark over found text
    uint16_t lowlight_colour;   // edited and stored, not used on the screens
};

// The scheme a run starts with, and the frame colour the monochrome adapter
// sets in its place.
constexpr ColourScheme default_colour_scheme = {0x70, 0x1F, 0x30, 0x08, 0x18};
constexpr uint16_t mono_frame_colour = 0x0A;

extern ColourScheme colour_scheme;         // the scheme in force
extern uint16_t* video_base;               // text video memory in use
extern uint16_t is_monochrome;             // 1 on the monochrome adapter
extern uint16_t screen_save_buffer[2000];  // the one saved screen

// The scheme's fields by their own names, as every drawing routine uses them.
extern uint16_t& text_body_colour;
extern uint16_t& frame_colour;
extern uint16_t& highlight_colour;
extern uint16_t& shadow_colour;
extern uint16_t& lowlight_colour;

// ---- video mode and cursor -----------------------------------------------------

// Chooses colour or monochrome video memory by the equipment word and sets
// text mode 3 or 7 (which clears the screen); monochrome forces the frame
// colour to 0Ah.
void detect_video();

// The current video mode.
uint16_t read_video_mode();

// Sets the mode; a mode that does not read back is fatal.
void set_video_mode(uint16_t mode);

void hide_cursor();
// Shows the cursor as scan lines 12-13 and puts it on row 23, column 23.
void show_cursor();
void set_cursor(uint16_t column, uint16_t row);

// ---- drawing primitives -------------------------------------------------------

// Writes 'text' into row cells first..end-1. A control character (01h-1Fh)
// in the text is cut: a NUL is stored into the caller's text there. The cell
// just past the text holds 00h; later cells get 'fill' (00h when fill is 0).
// Nothing is written when end is not greater than first.
void put_text(uint16_t first, uint16_t end, uint16_t row, char* text, uint16_t attribute, uint16_t fill);

// put_text of a text that must stay whole (a constant, a stored line): the
// cells are written from a copy, at most 128 characters of it.
void put_copy(uint16_t first, uint16_t end, uint16_t row, const char* text, uint16_t attribute, uint16_t fill);

// put_text of PC codes in which a control code (01h-1Fh) is one more
// character, shown as its glyph, never a cut: the codes of a name
// (shown_name) or a message that holds one.
void put_codes(uint16_t first, uint16_t end, uint16_t row, const char* codes, uint16_t attribute, uint16_t fill);

// Writes a name of a file or directory, as the file system has it, in the
// codes that show it (shown_name) by put_codes: in a UTF-8 locale a UTF-8
// name in the PC character set, every control byte as the PC's glyph of
// its code, so that no two names that differ there look alike.
void put_name(uint16_t first, uint16_t end, uint16_t row, const char* name, uint16_t attribute, uint16_t fill);

// Writes one cell; leaves the mouse pointer alone.
void put_char(uint16_t column, uint16_t row, uint16_t character, uint16_t attribute);

// Sets the attribute of 'count' cells of the row from the column on,
// keeping their characters; leaves the mouse pointer alone.
void recolour_cells(uint16_t column, uint16_t count, uint16_t row, uint16_t attribute);

// Writes blanks with the attribute into cells first..end-1 (cell = row*80 +
// column); hides the pointer and leaves it hidden.
void fill_cells(uint16_t attribute, uint16_t first, uint16_t end);

// Copies all cells to the save buffer (hides the pointer, leaves it hidden).
void save_screen();
// Copies the save buffer back; callers hide the pointer first.
void restore_screen();

// The framed box every program draws (its draw_box gives the colours and
// the shadow's width): the title on the top edge, the interior rows
// top..top+height-1, columns left..right-1 blank in the interior attribute,
// a right shadow of shadow_width columns (never past column 79) beside the
// interior rows and the bottom edge, and a bottom shadow from column
// left+1 to the right shadow's last column (never on the status line), in
// the shadow attribute laid over the cells' characters. Leaves the pointer
// as it found it.
void draw_framed_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title,
                     uint16_t interior_attribute, uint16_t shadow_attribute, uint16_t shadow_width);

// Recolours 'count' cells of the row from the column on, keeping their
// characters; attribute 0 means the shadow colour.
// Variant: each program links its own.
void paint_attr(uint16_t column, uint16_t count, uint16_t row, uint16_t attribute);

// Draws a framed box with shadow around the interior rows top..top+height-1,
// columns left..right-1; interior attribute 0 means the text body colour.
// Variant: each program links its own.
void draw_box(uint16_t top, uint16_t height, uint16_t left, uint16_t right, const char* title,
              uint16_t interior_attribute);
