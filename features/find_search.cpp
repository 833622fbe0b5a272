// The frame of Find that every program shares: the prompt's run from its
// opening to the title written back, and the passes of a search with the
// reader's answer after each shown match. Each program's find_prompt gives
// how the search text is built, how the next match is found and what the
// answers mean.
#include <cstdlib>
#include <cstring>

#include "features/features.h"
#include "input/input.h"
#include "input/pc_keys.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t prompt_row = 24;
constexpr uint16_t searching_attribute = 0x87;  // the search text blinks while a pass runs
constexpr uint16_t title_attribute = 0x17;

}  // namespace

void run_find_prompt(uint16_t column, uint16_t row, uint16_t width, const char* initial_text, void (*help)(),
                     void (*search)(uint16_t column, uint16_t row, uint16_t width, const FieldEdit& edit)) {
    uint16_t showing_previous = 0;
    uint16_t cursor = open_find_prompt(column, row, width, initial_text, &showing_previous);
    FieldEdit edit = edit_find_field(column, row, width, cursor, showing_previous, help);
    hide_cursor();
    if (edit.entered)
        search(column, row, width, edit);
    put_copy(0, 26, prompt_row, program_title, title_attribute, 0);
    find_column = 0;
}

// No memory for the new text: no search, the previous text stays.
void run_search_passes(const char* text, uint16_t length, uint16_t text_end, SearchPass* pass,
                       int32_t (*next_match)(SearchPass*), uint16_t (*answer)(SearchPass*)) {
    char* copy = static_cast<char*>(malloc(length + 1u));
    if (!copy)
        return;
    memcpy(copy, text, length);
    copy[length] = 0;
    free(find_text);
    find_text = copy;
    find_length = length;

    for (;;) {
        put_copy(6, text_end, prompt_row, find_text, searching_attribute, 0);
        int32_t line = next_match(pass);
        if (line < 0)
            return;
        viewer_step(line);
        if (!answer(pass))
            return;
    }
}

uint8_t await_answer(SearchPass* pass, uint16_t click_first, uint16_t* extended) {
    wait_event();
    *extended = 0;
    if (!key_waiting || (click_first && left_click))
        return pass->last_key;
    uint8_t key = read_key_byte();
    if (key == key_extended) {
        key = read_key_byte();
        *extended = 1;
    }
    pass->last_key = key;
    return key;
}
