// The full reader's state: the video mode kept from start, the stored
// lines and their flags, the rows under the mouse menu strip and the colour
// scheme as the preferences file gave it.
#include "programs/lexivant/lexivant.h"

uint16_t start_video_mode;
char* line_table[max_lines];
char* store_blocks;
size_t store_block_used;
uint16_t colouring_off;
uint16_t first_page_done;
uint16_t menu_rows_save[160];
ColourScheme colours_as_read;
uint16_t colour_dialog_used;
uint16_t lines_left_out;
uint16_t wrapped_lines[max_lines / 16];
