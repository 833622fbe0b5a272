// Fuzz target for a document's character set: the UTF-8 check, taken whole
// and in two pieces, the translation of a span into PC codes, and the
// reader that the full reader's loader uses, on any bytes. Checks that the
// check does not depend on where the document is cut, that a translation
// never gives more codes than bytes and stores no more than its room, that
// a UTF-8 reader gives the same codes as the translation of the whole, and
// that an undecided reader gives the bytes as they are unless it translated,
// and that reading by lines (the quick runs of the full reader's loader)
// gives what reading character by character gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/charset.h"
#include "reader/reader.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "fuzz_charset: %s\n", what);
        abort();
    }
}

std::string read_all(const uint8_t* data, size_t size, uint16_t charset, DocumentReader* reader) {
    *reader = DocumentReader{};
    reader->file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    check(reader->file != nullptr, "the bytes open as a stream");
    reader->charset = charset;
    std::string codes;
    for (int c; (c = document_read_character(reader)) != EOF;)
        codes += static_cast<char>(c);
    fclose(reader->file);
    return codes;
}

// Every line the reader gives, as the loader asks for them (127 codes at
// most), one after the other; *state is the reader after the last.
std::string read_lines(const uint8_t* data, size_t size, uint16_t charset, DocumentReader* reader) {
    *reader = DocumentReader{};
    reader->file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    check(reader->file != nullptr, "the bytes open as a stream");
    reader->charset = charset;
    std::string codes;
    char line[128];
    for (size_t got; (got = document_read_line(reader, line, sizeof line)) > 0;) {
        check(got < sizeof line && line[got] == 0, "a line ends with its NUL within its room");
        check(memchr(line, '\n', got) == nullptr || line[got - 1] == '\n', "a line feed ends a line");
        codes.append(line, got);
    }
    fclose(reader->file);
    return codes;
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
    check(read_all(data, size, charset_utf8, &reader) == translated, "the reader gives the translation");
    std::string undecided = read_all(data, size, charset_auto, &reader);
    if (!reader.translated)
        check(undecided == std::string(reinterpret_cast<const char*>(data), size), "untranslated bytes as they are");
    check(!reader.broken || whole.invalid || whole.pending != 0, "only a broken document is read again");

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
