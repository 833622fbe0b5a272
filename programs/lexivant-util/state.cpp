// The 2.2 edition's state: its document store's flags and counts, the
// highlight list's title copies, the credit line and
// Find's case copies of the search text.
#include "programs/lexivant-util/lexivant_util.h"

uint16_t colon_titles;
uint16_t long_line_count;
char* title_texts[title_limit];
uint16_t titles_ready;

namespace {

// What the closing box says.
constexpr char credit_words[] = "A free reader for long text files.";
static_assert(sizeof credit_words == 35, "the credit line is 34 characters");

// The credit line as the program keeps it: every byte offset.
constexpr CreditText scrambled_credit() {
    CreditText stored{};
    for (int i = 0; i < 34; i++)
        stored.bytes[i] = static_cast<char>(static_cast<uint8_t>(credit_words[i]) + credit_offset);
    return stored;
}

}  // namespace

CreditText credit_text = scrambled_credit();

char find_upper[find_bytes_limit];
char find_lower[find_bytes_limit];
