// The 1.4 edition's state: the document flags, the two texts of the
// program kept offset in the program file, and the directory list.
#include <cstdint>

#include "programs/tomely-util/tomely_util.h"

uint16_t file_is_open;
uint16_t document_opened;
uint16_t picker_cancelled;
char start_directory[start_directory_room];

char* dir_names[dir_slots];
uint16_t dir_is_directory[dir_slots];
int16_t dir_count;
const char list_pattern[] = "*.***";

namespace {

// A text as the program file holds it.
struct StoredText {
    char bytes[text_length + 1];
};

// status_text's bytes are each offset by an amount that follows their
// position; closing_text's all by one amount.
constexpr uint8_t status_offset(int position) {
    return static_cast<uint8_t>(3 + position % 5);
}
constexpr uint8_t closing_offset = 11;

constexpr StoredText stored_status_text(const char (&plain)[text_length + 1]) {
    StoredText stored{};
    for (int i = 0; i < text_length; i++)
        stored.bytes[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) + status_offset(i));
    return stored;
}

constexpr StoredText stored_closing_text(const char (&plain)[text_length + 1]) {
    StoredText stored{};
    for (int i = 0; i < text_length; i++)
        stored.bytes[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) + closing_offset);
    return stored;
}

// Offset when the program is built; only unscramble_texts() makes them plain.
StoredText status_store = stored_status_text("TOMELY 1.4 Text Reader, F1=Help | ");
StoredText closing_store = stored_closing_text("Thank you for reading with TOMELY.");

}  // namespace

char (&status_text)[text_length + 1] = status_store.bytes;
char (&closing_text)[text_length + 1] = closing_store.bytes;

void unscramble_texts() {
    for (int i = 0; i < text_length; i++) {
        status_text[i] = static_cast<char>(static_cast<uint8_t>(status_text[i]) - status_offset(i));
        closing_text[i] = static_cast<char>(static_cast<uint8_t>(closing_text[i]) - closing_offset);
    }
}
