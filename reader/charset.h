// The document's character set: PC text, UTF-8 or Latin-1, the check that
// tells UTF-8 from the others, the translation of a text into the PC codes
// that show it, the characters a display line is cut by, and the reading of
// a translated document one character at a time (reader/document_charset.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/pc_character_set.h"

// ---- the document's character set --------------------------------------------------
// A document is PC text (every byte the glyph of its code), UTF-8 or Latin-1,
// whose characters are shown in the PC character set by the platform's
// tables (pc_code_showing): a character the set has as the code of its
// glyph, a letter the set lacks as its base letter, the punctuation of
// today's text as the nearest PC character, any other as the substitute, a
// combining mark joined to the character before it. Control bytes stay
// what they are.

constexpr uint16_t charset_pc = 0;           // every byte as it is
constexpr uint16_t charset_utf8 = 1;         // UTF-8, translated
constexpr uint16_t charset_auto = 2;         // undecided: UTF-8 if the document is, else PC text
constexpr uint16_t charset_latin1 = 3;       // ISO 8859-1 (Windows-1252), translated
constexpr uint16_t charset_auto_latin1 = 4;  // undecided: UTF-8 if the document is, else Latin-1

// The cell shown for a character the PC set does not have: a small square.
constexpr uint8_t substitute_character = pc_substitute;

extern uint16_t document_charset;  // the shown document's, decided when it is loaded
extern uint16_t document_utf16;    // 1: the document is a UTF-16 text, read converted into UTF-8

// LEXIVANT_CHARSET: "cp437" (charset_pc), "utf-8" (charset_utf8), "latin1"
// (charset_auto_latin1: a document that is not UTF-8 is Latin-1), or "auto"
// (charset_auto, the default, also for anything else). A UTF-16 document,
// read converted, is UTF-8 whatever the setting.
uint16_t charset_setting();

// What a document of an undecided character set is when it proves not to
// be UTF-8: PC text, or Latin-1 when the setting says so; a decided one
// stays what it is.
uint16_t charset_fallback(uint16_t charset);

// Whether a document in this character set (or one undecided, which is
// read as UTF-8 until it proves otherwise) is translated: its bytes are
// not the PC codes that show them.
bool charset_translates(uint16_t charset);

// Whether two bytes start a UTF-8 character of two bytes or more (a
// byte-order mark, an accented capital): the editions do not take a
// document that may be UTF-8 for a DOS program by them.
bool starts_utf8_character(uint8_t first, int second);

// The bytes of the UTF-8 character that starts with this byte: 1 to 4, or
// 0 for a byte that starts none (a continuation byte, C0h, C1h, F5h-FFh).
uint16_t utf8_sequence_length(uint8_t first);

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
// setting, unless it is undecided; then UTF-8 for a document that is UTF-8
// throughout (its last sequence complete) and holds one multi-byte
// sequence at least, the setting's fallback for every other (ASCII, PC
// text, Latin-1, binary).
uint16_t decide_charset(const Utf8Check& check);

// Translates UTF-8 bytes into PC codes; returns how many codes they give
// (at most 'length'), of which the first 'room' are stored in out. A
// sequence that is broken or cut (by the span's ends) shows as substitutes,
// one for each piece; a mark at the start of the span joins nothing and is
// dropped, as are byte-order marks and the other zero-width characters.
// Control bytes stay what they are. out may be in itself: no code is stored
// ahead of the bytes it comes from.
size_t translate_utf8(const unsigned char* in, size_t length, unsigned char* out, size_t room);

// How translate_text gives a control byte of the text (below 20h): as it
// is, or as a blank, the way the editions show one. Either way a
// character's glyph among the control codes (an arrow, a card suit) stays
// its code.
constexpr uint16_t controls_kept = 0;
constexpr uint16_t controls_as_blanks = 1;

// Translates a document's text in its character set (PC text as it is,
// UTF-8 as translate_utf8, Latin-1 a byte a character) into the PC codes
// that show it; returns how many codes, of which the first 'room' are
// stored in out (out may be in).
size_t translate_text(uint16_t charset, const unsigned char* in, size_t length, unsigned char* out, size_t room,
                      uint16_t controls);

// One character of a text as a display line is cut by it: the bytes it
// takes and the cells it shows (0 for a mark, which joins the character
// before it, or another character that takes no cell). 'complete' is false
// when the bytes end inside a UTF-8 sequence that more bytes may finish.
struct TextCharacter {
    uint16_t length;
    uint16_t cells;
    bool complete;
    bool broken;  // a UTF-8 sequence broken or cut: its piece shows as one substitute
};

// The character at the start of the bytes (available > 0) in the
// character set: in PC text and Latin-1 every byte, one cell; in UTF-8 (or
// undecided) a whole sequence, or each piece of a broken one.
// 'at_end' says no more bytes follow, so a cut sequence is a broken one.
TextCharacter text_character(uint16_t charset, const unsigned char* bytes, size_t available, bool at_end);

// The PC codes that show a name of a file or directory (as the file system
// has it), NUL-terminated in out, which holds 'room' bytes: when names are
// UTF-8 (dos_names_utf8) a name that is UTF-8 throughout is translated as
// a UTF-8 document is, every other name is its bytes as they are. A
// control byte stays its code, which put_codes shows as the PC's glyph of
// it. Returns how many codes are stored.
size_t shown_name(const char* name, char* out, size_t room);

// A document read one character at a time in its character set, through a
// block of its own. Once the reader translates (from the start in UTF-8
// and Latin-1; in an undecided document from its first character of two
// bytes or more, or its fallback to Latin-1) it converts: the control
// bytes that the full reader shows as blanks (tab, carriage return, 1Ah)
// are given as blanks, so that a code below 20h it gives is the glyph of a
// character (an arrow, ...), never such a byte; the line feed stays, since
// it ends a line. What it gave before it converted holds those bytes as
// they are: convert_controls makes them blanks.
struct DocumentReader {
    FILE* file;
    uint16_t charset;     // charset_pc, _utf8, _latin1, or undecided (_auto, _auto_latin1)
    uint16_t translated;  // a character of two bytes or more was translated
    uint16_t converting;  // control bytes are given as blanks
    uint16_t broken;      // an undecided reader met a broken sequence after translating:
                          // the document is to be read again in charset, its fallback
    uint16_t at_end;      // the file has given its last byte
    unsigned char block[4096];
    size_t start, end;  // the bytes of the block not yet taken
};

// Makes the tabs, carriage returns and 1Ah among PC codes blanks, as a
// converting reader gives them.
void convert_controls(char* codes, size_t count);

// The next character's PC code, or EOF: a byte as it is for PC text; for
// UTF-8 one code per character, marks joined to it; for Latin-1 a code per
// byte.
int document_read_character(DocumentReader* reader);

// Reads one line as the standard line read does, in PC codes: at most
// size - 1 characters, up to and including a line feed, then a NUL;
// returns how many (0 at the end of the document).
size_t document_read_line(DocumentReader* reader, char* out, size_t size);

// ---- UTF-16 texts -----------------------------------------------------------------
// A text that starts with a UTF-16 byte-order mark (FF FE, little-endian,
// or FE FF, big-endian), as programs of another system save them, is read
// converted into UTF-8 (the mark too, which shows nothing), through the
// copy a piped document is kept in.

// Whether two bytes are a UTF-16 byte-order mark.
bool utf16_mark(int first, int second);

// The state of a conversion: the order, a byte of the next unit, a high
// surrogate waiting for its low one.
struct Utf16Text {
    uint8_t seen;        // bytes of the mark seen so far (2 once the order is known)
    uint8_t first;       // the mark's first byte
    uint8_t big_endian;  // 1 for FE FF
    uint8_t held;        // the first byte of the next unit, while holding
    uint8_t holding;     // 1 while held is a byte
    uint16_t high;       // a high surrogate waiting for its low one, or 0
};

// Converts the next bytes of a UTF-16 text (from its mark) into UTF-8 in
// out, at most 2 * length + 6 bytes; length 0 ends the text (a half unit
// or a surrogate left alone comes out as U+FFFD, as a broken pair does).
// Returns how many bytes.
size_t convert_utf16(Utf16Text* text, const unsigned char* in, size_t length, unsigned char* out);

extern Utf16Text document_utf16_text;  // the document's conversion

// The step a UTF-16 document file is read through (document_utf16_text's).
size_t convert_utf16_document(const unsigned char* in, size_t length, unsigned char* out);
