// The document index of the utility editions: the file offset of every
// display line of a document that stays on disk, the reading of a line
// again from the open file, and the search over it
// (reader/document_index.cpp). Each edition fills the index by its own
// cutting rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/reader.h"

struct Utf8Check;

// ---- the document index of the utility editions -----------------------------------
// The document stays on disk: entry i of line_offsets is the file offset of
// display line i, entry line_count the offset just past the last one, so
// display line i is entries i to i + 1. Every use of a line reads it again
// from document_file, which stays open while the document is shown.

// A display line shows at most 81 characters (in PC text, bytes; in a
// UTF-8 document, characters, each one cell, whose marks join them and
// take none). Its bytes in the file are at most max_display_bytes: 81
// characters of up to four bytes each and room for their marks; a
// character that would pass them starts the next display line.
constexpr int max_display_line = 81;
constexpr int max_display_bytes = 400;
constexpr int16_t display_line_limit = 9998;  // the most display lines either edition takes

extern int32_t line_offsets[max_lines];  // file offset of each display line
extern uint32_t file_size;               // the document's size in bytes, taken by the loader

// Puts display line top + row into line_buffer, read from the file: the
// characters its bytes show (a UTF-8 or Latin-1 document's translated),
// every control byte of the file as a blank (a character's glyph among the
// control codes, an arrow, stays), padded with blanks to 78 characters (a
// longer line keeps all of its up to 81); a line at or past line_count
// gives 78 blanks. Returns how many characters the line itself shows.
uint16_t format_indexed_line(uint16_t row, int32_t top);

// The PC codes display line 'line' shows, without padding, into codes
// (room for max_display_bytes), in the document's character set, the
// control bytes as the 'controls' of translate_text say; returns how many.
size_t display_line_codes(int32_t line, unsigned char* codes, uint16_t controls);

// Puts display line 'line' into line_buffer as the printer gets it and
// returns its length in bytes: a PC or Latin-1 document's line as
// format_indexed_line builds it (in PC codes; a glyph among the control
// codes as a blank, since the printer takes codes below 20h as its own);
// a UTF-8 document's bytes as the file holds them (its own characters,
// whole, not the PC codes the screen shows for them), every control byte
// as a blank, with blanks added until it shows 78 characters.
size_t format_printed_line(int32_t line);

// How an edition's loader starts its index: the old one emptied (the
// entries of its lines 0, line_count 0), the pointer hidden, "Loading..."
// on row 24 from column 39 in blinking white on blue, file_size taken from
// the open document (0 when it cannot be told), which is then read again
// from its start, and entry 0 set to 0.
void begin_index();

// The longest search text in characters.
constexpr size_t max_search_bytes = 240;

// The editions' search over the open document from display line
// start_line on, as one stream of the characters its lines show: 1 + the
// display line that holds the last character of the first match, with
// find_column the cells that line shows up to it; line_count + 1
// (find_column 0) when there is none. The text is in PC codes, letters in
// small letters, and is matched against each line's bytes in PC text and
// against each line's translation in a UTF-8 document (a typographic quote
// or dash as the key that types what it shows): a document's letters match
// in either case, every other code only itself, 00h nothing, nor FFh in PC
// text; a match may run on from one display line into the next.
uint16_t search_index(int32_t start_line, const char* text, size_t length);

// Why an edition's start-up shows no page (its loader found nothing to
// show), for the user at the shell prompt: the file is empty, or it starts
// like a program file.
void report_nothing_to_show();

// A piped document's size once an edition's loader has read it: the bytes
// it indexed (file_size is unknown while it reads). Returns 1 when there
// were none, a document with nothing to show.
uint16_t end_piped_index(uint32_t indexed);

// How an edition's loader ends its index (begin_index starts it): the
// document's character set decided from the check of its bytes, the
// pointer shown; a document with nothing to show is closed (document_file
// null). Returns nothing_to_show. A loader reads a document of an
// undecided character set as UTF-8, cutting and painting it so, until a
// broken sequence proves it is not; it then reads it again from the start
// in the setting's fallback (charset_fallback).
uint16_t end_index(const Utf8Check& check, uint16_t nothing_to_show);
