// The 2.2 edition's cutting rule of display lines as a pure step over the
// document's bytes: where a display line ends, which lines are colon
// titles and long lines, and whether the file starts like a DOS program.
// The loader feeds it the file; the tests and the fuzz target feed it
// documents of their own.
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/reader.h"

namespace {

// A DOS program starts "MZ"; bytes above 80h (or no byte at all) count as
// the start of one too.
bool program_byte(int byte, char letter) {
    return byte == letter || byte == cut_end_of_file || byte > 0x80;
}

}  // namespace

// An 81-byte display line whose 81st byte is its own line feed counts as
// long, though nothing of it is cut; the pieces of one physical line count
// once, and a line feed ends the physical line, so the next one is counted
// (and can be a title) on its own. The end of the file counts as a byte of
// the last line.
uint16_t cut_byte(LineCut* cut, int byte) {
    uint16_t result = 0;
    if (!cut->in_long_line && cut->column == 0 && byte == ':')
        result |= cut_title;
    if (cut->line == 0) {
        if (cut->column == 0) {
            cut->first_byte = static_cast<uint8_t>(byte);
            if (program_byte(byte, 'M'))
                cut->exe_suspected = 1;
        } else if (cut->column == 1 && cut->exe_suspected && program_byte(byte, 'Z') &&
                   !(cut->utf8_text && starts_utf8_character(cut->first_byte, byte))) {
            return result | cut_executable;
        }
    }

    cut->column++;
    if (byte != '\n' && byte != cut_end_of_file && cut->column <= 80)
        return result;

    if (cut->column == 81 && !cut->in_long_line)
        result |= cut_long_line;
    cut->in_long_line = cut->column == 81 && byte != '\n' && byte != cut_end_of_file;
    cut->line++;
    cut->column = 0;
    return result | cut_line_end;
}
