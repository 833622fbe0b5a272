// The name test for refused documents and for the programs a picker lists:
// the extension a file name ends in, as DOS names showed it.
#include <cstring>

#include "reader/reader.h"

// The last three characters of the name, in upper case, against the
// extension.
uint16_t has_extension(const char* extension, const char* name) {
    size_t length = strlen(name);
    if (length < 3)
        return 0;
    const char* tail = name + length - 3;
    for (int i = 0; i < 3; i++) {
        char c = tail[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != extension[i])
            return 0;
    }
    return 1;
}
