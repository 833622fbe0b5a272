// The globals of the reader core that every program shares: the command
// line, the open document and how it is read (its character set, a pipe,
// a Markdown document's headings), the viewer state, the line count, the
// title index, the editions' document index, the shared line buffer and
// the line number texts. Each is declared, with its meaning, in the
// reader's headers: reader.h, charset.h, piped_document.h, markdown.h and
// document_index.h.
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/markdown.h"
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

uint16_t document_charset;
uint16_t document_utf16;
Utf16Text document_utf16_text;

PipedText piped_text;
PipedStart piped_start;
Utf16Text piped_utf16_text;

uint16_t document_markdown;
uint16_t heading_lines[max_lines / 16];

int32_t line_offsets[max_lines];
uint32_t file_size;
