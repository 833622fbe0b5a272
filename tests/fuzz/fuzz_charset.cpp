// Fuzz target for a document's character set: the UTF-8 check, taken whole
// and in two pieces, the translation of a span into PC codes, and the
// reader that the full reader's loader uses, on any bytes. Checks that the
// check does not depend on where the document is cut, that a translation
// never gives more codes than bytes and stores no more than its room, that
// a UTF-8 reader gives the same codes as the translation of the whole, and
// that an undecided reader gives the bytes as they are unless it translated,
// that a UTF-16 text converts into UTF-8 alike in pieces and whole,
// and that reading by lines (the quick runs of the full reader's loader)
// gives what reading character by character gives (once what was given
// before the reader began to convert its controls is made blanks, as the
// loader does).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/charset.h"
#include "reader/reader.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "fuzz_charset: %s\n", what);
        abort();
    }
}

// What a reader gave, with what it gave before it began to convert made
// blanks as the loader makes them (convert_controls): the store's view.
std::string as_stored(std::string codes, size_t converted_from) {
    convert_controls(&codes[0], converted_from);
    return codes;
}

std::string read_all(const uint8_t* data, size_t size, uint16_t charset, DocumentReader* reader) {
    *reader = DocumentReader{};
    reader->file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    check(reader->file != nullptr, "the bytes open as a stream");
    reader->charset = charset;
    std::string codes;
    size_t raw = 0;  // codes given before the reader converted
    for (int c; (c = document_read_character(reader)) != EOF;) {
        if (!reader->converting)
            raw = codes.size() + 1;
        codes += static_cast<char>(c);
    }
    fclose(reader->file);
    return as_stored(codes, reader->converting ? raw : 0);
}

// Every line the reader gives, as the loader asks for them (127 codes at
// most), one after the other; *state is the reader after the last.
std::string read_lines(const uint8_t* data, size_t size, uint16_t charset, DocumentReader* reader) {
    *reader = DocumentReader{};
    reader->file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    check(reader->file != nullptr, "the bytes open as a stream");
    reader->charset = charset;
    std::string codes;
    size_t raw = 0;  // codes of the lines before the one in which the reader began to convert
    char line[128];
    for (size_t got; (got = document_read_line(reader, line, sizeof line)) > 0;) {
        check(got < sizeof line && line[got] == 0, "a line ends with its NUL within its room");
        if (!reader->converting || charset == charset_pc)
            check(memchr(line, '\n', got) == nullptr || line[got - 1] == '\n', "a line feed ends a line");
        if (!reader->converting)
            raw = codes.size() + got;
        codes.append(line, got);
    }
    fclose(reader->file);
    return as_stored(codes, reader->converting ? raw : 0);
}

// The bytes with the tabs, carriage returns and 1Ah a converting reader
// gives as blanks made blanks: a control byte is a character of its own
// in UTF-8, so its translation is what such a reader gives.
std::string blanked(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (char& c : bytes)
        if (c == '\t' || c == '\r' || c == 0x1A)
            c = ' ';
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Utf8Check whole{};
    utf8_check(&whole, data, size);
    size_t split = data[0] % size;
    Utf8Check pieces{};
    utf8_check(&pieces, data, split);
    utf8_check(&pieces, data + split, size - split);
    check(whole.invalid == pieces.invalid && whole.multibyte == pieces.multibyte &&
              (whole.invalid || whole.pending == pieces.pending),
          "the check does not depend on where the bytes are cut");

    std::string out(size + 8, '\x55');
    size_t room = size / 2;
    size_t count = translate_utf8(data, size, reinterpret_cast<unsigned char*>(&out[0]), room);
    check(count <= size, "no more codes than bytes");
    for (size_t i = room; i < out.size(); i++)
        check(out[i] == '\x55', "nothing stored past the room");
    std::string translated(size, '\0');
    count = translate_utf8(data, size, reinterpret_cast<unsigned char*>(&translated[0]), size);
    translated.resize(count);

    DocumentReader reader;
    std::string blanks = blanked(data, size);
    std::string converted(size, '\0');
    converted.resize(translate_utf8(reinterpret_cast<const unsigned char*>(blanks.data()), size,
                                    reinterpret_cast<unsigned char*>(&converted[0]), size));
    check(read_all(data, size, charset_utf8, &reader) == converted, "the reader gives the translation");
    std::string undecided = read_all(data, size, charset_auto, &reader);
    if (!reader.translated)
        check(undecided == std::string(reinterpret_cast<const char*>(data), size), "untranslated bytes as they are");
    check(!reader.broken || whole.invalid || whole.pending != 0, "only a broken document is read again");

    // The bytes as a UTF-16 text after a mark: the same UTF-8 in pieces as
    // whole, UTF-8 throughout, within the bound.
    std::string utf16 =
        std::string(data[0] & 1 ? "\xFE\xFF" : "\xFF\xFE") + std::string(reinterpret_cast<const char*>(data), size);
    std::string converted_whole;
    std::string converted_in_pieces;
    for (size_t piece : {utf16.size(), split + 1}) {
        Utf16Text text{};
        std::string out;
        std::vector<unsigned char> buffer(2 * utf16.size() + 16);
        for (size_t at = 0; at < utf16.size(); at += piece) {
            size_t length = utf16.size() - at < piece ? utf16.size() - at : piece;
            size_t made =
                convert_utf16(&text, reinterpret_cast<const unsigned char*>(utf16.data()) + at, length, buffer.data());
            check(made <= 2 * length + 6, "a UTF-16 piece gives no more than its bound");
            out.append(reinterpret_cast<char*>(buffer.data()), made);
        }
        out.append(reinterpret_cast<char*>(buffer.data()), convert_utf16(&text, nullptr, 0, buffer.data()));
        (piece == utf16.size() ? converted_whole : converted_in_pieces) = out;
    }
    check(converted_whole == converted_in_pieces, "UTF-16 in pieces converts as whole");
    Utf8Check converted_check{};
    utf8_check(&converted_check, reinterpret_cast<const unsigned char*>(converted_whole.data()),
               converted_whole.size());
    check(!converted_check.invalid && converted_check.pending == 0, "converted UTF-16 is UTF-8 throughout");

    for (uint16_t charset : {charset_utf8, charset_auto, charset_pc}) {
        DocumentReader by_character;
        DocumentReader by_line;
        std::string characters = read_all(data, size, charset, &by_character);
        check(read_lines(data, size, charset, &by_line) == characters, "lines give what characters give");
        check(by_line.translated == by_character.translated && by_line.broken == by_character.broken &&
                  by_line.charset == by_character.charset,
              "lines leave the reader as characters do");
    }
    return 0;
}
