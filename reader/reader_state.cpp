// State of the reader core that every program shares: the command line, the
// viewer state, the line count, the title index and the shared line
// buffer; and the line number texts.
#include "reader/piped_document.h"
#include "reader/reader.h"

char* document_name;
FILE* document_file;
uint16_t document_piped;
uint16_t document_streamed;
char* shell_program;
uint16_t shell_program_given;
uint16_t secure_mode;
int16_t line_count;
uint16_t title_index[max_titles];
uint16_t title_count;
char line_buffer[line_buffer_size];
int32_t top_line;
uint16_t repaint_from;
uint16_t quit_requested;
char line_label[10] = "LIN#     ";
char count_text[7] = "      ";

// Callers pass 0-32767; only the five lowest digits are kept.
void format_line_number(int32_t n) {
    for (int i = 4; i >= 0; i--) {
        char digit = static_cast<char>('0' + n % 10);
        line_label[4 + i] = digit;
        count_text[1 + i] = digit;
        n /= 10;
    }
}
