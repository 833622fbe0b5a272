// The 2.2 edition's cutting rule of display lines as a pure step over the
// document's characters: where a display line ends, which lines are colon
// titles and long lines, and whether the file starts like a DOS program.
// In PC text a character is a byte, as the edition was made; in a UTF-8
// document a character is a whole UTF-8 sequence, so that no display line
// ends inside one. The loader feeds it the file; the tests and the fuzz
// target feed it documents of their own.
#include "programs/lexivant-util/lexivant_util.h"
#include "reader/charset.h"
#include "reader/document_index.h"
#include "reader/reader.h"

namespace {

// A DOS program starts "MZ"; bytes above 80h (or no byte at all) count as
// the start of one too.
bool program_byte(int byte, char letter) {
    return byte == letter || byte == cut_end_of_file || byte > 0x80;
}

// Takes the file's byte number cut->bytes_seen (0 or 1) into the test for a
// DOS program's start; true when the file starts like one. Two bytes that
// start a UTF-8 character (a byte-order mark, an accented capital) do not
// count in a document that may be UTF-8.
bool program_start(LineCut* cut, int byte) {
    if (cut->bytes_seen == 0) {
        cut->first_byte = static_cast<uint8_t>(byte);
        if (program_byte(byte, 'M'))
            cut->exe_suspected = 1;
        return false;
    }
    return cut->exe_suspected && program_byte(byte, 'Z') &&
           !(cut->utf8_text && starts_utf8_character(cut->first_byte, byte));
}

// The display line is complete: the next starts a line of its own.
void next_display_line(LineCut* cut) {
    cut->line++;
    cut->column = 0;
    cut->line_bytes = 0;
    cut->blank_bytes = 0;
}

// Whether a wrapping cut must wrap before this character: it would be the
// 80th the line shows (a line end does not count).
bool wraps_before(const LineCut* cut, const CutCharacter& character) {
    return cut->wraps && character.cells > 0 && character.first != '\r' && character.first != '\n' &&
           character.first != cut_end_of_file && cut->column >= picture_columns;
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
    if (cut->line == 0 && cut->column < 2) {
        cut->bytes_seen = cut->column;
        if (program_start(cut, byte))
            return result | cut_executable;
    }

    cut->column++;
    cut->line_bytes++;
    if (byte != '\n' && byte != cut_end_of_file && cut->column <= 80)
        return result;

    if (cut->column == 81 && !cut->in_long_line)
        result |= cut_long_line;
    cut->in_long_line = cut->column == 81 && byte != '\n' && byte != cut_end_of_file;
    next_display_line(cut);
    return result | cut_line_end;
}

// By characters a display line is complete when the next character that
// takes a cell would be its 82nd, or would pass the bytes a display line
// may hold; it goes on in the next display line, a piece of the same
// physical line (never a title), and the cut line is a long one. Marks
// after the 81st character stay with it.
uint16_t cut_character_in_full(LineCut* cut, const CutCharacter& character) {
    if (!cut->by_characters && !cut->wraps)
        return cut_byte(cut, character.first);
    uint16_t result = 0;
    bool end_of_file = character.first == cut_end_of_file;
    for (uint16_t i = 0; cut->bytes_seen < 2 && (i < character.length || end_of_file); i++) {
        if (program_start(cut, end_of_file ? cut_end_of_file : character.bytes[i]))
            return cut_executable;
        cut->bytes_seen++;
        if (end_of_file)
            break;
    }

    if (wraps_before(cut, character) && cut->blank_bytes > 0) {
        cut->wrap_bytes = cut->blank_bytes;
        cut->in_long_line = 1;
        next_display_line(cut);
        return cut_wrap_at_blank;
    }
    bool full = character.cells > 0 && cut->column >= max_display_line;
    bool too_many_bytes = cut->line_bytes + character.length > max_display_bytes;
    bool wrapped = wraps_before(cut, character);
    if (!end_of_file && cut->line_bytes > 0 && (full || too_many_bytes || wrapped)) {
        if (!cut->in_long_line && !wrapped)
            result |= cut_long_line;
        cut->in_long_line = 1;
        next_display_line(cut);
        result |= cut_line_end_before;
    }
    if (!cut->in_long_line && cut->column == 0 && character.first == ':')
        result |= cut_title;
    cut->column = static_cast<uint16_t>(cut->column + (end_of_file ? 1 : character.cells));
    cut->line_bytes = static_cast<uint16_t>(cut->line_bytes + character.length);
    // A blank in the very first position is no place to wrap.
    if (cut->wraps && character.first == ' ' && cut->column > 1 && cut->column <= picture_columns)
        cut->blank_bytes = cut->line_bytes;
    if (!end_of_file && character.first != '\n')
        return result;

    if (cut->column >= max_display_line && !cut->in_long_line)
        result |= cut_long_line;
    cut->in_long_line = 0;
    next_display_line(cut);
    return result | cut_line_end;
}

CutCharacter character_to_cut(uint16_t charset, const unsigned char* bytes, size_t available, bool* broken) {
    CutCharacter character{cut_end_of_file, 0, 1, {}};
    *broken = false;
    if (available == 0)
        return character;
    TextCharacter text = text_character(charset, bytes, available, true);
    character.first = bytes[0];
    character.length = text.length;
    character.cells = text.cells;
    for (uint16_t i = 0; i < text.length; i++)
        character.bytes[i] = bytes[i];
    *broken = text.broken;
    return character;
}
