// The document's character set: PC text or UTF-8, the check that tells
// them apart, and the translation of UTF-8 into the PC character set that
// every program shows (reader/document_charset.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- the document's character set --------------------------------------------------
// A document is PC text (every byte the glyph of its code) or UTF-8, whose
// characters are shown in the PC character set: a character the set has
// as the code of its glyph, the punctuation of today's text that it lacks
// (curly quotes, dashes, the ellipsis, bullets, wide spaces) as the nearest
// PC character, any other as the substitute, a combining mark joined to the
// character before it. Control bytes stay what they are.

constexpr uint16_t charset_pc = 0;    // every byte as it is
constexpr uint16_t charset_utf8 = 1;  // UTF-8, translated
constexpr uint16_t charset_auto = 2;  // the setting that lets the document decide

// The cell shown for a character the PC set does not have: a small square.
constexpr uint8_t substitute_character = 0xFE;

extern uint16_t document_charset;  // the shown document's, decided when it is loaded

// LEXIVANT_CHARSET: "cp437", "utf-8" or "auto" (the default, also for
// anything else).
uint16_t charset_setting();

// Whether two bytes start a UTF-8 character of two bytes or more (a
// byte-order mark, an accented capital): the editions do not take a
// document that may be UTF-8 for a DOS program by them.
bool starts_utf8_character(uint8_t first, int second);

// A check, byte by byte, of whether a document is UTF-8.
struct Utf8Check {
    uint8_t pending;     // continuation bytes the current sequence still needs
    uint8_t low, high;   // the bounds of the next continuation byte
    uint16_t multibyte;  // a sequence of two to four bytes was complete
    uint16_t invalid;    // a byte broke the form: the document is not UTF-8
};

// Takes the next bytes of the document into the check.
void utf8_check(Utf8Check* check, const unsigned char* bytes, size_t length);

// The document's character set after the check has seen all of it: the
// setting, unless it is charset_auto; then UTF-8 for a document that is
// UTF-8 throughout (its last sequence complete) and holds one multi-byte
// sequence at least, PC text for every other (ASCII, PC text, Latin-1,
// binary).
uint16_t decide_charset(const Utf8Check& check);

// Translates UTF-8 bytes into PC codes; returns how many codes they give
// (at most 'length'), of which the first 'room' are stored in out. A
// sequence that is broken or cut (by the span's ends) shows as substitutes,
// one for each piece; a mark at the start of the span joins nothing and is
// dropped, as are byte-order marks and the other zero-width characters.
// out may be in itself: no code is stored ahead of the bytes it comes from.
size_t translate_utf8(const unsigned char* in, size_t length, unsigned char* out, size_t room);

// The PC codes that show a name of a file or directory (as the file system
// has it), NUL-terminated in out, which holds 'room' bytes: when names are
// UTF-8 (dos_names_utf8) a name that is UTF-8 throughout is translated as
// a UTF-8 document is, every other name is its bytes as they are. A
// control byte stays its code, which put_codes shows as the PC's glyph of
// it. Returns how many codes are stored.
size_t shown_name(const char* name, char* out, size_t room);

// A document read one character at a time in its character set, through a
// block of its own.
struct DocumentReader {
    FILE* file;
    uint16_t charset;     // charset_pc, charset_utf8, or charset_auto while undecided
    uint16_t translated;  // a character of two bytes or more was translated
    uint16_t broken;      // charset_auto met a broken sequence after translating: read again as PC text
    uint16_t at_end;      // the file has given its last byte
    unsigned char block[4096];
    size_t start, end;  // the bytes of the block not yet taken
};

// The next character's PC code, or EOF: a byte as it is for PC text; for
// UTF-8 one code per character, marks joined to it.
int document_read_character(DocumentReader* reader);

// Reads one line as the standard line read does, in PC codes: at most
// size - 1 characters, up to and including a line feed, then a NUL;
// returns how many (0 at the end of the document).
size_t document_read_line(DocumentReader* reader, char* out, size_t size);
