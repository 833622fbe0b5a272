// The 2.2 edition's answers to "--help" and "--version", written to standard
// output before the machine is prepared, so they need no terminal.
#include "platform/platform.h"
#include "reader/reader.h"

namespace {

// Holds the usage text as one constant and hands it, with a version line, to the shared answering
// routine, which gets both strings whichever option was typed. The adjacent literals join into a
// single string at compile time, so each row carries its own \n and no comma may stand between
// rows. The bracketed letters are the keys' PC scan codes read as ASCII: Up is 48h, which is 'H',
// and F10 is 44h, which is 'D', so a key given another code needs another letter here. The display
// rows mirror term_choose_adapter: the limit of 8 colours is tested there, and a forced colour
// display wins over NO_COLOR.
constexpr char help_text[] =
    "Usage: lexivant-util [DOCUMENT [/SHELL-COMMAND]]\n"
    "       lexivant-util --help | --version\n"
    "\n"
    "Shows a plain-text document full-screen on an 80x25 screen, reading each\n"
    "line again from the file as it is shown. DOCUMENT is the file to read\n"
    "(default: LEXIVANT.TXT in the current directory); names ending in COM, EXE,\n"
    "BAT or CMO are refused, and so is a file that starts like a DOS program.\n"
    "A second word is the command F2 runs, its first character replaced by a\n"
    "blank (\"/make check\" runs \" make check\"); without one, F2 opens a shell.\n"
    "Lines starting with \":\" are titles (shown without the colon).\n"
    "\n"
    "Keys (a letter with the same code acts as the key, shown in brackets):\n"
    "  Up (H), Down (P)          one line     PgUp (I), PgDn (Q)    one page\n"
    "  Home (G), Ctrl-Home (w)   start        End (O), Ctrl-End (u) end\n"
    "  f, F, Ctrl-F9             find         F10 (D)               title list\n"
    "  F1 (;)                    help         F9 (C), Alt-A         about\n"
    "  F2 (<)                    shell        F4 (>)                print\n"
    "  F6 (@)                    page colour  Esc                   quit\n"
    "Find: ENTER searches from the start, Alt-F from the top line; then ENTER\n"
    "or a click goes on, B back to the match before, Esc ends.\n"
    "\n"
    "Mouse (either button; rows and columns counted from 1 at the top left):\n"
    "  right edge, columns 79-80: row 1 start, rows 2-13 page up, rows 14-23\n"
    "  page down, row 24 end; status line, columns 63-80: jump to that part of\n"
    "  the document; pointing at rows 24-25 left of column 41 opens the\n"
    "  mouse menu (HELP, FIND, PRINT, SHELL, HILIT, QUIT), which holds the\n"
    "  pointer until an item is clicked or the right button gives it up; the\n"
    "  wheel scrolls three lines per notch.\n"
    "\n"
    "Environment:\n"
    "  LEXIVANT_PRINTER   the printer: \"|command\" pipes each printout into the\n"
    "                     command, any other value is a file appended to; unset,\n"
    "                     \"|lpr\" when lpr is on the PATH, else no printer; a\n"
    "                     UTF-8 document prints as its own characters\n"
    "  COMSPEC            the command interpreter for the shell command (else\n"
    "                     /bin/sh)\n"
    "  SHELL              the shell F2 opens without a shell command (else /bin/sh)\n"
    "  LEXIVANT_DISPLAY   mono or colour: forces that display\n"
    "  NO_COLOR           when not empty: the monochrome display (so is a terminal\n"
    "                     of fewer than 8 colours)\n"
    "  LEXIVANT_MOUSE     off: no mouse\n"
    "  LEXIVANT_CHARSET   cp437, utf-8 or auto (default): how documents are read;\n"
    "                     auto shows a UTF-8 document in the PC character set,\n"
    "                     what it lacks as a small square\n"
    "  TERM               the terminal type (keys, colours, mouse); one that cannot\n"
    "                     place the cursor (dumb) is refused\n"
    "  LEXIVANT_TRACE     a file that a trace of the terminal's input and output is\n"
    "                     appended to\n"
    "  LEXIVANT_SECURE    when not empty: no other program runs (F2 and the mouse\n"
    "                     menu's SHELL do nothing), for a reader set up for others\n"
    "\n"
    "A printout that fails shows \"Printer not ready\". A refused or empty\n"
    "document's reason goes to standard error at the end. The exit status is 0,\n"
    "also after a refusal; 1 without a terminal.\n"
    "The manual: man lexivant-util, or the guide LEXIVANT.TXT read in lexivant.\n";

}  // namespace

// Decides nothing itself: the arguments go on unchanged and the shared routine's result comes back
// as it is, so what the int means to the caller is settled there. This function adds just the two
// texts that belong to this program.
int program_information(int argc, char** argv) {
    // The version line is also joined at compile time, which works only while PROGRAM_VERSION is a
    // macro that expands to a string literal; a number or a char pointer would not compile here.
    // The blank after the program's name is inside the first literal, and the last literal ends
    // the line.
    return answer_information(argc, argv, help_text, "lexivant-util " PROGRAM_VERSION "\n");
}
