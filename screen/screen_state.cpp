// The globals of the screen layer (declared, with their meaning, in
// screen.h): the colour scheme and its colours by name, video memory as the
// programs store into it, the adapter kind and the one saved screen.
#include "screen/screen.h"

ColourScheme colour_scheme = default_colour_scheme;
uint16_t& text_body_colour = colour_scheme.text_body_colour;
uint16_t& frame_colour = colour_scheme.frame_colour;
uint16_t& highlight_colour = colour_scheme.highlight_colour;
uint16_t& shadow_colour = colour_scheme.shadow_colour;
uint16_t& lowlight_colour = colour_scheme.lowlight_colour;
uint16_t* video_base;
uint16_t is_monochrome;
uint16_t screen_save_buffer[2000];
