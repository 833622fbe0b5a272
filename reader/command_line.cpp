// The document named on the command line, as every program takes it: its
// name (or the default document), the extensions a program refuses, and the
// stream it is read from.
#include <cstring>

#include "platform/platform.h"
#include "reader/reader.h"

namespace {

constexpr char default_document[] = "LEXIVANT.TXT";

}  // namespace

char* copy_text(const char* text) {
    char* copy = strdup(text);
    if (!copy)
        fatal_error("Can't Load: ");
    return copy;
}

void take_document_name(int argc, char** argv) {
    if (argc < 2) {
        document_name = copy_text(default_document);
        DosFindData found;
        if (dos_find_first(default_document, dos_attribute_directory, &found) != 0)
            fatal_error("No File!");
    } else {
        document_name = copy_text(argv[1]);
    }
}

// The message is shown alone; the name is not added.
void open_document(const char* const* refused_extensions, int count) {
    bool refused = false;
    for (int i = 0; i < count && !refused; i++)
        refused = has_extension(refused_extensions[i], document_name);
    if (!refused)
        document_file = dos_fopen(document_name, "rb");
    if (!document_file)
        fatal_error("Can't Load: ");
}
