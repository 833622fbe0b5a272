// tomely-util's answers to "--help" and "--version", written to standard
// output before the machine is prepared, so they need no terminal.
#include "platform/platform.h"
#include "reader/reader.h"

namespace {

// The compiler joins these adjacent literals into one string, so each printed line needs its own
// \n; without it, two lines run together. Nothing ties the wording to the code it describes, so a
// change there has to be repeated here by hand: the four refused endings repeat refused_extensions
// in startup.cpp, and the 79 columns repeat wrap_width. Positions are given counted from 1 while
// the code counts from 0: mouse_poll() tests pointer_row >= 23 and pointer_col < 40, which reads
// here as rows 24-25, columns 1-40, and the bar drawn over cells 62 to 79 becomes columns 63-80.
constexpr char help_text[] =
    "Usage: tomely-util [DOCUMENT [/SHELL-PROGRAM]]\n"
    "       tomely-util --help | --version\n"
    "\n"
    "Shows a plain-text document full-screen on an 80x25 screen, word-wrapped at\n"
    "79 columns and read from the disk as it is shown. Without a DOCUMENT a file\n"
    "picker lists the current directory. A name ending in COM, EXE, BAT or CMO is\n"
    "refused. The second word is the shell program that F2 runs, its first\n"
    "character dropped (write /vi for vi).\n"
    "\n"
    "Keys:\n"
    "  Up, Down           one line            PgUp, PgDn        one page\n"
    "  Home               start               End               last page\n"
    "  f, F               find a text         F1                help box\n"
    "  F2                 the shell program (without one: the picker, files only)\n"
    "  F3                 the file picker     F4                print it all\n"
    "  F6                 page colour         Esc               quit\n"
    "  The characters I Q H P G O @ ; < = > act as PgUp PgDn Up Down Home End\n"
    "  F6 F1 F2 F3 F4. Pasted text is typed into Find's field and does nothing\n"
    "  anywhere else: never a key.\n"
    "\n"
    "File picker: Up, Down; a character selects the next name starting with it;\n"
    "Enter goes into a directory, runs a COM, EXE or BAT file (then waits for a\n"
    "key) or opens the file; Esc leaves. Click a row to bring it to the top,\n"
    "click the top row to open it.\n"
    "\n"
    "Mouse (left button; rows and columns counted from 1 at the top left):\n"
    "  right edge, columns 79-80: row 1 start, rows 2-13 page up, rows 14-23 page\n"
    "  down, row 24 end; status line, columns 63-80: jump to that part of the\n"
    "  document; pointing into rows 24-25, columns 1-40 opens the mouse menu\n"
    "  (HELP, FIND, PRINT, SHELL, DIREC, QUIT), which a click on it closes.\n"
    "\n"
    "Environment:\n"
    "  LEXIVANT_DISPLAY   mono or colour: forces that display\n"
    "  NO_COLOR           when not empty: the monochrome display (so is a terminal\n"
    "                     of fewer than 8 colours)\n"
    "  LEXIVANT_CHARSET   cp437, utf-8 or auto (default): how documents are read;\n"
    "                     auto shows a UTF-8 document in the PC character set,\n"
    "                     what it lacks as a small square\n"
    "  LEXIVANT_MOUSE     off: no mouse\n"
    "  LEXIVANT_PRINTER   where F4 prints: |command, or a file appended to\n"
    "                     (unset: |lpr when lpr is installed)\n"
    "  COMSPEC            the command interpreter for the shell program (else\n"
    "                     /bin/sh)\n"
    "  TERM               the terminal type (keys, colours, mouse); one that cannot\n"
    "                     place the cursor (dumb) is refused\n"
    "  LEXIVANT_TRACE     a file that a trace of the terminal's input and output is\n"
    "                     appended to\n"
    "  LEXIVANT_SECURE    when not empty: no other program runs (F2's shell program,\n"
    "                     the mouse menu's SHELL and the picker's listed programs do\n"
    "                     nothing) and the picker changes to no directory outside\n"
    "                     the one the program started in: a reader set up for others\n"
    "\n"
    "Nothing is written to disk. The exit status is 0.\n"
    "The manual: man tomely-util, or the guide LEXIVANT.TXT read in lexivant.\n";

}  // namespace

// Hands the arguments and both texts to answer_information() and returns its result unchanged, so
// that routine alone decides what counts as a request. The texts are plain literals and use
// nothing that program_main() sets up; status_text, by contrast, is unreadable until
// unscramble_texts() has run.
int program_information(int argc, char** argv) {
    // PROGRAM_VERSION has to be a macro for a string literal, since the compiler joins it to its
    // neighbours; a variable there would not compile. With "9.9" the line would read "tomely-util
    // 9.9", the blank coming from the first literal and the line feed from the last.
    return answer_information(argc, argv, help_text, "tomely-util " PROGRAM_VERSION "\n");
}
