// The terminal presenter against a small terminal emulator: after every
// presentation of a long run of screen changes (the page scrolled by lines
// and pages, cells rewritten, the pointer and the cursor moved, repaints),
// the emulated terminal shows exactly the picture that video memory and the
// pointer make, on every kind of terminal the presenter writes differently
// for, and the trace tells the length of each frame written. The emulator
// knows the few sequences a terminal of the xterm family understands and
// fails on any other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/mouse_driver.h"
#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"

namespace {

// Where the presenter's writes go, the clock tick it reads, and the frame
// lengths it traces.
std::string* written_output;
int64_t clock_tick;
std::vector<size_t>* traced_frames;

}  // namespace

// The presenter's calls into the rest of the backend.
void term_write_all(const char* data, size_t length) {
    written_output->append(data, length);
}

void term_open_terminal_output() {}

void term_trace_frame(size_t length) {
    traced_frames->push_back(length);
}

int64_t term_current_tick(int64_t* us_to_next) {
    if (us_to_next)
        *us_to_next = 1000;
    return clock_tick;
}

namespace {

// How one cell of the terminal looks: colours are SGR numbers, -1 the
// terminal's default.
struct Look {
    std::string glyph = " ";
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
};

// A terminal with no autowrap: cursor moves (forward by a count too), erases, a scroll region,
// scrolling by count and by line feed and reverse index, SGR; erasing fills
// with the background in use when it has bce.
struct Emulator {
    int rows;
    int columns;
    bool bce;
    std::vector<Look> cells;
    int row = 0;
    int column = 0;
    int top = 0;
    int bottom;
    bool cursor_visible = true;
    Look pen;
    std::string pending_glyph;
    int glyph_bytes_left = 0;
    std::string failure;

    Emulator(int rows_, int columns_, bool bce_)
        : rows(rows_), columns(columns_), bce(bce_), cells(rows_ * columns_), bottom(rows_ - 1) {}

    Look& at(int r, int c) {
        return cells[r * columns + c];
    }
    const Look& at(int r, int c) const {
        return cells[r * columns + c];
    }

    Look erased() const {
        Look look;
        look.background = bce ? pen.background : -1;
        return look;
    }

    void scroll_up(int count) {
        for (int i = 0; i < count; i++) {
            for (int r = top; r < bottom; r++)
                for (int c = 0; c < columns; c++)
                    at(r, c) = at(r + 1, c);
            for (int c = 0; c < columns; c++)
                at(bottom, c) = erased();
        }
    }

    void scroll_down(int count) {
        for (int i = 0; i < count; i++) {
            for (int r = bottom; r > top; r--)
                for (int c = 0; c < columns; c++)
                    at(r, c) = at(r - 1, c);
            for (int c = 0; c < columns; c++)
                at(top, c) = erased();
        }
    }

    void print(const std::string& glyph) {
        Look look = pen;
        look.glyph = glyph;
        // Reverse video over colours shows them swapped.
        if (look.reverse && look.foreground >= 30 && look.foreground <= 37 && look.background >= 40) {
            std::swap(look.foreground, look.background);
            look.foreground -= 10;
            look.background += 10;
            look.reverse = false;
        }
        at(row, column) = look;
        if (column < columns - 1)
            column++;
    }

    void sgr(const std::vector<int>& numbers) {
        std::vector<int> list = numbers.empty() ? std::vector<int>{0} : numbers;
        for (int n : list) {
            if (n == 0)
                pen = Look();
            else if (n == 1)
                pen.bold = true;
            else if (n == 4)
                pen.underline = true;
            else if (n == 5)
                pen.blink = true;
            else if (n == 7)
                pen.reverse = true;
            else if (n == 27)
                pen.reverse = false;
            else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
                pen.foreground = n;
            else if (n >= 40 && n <= 47)
                pen.background = n;
            else
                failure = "SGR " + std::to_string(n);
        }
    }

    void csi(bool is_private, const std::vector<int>& numbers, char final) {
        auto number = [&](size_t i, int fallback) {
            return i < numbers.size() && numbers[i] > 0 ? numbers[i] : fallback;
        };
        if (is_private) {
            if (final == 'h' || final == 'l') {
                if (!numbers.empty() && numbers[0] == 25)
                    cursor_visible = final == 'h';
                return;
            }
            failure = std::string("private CSI ") + final;
            return;
        }
        switch (final) {
        case 'H':
            row = std::min(number(0, 1), rows) - 1;
            column = std::min(number(1, 1), columns) - 1;
            break;
        case 'G': column = std::min(number(0, 1), columns) - 1; break;
        case 'C': column = std::min(column + number(0, 1), columns - 1); break;
        case 'K':
            if (number(0, 0) != 0)
                failure = "EL other than 0";
            for (int c = column; c < columns; c++)
                at(row, c) = erased();
            break;
        case 'J':
            if (number(0, 0) != 2)
                failure = "ED other than 2";
            for (Look& look : cells)
                look = erased();
            break;
        case 'r':
            top = number(0, 1) - 1;
            bottom = number(1, rows) - 1;
            row = 0;
            column = 0;
            break;
        case 'S': scroll_up(number(0, 1)); break;
        case 'T': scroll_down(number(0, 1)); break;
        case 'm': sgr(numbers); break;
        default: failure = std::string("CSI ") + final;
        }
    }

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size() && failure.empty(); i++) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (glyph_bytes_left > 0) {
                pending_glyph += static_cast<char>(b);
                if (--glyph_bytes_left == 0)
                    print(pending_glyph);
                continue;
            }
            if (b == 0x1B) {
                if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
                    i++;
                    if (row == top)
                        scroll_down(1);
                    else if (row > 0)
                        row--;
                    continue;
                }
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                    failure = "ESC not followed by [ or M";
                    return;
                }
                i += 2;
                bool is_private = i < bytes.size() && bytes[i] == '?';
                if (is_private)
                    i++;
                std::vector<int> numbers;
                int value = -1;
                for (; i < bytes.size(); i++) {
                    char c = bytes[i];
                    if (c >= '0' && c <= '9') {
                        value = (value < 0 ? 0 : value * 10) + (c - '0');
                    } else if (c == ';') {
                        numbers.push_back(value < 0 ? 0 : value);
                        value = -1;
                    } else {
                        if (value >= 0 || !numbers.empty())
                            numbers.push_back(value < 0 ? 0 : value);
                        csi(is_private, numbers, c);
                        break;
                    }
                }
            } else if (b == '\r') {
                column = 0;
            } else if (b == '\n') {
                if (row == bottom)
                    scroll_up(1);
                else if (row < rows - 1)
                    row++;
            } else if (b == '\b') {
                if (column > 0)
                    column--;
            } else if (b < 0x20) {
                failure = "control byte " + std::to_string(b);
            } else if (b >= 0xE0) {
                pending_glyph = std::string(1, static_cast<char>(b));
                glyph_bytes_left = 2;
            } else if (b >= 0xC0) {
                pending_glyph = std::string(1, static_cast<char>(b));
                glyph_bytes_left = 1;
            } else {
                print(std::string(1, static_cast<char>(b)));
            }
        }
    }
};

// The kinds of terminal the presenter writes differently for.
struct TerminalKind {
    const char* id;    // the test's name
    const char* name;  // what it stands for
    bool colour_adapter;
    bool utf8;
    int colours;
    bool bce;
    bool scroll_by_count;
    int rows;
    int columns;
};

constexpr TerminalKind terminal_kinds[] = {
    {"Xterm", "xterm-256color, UTF-8", true, true, 256, true, true, 25, 80},
    {"EightColours", "8 colours, no bce, no scroll by count", true, true, 8, false, false, 25, 80},
    {"Ascii", "ASCII locale", true, false, 16, true, true, 25, 80},
    {"Monochrome", "monochrome adapter", false, true, 256, true, true, 25, 80},
    {"Larger", "larger terminal", true, true, 256, true, true, 30, 100},
    {"LargerMonochrome", "larger monochrome terminal, no bce", false, true, 8, false, true, 28, 90},
};

// The presenter before its first presentation on a terminal of a kind:
// full-screen mode entered, nothing shown yet, the cursor hidden, the
// program past start-up.
void start_terminal(const TerminalKind& kind) {
    term_colour_adapter = kind.colour_adapter;
    term_utf8_locale = kind.utf8;
    terminal_colours = kind.colours;
    term_erase_fills_background = kind.bce;
    term_scroll_by_count = kind.scroll_by_count;
    terminal_rows = kind.rows;
    terminal_columns = kind.columns;
    term_full_screen = 1;
    term_program_waited = true;
    term_repaint_needed = true;
    term_shown.scroll_region_set = 0;
    term_shown.style = -1;
    term_shown.cursor_row = -1;
    term_shown.cursor_column = -1;
    video_adapter.cursor_start_line = 0x20;
}

void PrintTo(const TerminalKind& kind, std::ostream* out) {
    *out << kind.name;
}

// PC colour number to the terminal's (PC: black, blue, green, cyan, red,
// magenta, brown, light grey).
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The look a cell of the composed screen must have on the terminal.
Look expected_look(uint16_t cell, const TerminalKind& kind) {
    uint8_t character = static_cast<uint8_t>(cell);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (character == 0x00 || character == 0xFF)
        character = ' ';
    Look look;
    if (kind.utf8) {
        char glyph[4];
        look.glyph.assign(glyph, static_cast<size_t>(cp437_utf8(character, glyph)));
    } else {
        look.glyph = std::string(1, cp437_to_ascii[character]);
    }
    if (kind.colour_adapter) {
        int foreground = attribute & 0x0F;
        bool bright = foreground >= 8;
        look.foreground = (bright && kind.colours >= 16 ? 90 : 30) + terminal_colour[foreground & 7];
        look.bold = bright && kind.colours < 16;
        look.background = 40 + terminal_colour[(attribute >> 4) & 7];
        look.blink = (attribute & 0x80) != 0;
        return look;
    }
    if ((attribute & 0x77) == 0) {
        look.glyph = " ";
        return look;
    }
    look.reverse = (attribute & 0x77) == 0x70;
    look.underline = (attribute & 0x77) == 0x01;
    look.bold = (attribute & 0x08) != 0;
    look.blink = (attribute & 0x80) != 0;
    return look;
}

// Whether two looks are the same to the eye: a blank shows only its
// background (and reverse and underline), unless the cursor is on it.
bool looks_alike(const Look& shown, const Look& wanted, bool under_cursor) {
    if (shown.glyph != wanted.glyph || shown.background != wanted.background || shown.reverse != wanted.reverse ||
        shown.underline != wanted.underline)
        return false;
    if (wanted.glyph == " " && !under_cursor)
        return true;
    return shown.foreground == wanted.foreground && shown.bold == wanted.bold && shown.blink == wanted.blink;
}

std::string describe(const Look& look) {
    return "'" + look.glyph + "' fg " + std::to_string(look.foreground) + " bg " + std::to_string(look.background) +
           (look.bold ? " bold" : "") + (look.blink ? " blink" : "") + (look.underline ? " underline" : "") +
           (look.reverse ? " reverse" : "");
}

// A fixed sequence of numbers.
struct Numbers {
    uint64_t state;
    int below(int bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(bound));
    }
};

constexpr uint8_t page_attributes[] = {0x70, 0x30, 0x1F, 0x07, 0x0F, 0x8E, 0x00, 0x01, 0x09, 0x4E};

// A page row as documents give them: blanks, words, the odd glyph, in one
// attribute, sometimes all blank.
void fill_row(Numbers* numbers, int row, uint8_t attribute) {
    uint16_t* cells = video_adapter.cells + row * screen_columns;
    int length = numbers->below(4) == 0 ? 0 : 10 + numbers->below(70);
    int indent = numbers->below(2) * 4;
    for (int column = 0; column < screen_columns; column++) {
        uint8_t character = ' ';
        if (column > indent && column < length && numbers->below(6) != 0)
            character = static_cast<uint8_t>(numbers->below(20) == 0 ? numbers->below(256) : 'a' + numbers->below(26));
        cells[column] = static_cast<uint16_t>(attribute << 8 | character);
    }
}

uint8_t any_attribute(Numbers* numbers) {
    if (numbers->below(3) == 0)
        return static_cast<uint8_t>(numbers->below(256));
    return page_attributes[numbers->below(sizeof page_attributes)];
}

// One change of the screen, as the programs make them.
void change_screen(Numbers* numbers) {
    switch (numbers->below(9)) {
    case 0:
    case 1: {
        // The page moves by whole lines, new lines come in.
        int lines = numbers->below(4) == 0 ? 1 + numbers->below(23) : 1 + numbers->below(2);
        bool down = numbers->below(2) == 0;
        uint16_t page[24 * screen_columns];
        memcpy(page, video_adapter.cells, sizeof page);
        for (int row = 0; row < 24; row++) {
            int from = down ? row + lines : row - lines;
            if (from >= 0 && from < 24)
                memcpy(video_adapter.cells + row * screen_columns, page + from * screen_columns, screen_columns * 2);
            else
                fill_row(numbers, row, numbers->below(3) == 0 ? 0x30 : 0x70);
        }
        break;
    }
    case 2: {
        // A few cells anywhere.
        int count = 1 + numbers->below(12);
        for (int i = 0; i < count; i++)
            video_adapter.cells[numbers->below(screen_cells)] =
                static_cast<uint16_t>(any_attribute(numbers) << 8 | numbers->below(256));
        break;
    }
    case 3: {
        // A run of the status line.
        int first = numbers->below(screen_columns);
        int end = first + numbers->below(screen_columns - first) + 1;
        uint8_t attribute = any_attribute(numbers);
        for (int column = first; column < end; column++)
            video_adapter.cells[24 * screen_columns + column] =
                static_cast<uint16_t>(attribute << 8 | (0xB0 + numbers->below(4)));
        break;
    }
    case 4:
        // The pointer moves, hides or shows.
        if (numbers->below(3) == 0)
            mouse_driver.counter = mouse_driver.counter == 0 ? -1 : 0;
        mouse_driver.x = numbers->below(640);
        mouse_driver.y = numbers->below(200);
        break;
    case 5:
        // The cursor shows somewhere or hides.
        video_adapter.cursor_start_line = numbers->below(2) == 0 ? 0x20 : 12;
        video_adapter.cursor_row = static_cast<uint8_t>(numbers->below(25));
        video_adapter.cursor_column = static_cast<uint8_t>(numbers->below(80));
        break;
    case 6: {
        // Rows cleared to one attribute, as a box or a screen clear does.
        int first = numbers->below(25);
        int end = first + 1 + numbers->below(25 - first);
        uint16_t blank = static_cast<uint16_t>(any_attribute(numbers) << 8 | ' ');
        for (int cell = first * screen_columns; cell < end * screen_columns; cell++)
            video_adapter.cells[cell] = blank;
        break;
    }
    case 7:
        // One page row rewritten.
        fill_row(numbers, numbers->below(24), any_attribute(numbers));
        break;
    default:
        if (numbers->below(8) == 0)
            term_repaint_needed = true;
        break;
    }
}

class PresenterTest : public ::testing::TestWithParam<TerminalKind> {
protected:
    std::string output;
    std::vector<size_t> frames;

    void SetUp() override {
        const TerminalKind& kind = GetParam();
        written_output = &output;
        traced_frames = &frames;
        term_trace_fd = 99;  // traced; the trace is the stand-in above
        clock_tick = 0;
        start_terminal(kind);
        term_shown.cursor_visible = true;
        mouse_driver = MouseDriverState{true, 0, 320, 96, 0, 639, 0, 199, 0, 0x77FF, 0x7700};
        Numbers numbers{7};
        for (int row = 0; row < 24; row++)
            fill_row(&numbers, row, row % 7 == 0 ? 0x30 : 0x70);
        for (int column = 0; column < screen_columns; column++)
            video_adapter.cells[24 * screen_columns + column] = 0x1F00 | 0xB0;
    }

    void TearDown() override {
        term_trace_fd = -1;
    }

    // Compares the emulated terminal with the composed screen; "" when alike.
    std::string difference(const Emulator& terminal) {
        const TerminalKind& kind = GetParam();
        if (!terminal.failure.empty())
            return "the terminal could not follow: " + terminal.failure;
        bool cursor_shown = !(video_adapter.cursor_start_line & 0x20);
        if (terminal.cursor_visible != cursor_shown)
            return cursor_shown ? "the cursor is hidden" : "the cursor shows";
        if (cursor_shown &&
            (terminal.row != video_adapter.cursor_row || terminal.column != video_adapter.cursor_column))
            return "the cursor is at row " + std::to_string(terminal.row) + " column " +
                   std::to_string(terminal.column);
        int pointer = mouse_driver_pointer_visible() ? mouse_driver_pointer_cell() : -1;
        for (int row = 0; row < kind.rows; row++) {
            for (int column = 0; column < kind.columns; column++) {
                Look wanted;
                if (row < screen_rows && column < screen_columns) {
                    int cell = row * screen_columns + column;
                    uint16_t value = video_adapter.cells[cell];
                    if (cell == pointer)
                        value = static_cast<uint16_t>((value & mouse_driver.screen_mask) ^ mouse_driver.pointer_mask);
                    wanted = expected_look(value, kind);
                }
                bool under_cursor =
                    cursor_shown && row == video_adapter.cursor_row && column == video_adapter.cursor_column;
                const Look& shown = terminal.at(row, column);
                if (!looks_alike(shown, wanted, under_cursor))
                    return "row " + std::to_string(row) + " column " + std::to_string(column) + " shows " +
                           describe(shown) + ", wants " + describe(wanted);
            }
        }
        return "";
    }
};

TEST_P(PresenterTest, TerminalShowsTheScreenAfterEveryPresentation) {
    const TerminalKind& kind = GetParam();
    Emulator terminal(kind.rows, kind.columns, kind.bce);
    Numbers numbers{12345};
    for (int step = 0; step < 3000; step++) {
        if (step > 0)
            change_screen(&numbers);
        output.clear();
        frames.clear();
        term_present();
        terminal.feed(output);
        std::string problem = difference(terminal);
        ASSERT_EQ(problem, "") << kind.name << ", step " << step;
        // The trace tells each presentation that wrote, with its length.
        ASSERT_EQ(frames, output.empty() ? std::vector<size_t>{} : std::vector<size_t>{output.size()})
            << kind.name << ", step " << step;
    }
}

// Scrolling one line sends the line that came in, the pointer's two cells
// and little else: not a repaint of the page.
TEST_P(PresenterTest, OneLineScrollSendsTheNewLine) {
    const TerminalKind& kind = GetParam();
    Emulator terminal(kind.rows, kind.columns, kind.bce);
    output.clear();
    term_present();
    terminal.feed(output);
    memmove(video_adapter.cells, video_adapter.cells + screen_columns, 23 * screen_columns * 2);
    Numbers numbers{99};
    fill_row(&numbers, 23, 0x70);
    output.clear();
    term_present();
    terminal.feed(output);
    ASSERT_EQ(difference(terminal), "") << kind.name;
    EXPECT_LT(output.size(), 260u) << kind.name;
}

// A line down or up under the pointer: the pointer's old cell, left of the
// cursor since the pointer went last, is sent before the scroll with a
// backspace, not after it with a move; where erasing fills with the
// background (on the colour adapter) and the terminal scrolls by count,
// the one line goes as a line feed at the bottom margin or a reverse index
// at the top, from where the new line starts, rather than as a scroll by
// count.
TEST_P(PresenterTest, LineScrollUnderThePointerFixesItsCellFirst) {
    const TerminalKind& kind = GetParam();
    struct Direction {
        const char* what;
        int shift;  // +1 a line down, -1 a line up
        const char* scroll;
        const char* count_scroll;
    };
    const Direction directions[] = {{"down", 1, "\n", "\x1b[S"}, {"up", -1, "\x1bM", "\x1b[T"}};
    Emulator terminal(kind.rows, kind.columns, kind.bce);
    output.clear();
    term_present();
    terminal.feed(output);
    for (const Direction& direction : directions) {
        Numbers numbers{static_cast<uint64_t>(5 + direction.shift)};
        if (direction.shift > 0) {
            memmove(video_adapter.cells, video_adapter.cells + screen_columns, 23 * screen_columns * 2);
            fill_row(&numbers, 23, 0x70);
        } else {
            memmove(video_adapter.cells + screen_columns, video_adapter.cells, 23 * screen_columns * 2);
            fill_row(&numbers, 0, 0x70);
        }
        output.clear();
        term_present();
        terminal.feed(output);
        EXPECT_EQ(difference(terminal), "") << kind.name << ", " << direction.what;
        if (kind.rows != screen_rows || kind.columns != screen_columns)
            continue;
        EXPECT_EQ(output.substr(0, 1), "\b") << kind.name << ", " << direction.what;
        if (kind.colour_adapter && kind.bce && kind.scroll_by_count) {
            EXPECT_EQ(output.find(direction.count_scroll), std::string::npos) << kind.name << ", " << direction.what;
            EXPECT_NE(output.find(direction.scroll), std::string::npos) << kind.name << ", " << direction.what;
        }
    }
}

// A new page (End, say) over one of long rows, whose rows are shorter:
// where erasing fills with the background and the terminal scrolls, the
// rows come in blank (cleared at once or brought in at the bottom), so no
// row is erased; the page shows, and it takes fewer bytes than its rows
// drawn over the old ones with the erases would.
TEST_P(PresenterTest, NewPageComesInBlankRowsWhereItPays) {
    const TerminalKind& kind = GetParam();
    Emulator terminal(kind.rows, kind.columns, kind.bce);
    for (int cell = 0; cell < 24 * screen_columns; cell++)
        video_adapter.cells[cell] = static_cast<uint16_t>(0x7000 | ('a' + cell % 23));
    output.clear();
    term_present();
    terminal.feed(output);
    Numbers numbers{31};
    size_t text_bytes = 0;
    for (int row = 0; row < 24; row++) {
        for (int column = 0; column < screen_columns; column++) {
            bool text = column > 4 && column < 20 + row;
            video_adapter.cells[row * screen_columns + column] =
                static_cast<uint16_t>(0x7000 | (text ? 'a' + numbers.below(26) : ' '));
            text_bytes += text;
        }
    }
    output.clear();
    term_present();
    terminal.feed(output);
    EXPECT_EQ(difference(terminal), "") << kind.name;
    if (!kind.colour_adapter || !kind.bce || !kind.scroll_by_count || kind.columns != screen_columns)
        return;
    EXPECT_EQ(output.find("\x1b[K"), std::string::npos) << kind.name;
    // The text, and a move to each row of a few bytes.
    EXPECT_LT(output.size(), text_bytes + 24 * 6 + 40) << kind.name;
}

// On the colour adapter a blank shows only its background: blanks whose
// foreground or blink differ from the cells around them, on the same
// background, go with no change of style (and as one repeat).
TEST(PresenterBlanks, BlanksOnTheSameBackgroundNeedNoChangeOfStyle) {
    std::string output;
    std::vector<size_t> frames;
    written_output = &output;
    traced_frames = &frames;
    term_trace_fd = -1;
    start_terminal(terminal_kinds[0]);  // xterm-256color, UTF-8
    term_repeat_supported = true;
    term_shown.cursor_visible = false;
    mouse_driver = MouseDriverState{};
    for (uint16_t& cell : video_adapter.cells)
        cell = 0x7020;
    term_present();
    const char text[] = "File= NAME.TXT";
    uint16_t* status = video_adapter.cells + 24 * screen_columns;
    for (int column = 0; column < screen_columns; column++)
        status[column] = 0x1F20;
    for (int column = 0; text[column]; column++)
        status[column] = static_cast<uint16_t>(0x1F00 | static_cast<uint8_t>(text[column]));
    // What a blinking "Loading..." left, written over with blanks, and
    // blanks in another foreground.
    for (int column = 20; column < 30; column++)
        status[column] = 0x9F20;
    for (int column = 30; column < 40; column++)
        status[column] = 0x1720;
    status[40] = 0x1F58;
    output.clear();
    term_present();
    EXPECT_EQ(output, "\x1b[25H\x1b[97;44mFile= NAME.TXT \x1b[25bX\x1b[K");
    term_repeat_supported = false;
}

// Until the program first waits, start-up's pictures are held but for the
// page rows once they bring text: the cleared screen and the loading
// screen never reach the terminal; the first page does at once, before
// the load ends, without the status line, which goes once at the first
// wait; and what is held goes out once a clock tick has passed, wait or
// no wait.
TEST_P(PresenterTest, StartUpPicturesOverwrittenBeforeTheFirstWaitAreNotSent) {
    const TerminalKind& kind = GetParam();
    Emulator terminal(kind.rows, kind.columns, kind.bce);
    uint16_t page[screen_cells];
    memcpy(page, video_adapter.cells, sizeof page);
    uint16_t loading[screen_cells];
    for (int cell = 0; cell < screen_cells; cell++)
        loading[cell] = cell < 24 * screen_columns ? 0x7020 : static_cast<uint16_t>(0x1F00 | ('a' + cell % 26));
    term_program_waited = false;
    term_presentation_held = false;
    term_busy_tick = -1;

    struct Step {
        const char* what;
        const uint16_t* screen;  // null: cleared to blanks
        void (*present)();
        bool sent;
        bool status_line_sent;
    };
    const Step steps[] = {
        {"the idle pass over the cleared screen", nullptr, term_present_unless_starting, false, false},
        {"the first read over the loading screen", loading, term_present_while_busy, false, false},
        {"the second read over the first page", page, term_present_while_busy, true, false},
        {"the third read over the same", page, term_present_while_busy, false, false},
        {"the first wait", page, term_present_before_wait, true, true},
    };
    for (const Step& step : steps) {
        if (step.screen)
            memcpy(video_adapter.cells, step.screen, sizeof page);
        else
            for (uint16_t& cell : video_adapter.cells)
                cell = 0x0720;
        output.clear();
        step.present();
        EXPECT_EQ(!output.empty(), step.sent) << kind.name << ", " << step.what;
        terminal.feed(output);
        bool status_line_shown = terminal.at(24, 0).glyph == expected_look(page[24 * screen_columns], kind).glyph;
        EXPECT_EQ(status_line_shown, step.status_line_sent) << kind.name << ", " << step.what;
    }
    EXPECT_EQ(difference(terminal), "") << kind.name;
    EXPECT_TRUE(term_program_waited);

    // A status line held for a clock tick shows, though the program never
    // waits; a page row that brings text shows at once.
    term_program_waited = false;
    video_adapter.cells[24 * screen_columns + 5] = 0x1F41;
    output.clear();
    term_present_unless_starting();
    term_present_if_tick_passed(clock_tick);
    EXPECT_EQ(output, "") << kind.name << ", within the tick";
    clock_tick++;
    term_present_if_tick_passed(clock_tick);
    terminal.feed(output);
    EXPECT_EQ(difference(terminal), "") << kind.name << ", a tick later";
    video_adapter.cells[5] = 0x7041;
    output.clear();
    term_present_while_busy();
    terminal.feed(output);
    EXPECT_EQ(difference(terminal), "") << kind.name << ", a page row";
    term_program_waited = true;
}

// A run of one character goes as one repeat (CSI n b) only for a glyph of
// one byte; a run of box lines or shades, several UTF-8 bytes each, goes
// cell by cell, since not every terminal that has the repeat repeats those.
TEST(PresenterRepeat, OnlyGlyphsOfOneByteAreRepeated) {
    std::string output;
    written_output = &output;
    start_terminal(terminal_kinds[0]);  // xterm-256color, UTF-8
    term_repeat_supported = true;
    mouse_driver = MouseDriverState{};
    for (int cell = 0; cell < screen_cells; cell++)
        video_adapter.cells[cell] = 0x7020;
    for (int column = 10; column < 50; column++) {
        video_adapter.cells[2 * screen_columns + column] = 0x70C4;  // a box line
        video_adapter.cells[4 * screen_columns + column] = 0x703D;  // equal signs
    }
    term_present();
    term_repeat_supported = false;
    EXPECT_NE(output.find("=\x1b[39b"), std::string::npos) << "the equal signs as one repeat";
    bool box_line_repeated = false;
    for (size_t at = output.find("\xe2\x94\x80\x1b["); at != std::string::npos;
         at = output.find("\xe2\x94\x80\x1b[", at + 1)) {
        size_t end = output.find_first_not_of("0123456789", at + 5);
        box_line_repeated = box_line_repeated || (end != std::string::npos && output[end] == 'b');
    }
    EXPECT_FALSE(box_line_repeated) << "no repeat of the box line";
    std::string line;
    for (int i = 0; i < 40; i++)
        line += "\xe2\x94\x80";
    EXPECT_NE(output.find(line), std::string::npos) << "the box line cell by cell";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PresenterTest, ::testing::ValuesIn(terminal_kinds),
                         [](const ::testing::TestParamInfo<TerminalKind>& info) { return info.param.id; });

}  // namespace
