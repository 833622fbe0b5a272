// The terminal input decoder: each terminal's sequences for each key, split
// reads, the Esc timeout, mouse reports, bracketed paste, typed UTF-8 and
// the sequences added from the terminal's description.
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/decoder_reading.h"

namespace {

// The events of the bytes read at once.
std::string decode_whole(const std::string& bytes, bool flush = false) {
    // A fresh Feed means no pending bytes carry over from an earlier call. The paste state and the
    // added sequences live in the decoder itself, so those do carry over:
    // ResetForgetsPasteAndAddedSequences opens a paste through this helper and then finds it still
    // open.
    Feed input;
    feed(&input, bytes, flush);
    return describe_all(input.events);
}

// The events of the bytes read one at a time, never flushed; the pending
// bytes that were left are added as "pending N".
std::string decode_bytewise(const std::string& bytes) {
    Feed input;
    // One Feed serves the whole loop, so the start of a sequence has to survive in its pending
    // bytes until the rest arrives. Building the string from a count and a char keeps a 00h byte,
    // which a C string would lose.
    for (char ch : bytes)
        feed(&input, std::string(1, ch), false);
    std::string text = describe_all(input.events);
    // No expected text contains "pending", so a byte left waiting makes the comparison fail. This
    // is how check_cases also proves that the input was used up, since decode_whole does not
    // report leftovers.
    if (!input.pending.empty())
        text += " pending " + std::to_string(input.pending.size());
    return text;
}

// The decoder keeps its state in globals, among them the paste flag and the table of added
// sequences. Resetting on both sides of each test keeps the tests independent of their order.
class InputDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        decoder_reset();
    }
    // Several tests finish with a paste open or the table full; without this reset, code that runs
    // later in the same process would inherit that.
    void TearDown() override {
        decoder_reset();
    }
};

// The bytes are a std::string so that a case can hold 00h when it is built with an explicit
// length. In the expected text events are joined by " | ", a key is its bytes in hex ("00 48" is
// an extended key, zero and then its scan code), and a mouse event is its kind, button and
// zero-based column,row.
struct DecodeCase {
    const char* name;
    std::string bytes;
    const char* expected;
};

// Every case gives its events when read at once and when read byte by byte.
void check_cases(const std::vector<DecodeCase>& cases) {
    // Nothing is flushed or reset between the two decodings or between cases. A case therefore has
    // to be complete without a timeout, which rules out a bare ESC [, and has to close any paste
    // it opens, or the following decodings would read their sequences as pasted text.
    for (const DecodeCase& test : cases) {
        EXPECT_EQ(decode_whole(test.bytes), test.expected) << test.name;
        EXPECT_EQ(decode_bytewise(test.bytes), test.expected) << test.name << " (byte by byte)";
    }
}

// The spellings of one key must all meet in one PC code. Home, for example, comes here as ESC [ H,
// ESC O H, ESC [ 1 ~ and ESC [ 7 ~, and each gives 00 47.
TEST_F(InputDecoderTest, CursorKeysInEveryForm) {
    check_cases({
        {"xterm up", "\x1b[A", "00 48"},
        {"xterm down", "\x1b[B", "00 50"},
        {"xterm right", "\x1b[C", "00 4D"},
        {"xterm left", "\x1b[D", "00 4B"},
        {"application up", "\x1bOA", "00 48"},
        {"application down", "\x1bOB", "00 50"},
        {"application right", "\x1bOC", "00 4D"},
        {"application left", "\x1bOD", "00 4B"},
        {"xterm home", "\x1b[H", "00 47"},
        {"xterm end", "\x1b[F", "00 4F"},
        {"application home", "\x1bOH", "00 47"},
        {"application end", "\x1bOF", "00 4F"},
        {"vt220 find as home", "\x1b[1~", "00 47"},
        {"vt220 select as end", "\x1b[4~", "00 4F"},
        {"rxvt home", "\x1b[7~", "00 47"},
        {"rxvt end", "\x1b[8~", "00 4F"},
        {"insert", "\x1b[2~", "00 52"},
        {"delete", "\x1b[3~", "00 53"},
        {"page up", "\x1b[5~", "00 49"},
        {"page down", "\x1b[6~", "00 51"},
    });
}

// The xterm modifier parameter is 1 plus a bit sum of shift 1, alt 2 and ctrl 4: 5 is ctrl, and 6
// is ctrl with shift, which still gives the ctrl code. The rxvt forms use another final byte
// instead (^ for ctrl, $ for shift, lower-case letters for arrows) and put an extra ESC in front
// for alt. When alt and ctrl come together on Left, ctrl decides: 00 73.
TEST_F(InputDecoderTest, ModifiedCursorKeys) {
    check_cases({
        {"xterm ctrl-home", "\x1b[1;5H", "00 77"},
        {"xterm ctrl-end", "\x1b[1;5F", "00 75"},
        {"xterm ctrl-left", "\x1b[1;5D", "00 73"},
        {"xterm ctrl-right", "\x1b[1;5C", "00 74"},
        {"xterm ctrl-page-up", "\x1b[5;5~", "00 84"},
        {"xterm ctrl-page-down", "\x1b[6;5~", "00 76"},
        {"vt220 ctrl-home", "\x1b[1;5~", "00 77"},
        {"old xterm ctrl-left", "\x1bO5D", "00 73"},
        {"ctrl-shift-left", "\x1b[1;6D", "00 73"},
        {"rxvt ctrl-home", "\x1b[7^", "00 77"},
        {"rxvt ctrl-end", "\x1b[8^", "00 75"},
        {"rxvt ctrl-page-up", "\x1b[5^", "00 84"},
        {"rxvt ctrl-page-down", "\x1b[6^", "00 76"},
        {"rxvt ctrl-left", "\x1bOd", "00 73"},
        {"rxvt ctrl-right", "\x1bOc", "00 74"},
        // Modifiers the PC has no code for give the plain key.
        {"xterm shift-up", "\x1b[1;2A", "00 48"},
        {"xterm alt-down", "\x1b[1;3B", "00 50"},
        {"xterm ctrl-up", "\x1b[1;5A", "00 48"},
        {"xterm ctrl-delete", "\x1b[3;5~", "00 53"},
        {"rxvt shift-up", "\x1b[a", "00 48"},
        {"rxvt shift-left", "\x1b[d", "00 4B"},
        {"rxvt shift-page-up", "\x1b[5$", "00 49"},
        {"rxvt ctrl-up", "\x1bOa", "00 48"},
        {"rxvt alt-up", "\x1b\x1b[A", "00 48"},
        {"rxvt alt-ctrl-left", "\x1b\x1bOd", "00 73"},
    });
}

// F1 to F10 have consecutive codes from 3B plain, 54 with shift, 5E with ctrl and 68 with alt, so
// ctrl-F9 is 5E + 8 = 66 and alt-F4 is 68 + 3 = 6B. F11 and F12 lie outside those runs. The tilde
// numbers have gaps (15 then 17, 21 then 23), so a key cannot be found by plain subtraction. In
// the console forms the second bracket does not end the sequence; one more letter follows.
TEST_F(InputDecoderTest, FunctionKeysInEveryForm) {
    check_cases({
        {"vt100 F1", "\x1bOP", "00 3B"},
        {"vt100 F2", "\x1bOQ", "00 3C"},
        {"vt100 F3", "\x1bOR", "00 3D"},
        {"vt100 F4", "\x1bOS", "00 3E"},
        {"rxvt F1", "\x1b[11~", "00 3B"},
        {"rxvt F2", "\x1b[12~", "00 3C"},
        {"rxvt F3", "\x1b[13~", "00 3D"},
        {"rxvt F4", "\x1b[14~", "00 3E"},
        {"console F1", "\x1b[[A", "00 3B"},
        {"console F2", "\x1b[[B", "00 3C"},
        {"console F3", "\x1b[[C", "00 3D"},
        {"console F4", "\x1b[[D", "00 3E"},
        {"console F5", "\x1b[[E", "00 3F"},
        {"F5", "\x1b[15~", "00 3F"},
        {"F6", "\x1b[17~", "00 40"},
        {"F7", "\x1b[18~", "00 41"},
        {"F8", "\x1b[19~", "00 42"},
        {"F9", "\x1b[20~", "00 43"},
        {"F10", "\x1b[21~", "00 44"},
        {"F11", "\x1b[23~", "00 85"},
        {"F12", "\x1b[24~", "00 86"},
        {"xterm ctrl-F9", "\x1b[20;5~", "00 66"},
        {"rxvt ctrl-F9", "\x1b[20^", "00 66"},
        {"xterm shift-F1", "\x1b[1;2P", "00 54"},
        {"xterm ctrl-F1", "\x1b[1;5P", "00 5E"},
        {"xterm alt-F4", "\x1b[1;3S", "00 6B"},
        {"old xterm shift-F1", "\x1bO2P", "00 54"},
        {"rxvt alt-F1", "\x1b\x1bOP", "00 68"},
        {"xterm ctrl-F12", "\x1b[24;5~", "00 8A"},
    });
}

// The keypad codes expected here lie 40h below the final byte of their sequence: M (4D) gives 0D,
// k (6B) gives 2B, p (70) gives 30. The last case has no gaps between keys and sequences, so each
// sequence must stop exactly at its own final byte.
TEST_F(InputDecoderTest, PlainAndControlKeys) {
    check_cases({
        {"enter", "\r", "0D"},
        {"line feed as enter", "\n", "0D"},
        {"delete as backspace", "\x7f", "08"},
        {"ctrl-h backspace", "\x08", "08"},
        {"tab", "\t", "09"},
        {"ctrl-c passes as itself", "\x03", "03"},
        {"ctrl-a", "\x01", "01"},
        {"letters and digits", "aZ9 ", "61 | 5A | 39 | 20"},
        // A lone 00h would make the reader take the next key as a scan code.
        {"ctrl-@ as its PC form", std::string("\0x", 2), "00 03 | 78"},
        {"shift-tab", "\x1b[Z", "00 0F"},
        {"shift-tab as ESC TAB", "\x1b\t", "00 0F"},
        {"keypad enter", "\x1bOM", "0D"},
        {"keypad plus", "\x1bOk", "2B"},
        {"keypad digits", "\x1bOp\x1bOy", "30 | 39"},
        {"sequences between keys", "a\x1b[Ab\x1bOPc", "61 | 00 48 | 62 | 00 3B | 63"},
    });
}

// Scan codes follow the position on the keyboard, not the alphabet: q is 10, a is 1E, z is 2C.
// Case makes no difference, and ESC claims just one character, so the y after alt-x is a key of
// its own. Some literals are split because a hex escape takes in every hex digit after it: "\x1ba"
// would be one escape, not ESC and a letter.
TEST_F(InputDecoderTest, AltWithALetterGivesItsScanCode) {
    check_cases({
        {"alt-a",
         "\x1b"
         "a",
         "00 1E"},
        {"alt-f",
         "\x1b"
         "f",
         "00 21"},
        {"alt-h", "\x1bh", "00 23"},
        {"alt-q", "\x1bq", "00 10"},
        {"alt-m", "\x1bm", "00 32"},
        {"alt-p", "\x1bp", "00 19"},
        {"alt-z", "\x1bz", "00 2C"},
        {"alt-shift-a",
         "\x1b"
         "A",
         "00 1E"},
        {"alt-shift-h", "\x1bH", "00 23"},
        {"alt-x then a key", "\x1bxy", "00 2D | 79"},
    });
}

// Where no Alt code exists, as for space or Ctrl-A, the ESC and the key are given as two events,
// so neither is lost. The two pairs that begin longer sequences, ESC [ and ESC O, are checked
// apart from the table because they give nothing until a flush.
TEST_F(InputDecoderTest, AltWithOtherKeysGivesTheirScanCodes) {
    // Codes of the PC's enhanced keyboard; a shifted character is its key.
    check_cases({
        {"alt-1",
         "\x1b"
         "1",
         "00 78"},
        {"alt-0",
         "\x1b"
         "0",
         "00 81"},
        {"alt-shift-1", "\x1b!", "00 78"},
        {"alt-minus", "\x1b-", "00 82"},
        {"alt-equals", "\x1b=", "00 83"},
        {"alt-semicolon", "\x1b;", "00 27"},
        {"alt-backslash", "\x1b\\", "00 2B"},
        {"alt-slash", "\x1b/", "00 35"},
        {"alt-question", "\x1b?", "00 35"},
        {"alt-enter", "\x1b\r", "00 1C"},
        {"alt-backspace", "\x1b\x7f", "00 0E"},
        {"alt-ctrl-h backspace", "\x1b\b", "00 0E"},
        {"alt-space is a blank", "\x1b ", "1B | 20"},
        {"alt with a control key", "\x1b\x01", "1B | 01"},
    });
    // Alt-[ looks like the start of a CSI sequence until the timeout.
    EXPECT_EQ(decode_whole("\x1b["), "");
    // The flush argument stands for the timeout: no more bytes are coming, so the held pair is
    // settled as one Alt key.
    EXPECT_EQ(decode_whole("\x1b[", true), "00 1A");
    // Alt-O looks like the start of an SS3 sequence until the timeout.
    EXPECT_EQ(decode_whole("\x1bO"), "");
    EXPECT_EQ(decode_whole("\x1bO", true), "00 18");
}

// ESC may begin any sequence, so it can only be taken as the Esc key once the timeout says that
// nothing follows it.
TEST_F(InputDecoderTest, EscAloneWaitsForTheTimeout) {
    Feed input;
    feed(&input, "\x1b", false);
    EXPECT_EQ(describe_all(input.events), "");
    EXPECT_EQ(input.pending, "\x1b");
    // This read adds no bytes, so the 1B that appears can only come from the ESC kept pending by
    // the read before.
    feed(&input, "", true);
    EXPECT_EQ(describe_all(input.events), "1B");
    EXPECT_EQ(input.pending, "");

    // These inputs need the flush to be settled, so they go through decode_whole alone;
    // decode_bytewise never flushes. In "esc esc bracket" the first ESC becomes the Esc key and
    // the remaining pair Alt-[. An ESC before a mouse report is likewise a key of its own, because
    // the alt prefix applies to keys.
    struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"esc twice", "\x1b\x1b", "1B | 1B"},
        {"esc and bracket is alt-[", "\x1b[", "00 1A"},
        {"esc esc bracket", "\x1b\x1b[", "1B | 00 1A"},
        {"esc then a digit, read at once, is alt",
         "\x1b"
         "1",
         "00 78"},
        {"esc then enter, read at once, is alt", "\x1b\r", "00 1C"},
        {"esc then an arrow", "\x1b\x1b[B", "00 50"},  // read as Alt-Down, which is Down
        {"esc then a click", "\x1b\x1b[<0;1;1M", "1B | press 0 @0,0"},
        // A sequence cut off once it has parameters is broken, not typed.
        {"cut-off csi", "\x1b[1;5", ""},
        {"cut-off ss3", "\x1bO1;", ""},
        {"cut-off sgr mouse", "\x1b[<0;12", ""},
        {"cut-off x10 mouse", "\x1b[M #", ""},
        {"cut-off console key", "\x1b[[", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(decode_whole(test.bytes, true), test.expected) << test.name;
}

// The inputs stop at different stages: after the introducer, among the parameters, inside a mouse
// report. A byte that survived the timeout would be joined to the next key typed and spoil it.
TEST_F(InputDecoderTest, FlushTakesEverything) {
    const char* inputs[] = {"\x1b", "\x1b[", "\x1b[1;5", "\x1b[M", "\x1bO", "\x1b\x1b", "ab\x1b[<3"};
    for (const char* bytes : inputs) {
        Feed input;
        feed(&input, bytes, true);
        EXPECT_EQ(input.pending.size(), 0u) << describe_all(input.events);
    }
}

// The x at the end of most cases shows where decoding resumed: a lone 78 means that the sequence
// was swallowed whole and nothing after it. A control byte after ESC [ alone gives all three bytes
// as keys, while after parameters the broken part is dropped and only the control byte remains.
TEST_F(InputDecoderTest, UnknownAndBrokenSequencesAreDropped) {
    check_cases({
        {"unknown tilde number", "\x1b[99~x", "78"},
        {"shift-F3 of rxvt (F13)", "\x1b[25~x", "78"},
        {"device attributes reply", "\x1b[?1;2cx", "78"},
        {"cursor position report", "\x1b[24;80Rx", "78"},
        {"focus in and out", "\x1b[I\x1b[Ox", "78"},
        {"keypad 5", "\x1b[E\x1b[Gx", "78"},
        {"intermediate byte", "\x1b[1 qx", "78"},
        {"paste end outside a paste", "\x1b[201~x", "78"},
        {"unknown ss3", "\x1bO~x", "78"},
        {"kitty key report", "\x1b[97;5ux", "78"},
        {"sub-parameters", "\x1b[1:2Ax", "78"},
        // The byte that breaks a sequence is a key of its own.
        {"broken by ctrl-c", "\x1b[12\x03", "03"},
        {"esc and bracket before a control", "\x1b[\r", "1B | 5B | 0D"},
    });
}

TEST_F(InputDecoderTest, OverlongSequenceDoesNotHoldUpInput) {
    // No terminal sends this many parameter bytes; waiting for its end would
    // keep every later key back.
    std::string bytes = "\x1b[" + std::string(40, '1');
    Feed input;
    feed(&input, bytes, false);
    // The read was 42 bytes long: ESC, the bracket and 40 digits. Fewer than 40 still pending
    // means that the decoder gave up although no final byte had come. The exact limit is left
    // open.
    EXPECT_LT(input.pending.size(), 40u);
    feed(&input, "~x", false);
    EXPECT_EQ(input.pending, "");
}

// Coordinates in a report count from 1 and in events from 0, so 10;5 becomes 9,4. The low two bits
// of the code are the button, 4 is shift, 16 is ctrl, 32 motion and 64 the wheel: 52 = 32 + 16 + 4
// is motion with button 0, and 68 = 64 + 4 is still wheel up. A final M is a press and m a
// release. A wheel notch becomes three arrow keys.
TEST_F(InputDecoderTest, SgrMouseReports) {
    check_cases({
        {"press and release in one read", "\x1b[<0;10;5M\x1b[<0;10;5m", "press 0 @9,4 | release 0 @9,4"},
        {"right button", "\x1b[<2;1;1M\x1b[<2;1;1m", "press 2 @0,0 | release 2 @0,0"},
        {"middle button", "\x1b[<1;80;25M", "press 1 @79,24"},
        {"drag", "\x1b[<32;4;3M", "motion 0 @3,2"},
        {"motion without a button", "\x1b[<35;40;12M", "motion 3 @39,11"},
        {"ctrl and shift bits ignored", "\x1b[<20;2;2M\x1b[<52;3;2M", "press 0 @1,1 | motion 0 @2,1"},
        {"past the X10 range", "\x1b[<0;300;240M", "press 0 @299,239"},
        {"wheel up", "\x1b[<64;5;5M", "00 48 | 00 48 | 00 48"},
        {"wheel down", "\x1b[<65;5;5M", "00 50 | 00 50 | 00 50"},
        {"wheel with shift", "\x1b[<68;5;5M", "00 48 | 00 48 | 00 48"},
        {"horizontal wheel dropped", "\x1b[<66;5;5Mx", "78"},
        {"extra buttons dropped", "\x1b[<128;5;5M\x1b[<129;5;5mx", "78"},
        {"missing coordinate dropped", "\x1b[<0;5Mx", "78"},
        {"between keys", "a\x1b[<0;2;3Mb", "61 | press 0 @1,2 | 62"},
    });
}

TEST_F(InputDecoderTest, X10MouseReports) {
    // Each value is sent as one byte raised by 32, and coordinates also count from 1, hence 33:
    // column 9 is sent as byte 42. A release has code 3 whichever button it was, so it shows as
    // "release 3".
    auto report = [](int code, int column, int row) {
        return std::string("\x1b[M") + char(code + 32) + char(column + 33) + char(row + 33);
    };
    // The three bytes after ESC [ M are taken by count, whatever their values; even a bracket or
    // an M among them is a coordinate. The largest byte gives 255 - 33 = 222, and 0, sent for a
    // position out of range, gives the same corner. The strings with zeros need their length of 6
    // spelled out.
    check_cases({
        {"press and release", report(0, 9, 4) + report(3, 9, 4), "press 0 @9,4 | release 3 @9,4"},
        {"right press", report(2, 0, 0), "press 2 @0,0"},
        {"drag", report(32, 5, 6), "motion 0 @5,6"},
        {"motion without a button", report(35, 7, 8), "motion 3 @7,8"},
        {"wheel up", report(64, 1, 1), "00 48 | 00 48 | 00 48"},
        {"wheel down", report(65, 1, 1), "00 50 | 00 50 | 00 50"},
        {"coordinate bytes that look like a sequence", report(0, '[' - 33, 'M' - 33), "press 0 @58,44"},
        {"far corner clamps", std::string("\x1b[M \xff\xff", 6), "press 0 @222,222"},
        {"out of range sent as 0", std::string("\x1b[M \0\0", 6), "press 0 @222,222"},
    });
}

TEST_F(InputDecoderTest, EventsBeyondTheRoomStayPending) {
    Feed input;
    // The last argument is the room for events in this read. With room for one, the release must
    // stay behind as raw bytes: a sequence may be consumed only when its event can be delivered.
    feed(&input, "\x1b[<0;10;5M\x1b[<0;10;5m", false, 1);
    EXPECT_EQ(describe_all(input.events), "press 0 @9,4");
    EXPECT_EQ(input.pending, "\x1b[<0;10;5m");
    feed(&input, "", false, 1);
    EXPECT_EQ(describe_all(input.events), "press 0 @9,4 | release 0 @9,4");

    // The three presses of a wheel notch are given together or not at all.
    Feed wheel;
    // A notch needs three events and there is room for two, so all 10 bytes of the report stay
    // pending. Giving two now would leave no bytes from which to make the third later.
    feed(&wheel, "\x1b[<64;1;1M", false, 2);
    EXPECT_EQ(wheel.events.size(), 0u);
    EXPECT_EQ(wheel.pending.size(), 10u);
    feed(&wheel, "", false, 3);
    EXPECT_EQ(describe_all(wheel.events), "00 48 | 00 48 | 00 48");
}

// CR and LF each count as an Enter, so a CR LF pair gives two. An ESC has to wait until the bytes
// after it can no longer be the end marker: in ESC [ 2 0 x the x settles it, the ESC is dropped
// and the other four are text. When a second ESC follows the first, the search starts again at the
// second, or the real marker would be missed and the paste would not end.
TEST_F(InputDecoderTest, BracketedPasteIsTypedText) {
    // Pasted text is never a command: an ESC is dropped and what follows it
    // is text, and so are the control bytes that would act as keys (Ctrl-C
    // the break, Ctrl-Z the stop, Backspace, Ctrl-@).
    check_cases({
        {"sequences inside are text", "\x1b[200~a\x1b[Ab\x1b[201~c", "61 | 5B | 41 | 62 | 63"},
        {"line ends are enter", "\x1b[200~1\r\n2\n\x1b[201~", "31 | 0D | 0D | 32 | 0D"},
        {"a tab is text", "\x1b[200~a\tb\x1b[201~", "61 | 09 | 62"},
        {"control bytes are dropped", std::string("\x1b[200~a\x03\x1a\x7f\x08\x00\x1b\x01z\x1b[201~", 21), "61 | 7A"},
        {"esc just before the end marker", "\x1b[200~\x1b\x1b[201~x", "78"},
        {"a near miss of the end marker", "\x1b[200~\x1b[20x\x1b[201~\x1b[A", "5B | 32 | 30 | 78 | 00 48"},
        {"mouse reports inside are text", "\x1b[200~\x1b[<0;1;1M\x1b[201~", "5B | 3C | 30 | 3B | 31 | 3B | 31 | 4D"},
    });
}

TEST_F(InputDecoderTest, KeysOfAPasteAreMarkedPasted) {
    // Only the keys between the markers are pasted, across reads too;
    // typed keys around them are not.
    Feed input;
    feed(&input, "a\x1b[200~b\r", false);
    feed(&input, "c\x1b[201~d\x1b[B", false);
    // An assertion that stops the test, because the marks below are read by position and mean
    // nothing if the events differ.
    ASSERT_EQ(describe_all(input.events), "61 | 62 | 0D | 63 | 64 | 00 50");
    std::string marks;
    for (const InputEvent& event : input.events)
        marks += event.pasted ? 'p' : '-';
    // One mark for each event: the typed a, then b, Enter and c from the paste, then the typed d
    // and Down.
    EXPECT_EQ(marks, "-ppp--");
}

TEST_F(InputDecoderTest, PasteLastsAcrossReads) {
    Feed input;
    feed(&input, "\x1b[200~ab", false);
    feed(&input, "\x1b[20", false);
    EXPECT_EQ(input.pending, "\x1b[20");  // could be the end marker
    // These two bytes complete the marker begun in the last read, so the arrow right after them is
    // a key again.
    feed(&input, "1~\x1b[B", false);
    EXPECT_EQ(describe_all(input.events), "61 | 62 | 00 50");
    EXPECT_FALSE(decoder_in_paste);

    // After the timeout a partial end marker is pasted text, and an ESC
    // alone is never the Esc key.
    Feed cut;
    // A timeout settles the partial marker but does not close the paste: the ESC is dropped, "[2"
    // becomes text, and the next read is still pasted.
    feed(&cut, "\x1b[200~x\x1b[2", true);
    EXPECT_EQ(describe_all(cut.events), "78 | 5B | 32");
    feed(&cut, "\x1b", true);
    EXPECT_EQ(describe_all(cut.events), "78 | 5B | 32");
    EXPECT_TRUE(decoder_in_paste);
}

// If the end marker never comes, neither a timeout nor an arrow key gets the decoder out of the
// paste; decoder_end_paste is the way out that does not also forget the added sequences.
TEST_F(InputDecoderTest, PasteWithoutItsEndEndsWhenTold) {
    Feed input;
    feed(&input, "\x1b[200~ab", false);
    feed(&input, "\x1b[B", false);
    EXPECT_EQ(describe_all(input.events), "61 | 62 | 5B | 42") << "still pasted";
    decoder_end_paste();
    EXPECT_FALSE(decoder_in_paste);
    // Ctrl-C and the flushed Esc are good probes here, since a paste drops both; seeing 03 and 1B
    // shows that typing has its normal meaning again.
    feed(&input, "\x1b[B\x03", false);
    feed(&input, "\x1b", true);
    EXPECT_EQ(describe_all(input.events), "61 | 62 | 5B | 42 | 00 50 | 03 | 1B") << "keys again";
    // The end marker that comes late is dropped like any unknown sequence.
    EXPECT_EQ(decode_whole("\x1b[201~x"), "78");
}

// A character becomes its PC code if that is not a control key, else its base letter (r with caron
// gives 72), else the substitute FE. A combining mark alone and malformed bytes give nothing, and
// a lead byte cut short does not take the following key with it.
TEST_F(InputDecoderTest, Utf8CharactersGiveThePcCodeThatShowsThem) {
    decoder_set_utf8(true);
    check_cases({
        {"e acute", "\xc3\xa9", "82"},
        {"u diaeresis and sharp s", "\xc3\xbc\xc3\x9f", "81 | E1"},
        {"no-break space", "\xc2\xa0", "FF"},
        {"box drawing", "\xe2\x94\x80", "C4"},
        {"a letter the set lacks gives its base letter", "\xc5\x99", "72"},
        {"a Cyrillic letter gives the substitute, never nothing", "\xd0\xa3x", "FE | 78"},
        {"euro sign: the substitute",
         "\xe2\x82\xac"
         "x",
         "FE | 78"},
        {"smiley's code is a control key: the substitute",
         "\xe2\x98\xba"
         "x",
         "FE | 78"},
        {"emoji: the substitute",
         "\xf0\x9f\x98\x80"
         "x",
         "FE | 78"},
        {"a mark typed alone gives nothing",
         "\xcc\x81"
         "x",
         "78"},
        {"stray continuation byte", "\x80x", "78"},
        {"overlong slash", "\xc0\xafx", "78"},
        {"surrogate", "\xed\xa0\x80x", "78"},
        {"lead cut by a key", "\xc3x", "78"},
        {"pasted", "\x1b[200~\xc3\xa9\x1b[201~", "82"},
    });
    // An unfinished character waits for its next byte as a sequence does, but on the timeout it
    // vanishes without an event, where a lone ESC would become a key.
    Feed input;
    feed(&input, "\xc3", false);
    EXPECT_EQ(input.pending, "\xc3");
    feed(&input, "", true);
    EXPECT_EQ(input.pending, "");
    EXPECT_EQ(input.events.size(), 0u);
}

// With UTF-8 off each high byte is a key of its own, so the two bytes that were one letter in the
// test above now give two events.
TEST_F(InputDecoderTest, WithoutUtf8HighBytesPassAsTheyAre) {
    decoder_set_utf8(false);
    check_cases({
        {"cp437 byte", "\x82", "82"},
        {"utf-8 bytes one by one", "\xc3\xa9", "C3 | A9"},
    });
}

TEST_F(InputDecoderTest, AddedSequences) {
    const uint8_t f1[] = {0x00, 0x3B};
    const uint8_t f2[] = {0x00, 0x3C};
    const uint8_t up[] = {0x00, 0x48};
    decoder_add_sequence("\x1b[25~", f1, 2);  // unknown to the decoder until added
    decoder_add_sequence("\x1bOP", f2, 2);    // the terminal's own description wins
    decoder_add_sequence(
        "\x9b"
        "A",
        up, 2);  // 8-bit CSI
    // Byte 9B is a continuation byte in UTF-8 and, standing alone, would be dropped. With UTF-8
    // on, the "8-bit form" case shows that added sequences are matched first.
    decoder_set_utf8(true);
    check_cases({
        {"added", "\x1b[25~", "00 3B"},
        {"added over built-in", "\x1bOP", "00 3C"},
        {"8-bit form",
         "\x9b"
         "A",
         "00 48"},
        {"built-in still known", "\x1b[11~", "00 3B"},
    });

    decoder_add_sequence("\x1b[25~", up, 2);
    EXPECT_EQ(decode_whole("\x1b[25~"), "00 48") << "adding again changes the key";
    // Adding a known sequence again replaces its key instead of taking a new slot, so the count
    // stays at the three distinct sequences.
    EXPECT_EQ(decoder_sequence_count, 3);

    // Forms that cannot be given are refused rather than stored.
    const uint8_t bad_extended[] = {0x41, 0x42};
    const uint8_t lone_zero[] = {0x00};
    // In turn: a two-byte key that does not begin with 00, a key that is a lone 00, a sequence
    // that is nothing but ESC, and one of 19 bytes, which is too long. The count below shows that
    // none of them took a slot.
    decoder_add_sequence("\x1b[26~", bad_extended, 2);
    decoder_add_sequence("\x1b[26~", lone_zero, 1);
    decoder_add_sequence("\x1b", f1, 2);
    decoder_add_sequence("\x1b[1234567890123456~", f1, 2);
    EXPECT_EQ(decoder_sequence_count, 3);

    // The table is fixed in size; additions past it are ignored.
    for (int i = 0; i < decoder_sequence_capacity + 10; i++) {
        // Each number is new, so no addition replaces an earlier one. With three slots already
        // taken, the loop offers 13 more than the table can hold.
        std::string sequence = "\x1b[" + std::to_string(300 + i) + "~";
        decoder_add_sequence(sequence.c_str(), f1, 2);
    }
    EXPECT_EQ(decoder_sequence_count, decoder_sequence_capacity);
    // The first sequence of the loop got a slot, and the refused ones after it have not disturbed
    // it.
    EXPECT_EQ(decode_whole("\x1b[300~"), "00 3B");
}

TEST_F(InputDecoderTest, ResetForgetsPasteAndAddedSequences) {
    const uint8_t f1[] = {0x00, 0x3B};
    decoder_add_sequence("\x1b[25~", f1, 2);
    decode_whole("\x1b[200~");
    EXPECT_TRUE(decoder_in_paste);
    decoder_reset();
    EXPECT_FALSE(decoder_in_paste);
    // One read checks both: the sequence that had been added is unknown again and dropped, and the
    // arrow is a key, where an open paste would have given 5B and 41 as text.
    EXPECT_EQ(decode_whole("\x1b[25~\x1b[A"), "00 48");
}

}  // namespace
