// The character set an edition's loader cuts a whole document in, for the
// tests and the fuzz targets that cut documents as the loaders do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/charset.h"

// Under a setting: a document that is UTF-8 throughout is cut by
// characters when the setting leaves it undecided (an ASCII one too, which
// cuts the same either way), every other one by bytes in the setting's
// fallback; a decided setting is cut in as it is.
inline uint16_t charset_cut_in(const unsigned char* bytes, size_t size, uint16_t setting) {
    if (setting == charset_pc || setting == charset_utf8)
        return setting;
    Utf8Check check{};
    utf8_check(&check, bytes, size);
    return !check.invalid && check.pending == 0 ? charset_utf8 : charset_fallback(setting);
}
