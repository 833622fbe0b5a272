// End-to-end: the keys of other terminals reach the real lexivant as PC
// keys. It runs in a tmux pane with TERM naming the Linux console, screen
// or rxvt-unicode, so it adds that terminal's terminfo keys at start, and
// gets End, Home and F1 both as that terminal sends them (the entry's
// kend, khome and kf1) and as tmux itself sends them.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tests/harness/e2e_support.h"

namespace {

using namespace e2e;

// A terminal named by TERM, and whose bytes the keys are sent as.
struct TerminalCase {
    const char* name;
    const char* term;
    bool as_terminfo;  // the terminal's terminfo strings; else tmux's key names
};

// A case in a failure message: its name.
void PrintTo(const TerminalCase& terminal, std::ostream* out) {
    *out << terminal.name;
}

// A key, how it is sent, and what the pane shows after it. The keys are
// sent in this order to a 200-line document.
struct PageKey {
    const char* tmux_name;   // send-keys name
    const char* capability;  // the terminfo string the terminal sends for it
    int row;                 // a row of the pane that shows the key's effect
    const char* text;        // found in that row
    const char* status;      // found in the status line then; null: not looked at
};

constexpr PageKey page_keys[] = {
    {"End", "kend", 23, " Line 0200", "End\u2593"},
    {"Home", "khome", 0, " Line 0001", "\u2588Start"},
    {"F1", "kf1", 0, "LEXIVANT HELP:", nullptr},
};

class TerminalKeysInTmux : public TmuxCase, public ::testing::WithParamInterface<TerminalCase> {
protected:
    TerminalKeysInTmux() : TmuxCase("terminals-e2e") {}

    // Starts lexivant on the document with TERM set to the case's terminal.
    void start(const std::string& document) {
        std::string command = "cd " + shell_quote(directory) + " && " +
                              product_command(document, std::string("TERM=") + GetParam().term) +
                              "; echo EXIT=$?; sleep 60";
        open_pane(command, 80, 25);
    }

    // The terminal's terminfo string of the capability, in hex ("1b 5b 31 7e").
    static std::string terminfo_hex(const char* term, const char* capability) {
        std::string dump = run_shell("tput -T " + shell_quote(term) + " " + capability + " 2>/dev/null | od -An -tx1");
        std::stringstream bytes(dump);
        std::string hex;
        std::string byte;
        while (bytes >> byte)
            hex += (hex.empty() ? "" : " ") + byte;
        return hex;
    }

    // Whether the row of the pane holds the text.
    bool row_has(int number, const std::string& text) {
        return row(number).find(text) != std::string::npos;
    }
};

TEST_P(TerminalKeysInTmux, EndHomeAndF1) {
    const TerminalCase& terminal = GetParam();
    write_file("LINES.TXT", numbered_lines(200));
    start("LINES.TXT");
    ASSERT_TRUE(wait_for_row(24, "LINES.TXT")) << whole_screen();
    for (const PageKey& key : page_keys) {
        if (terminal.as_terminfo) {
            std::string hex = terminfo_hex(terminal.term, key.capability);
            ASSERT_FALSE(hex.empty()) << terminal.term << " has no " << key.capability;
            send_hex(hex);
        } else {
            tmux(std::string("send-keys -t e2e ") + key.tmux_name);
        }
        EXPECT_TRUE(wait_for([&] { return row_has(key.row, key.text) && (!key.status || row_has(24, key.status)); }))
            << terminal.name << " " << key.tmux_name << "\n"
            << whole_screen();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsTheySendThem, TerminalKeysInTmux,
    ::testing::Values(TerminalCase{"linux_terminfo", "linux", true}, TerminalCase{"linux_tmux_keys", "linux", false},
                      TerminalCase{"screen_256color_terminfo", "screen-256color", true},
                      TerminalCase{"screen_256color_tmux_keys", "screen-256color", false},
                      TerminalCase{"rxvt_unicode_256color_terminfo", "rxvt-unicode-256color", true},
                      TerminalCase{"rxvt_unicode_256color_tmux_keys", "rxvt-unicode-256color", false}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

}  // namespace
