// The full reader's answers to "--help" and "--version": what a Unix user
// types first to learn a program. Written to standard output before the
// machine is prepared, so they need no terminal.
#include <cstdio>

#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/reader.h"

namespace {

// One string, joined at compile time from adjacent literals, so INSTALLED_MANUAL has to be a macro
// for a string literal. Nothing here is derived from the code it describes: a changed key, zone or
// dialog order needs its words changed by hand. Rows and columns count from 1 here but from 0 in
// the code: zone_character's row 12 at column 78 and beyond is "row 13" in "columns 79-80". The
// recipe F7, Up, Right, Esc rests on colour_dialog: it opens on item 0, Up gives -1, which wraps
// to item 5, and there Right's step of +1 sets the defaults.
constexpr char help_text[] =
    "Usage: lexivant [DOCUMENT [PROGRAM | $] [$]]\n"
    "       lexivant --help | --version\n"
    "\n"
    "Shows a plain-text document full-screen on an 80x25 screen. DOCUMENT is the\n"
    "file to read (default: LEXIVANT.TXT in the current directory). A second or\n"
    "third word \"$\" shows title lines in the body colour and leaves the title\n"
    "menu empty; a second word starting with \"-\" or \"/\" is ignored; any other\n"
    "second word is a program (a command) that F6 runs. Lines that start at the\n"
    "left margin are titles; in a Markdown document (.md) its headings are.\n"
    "\n"
    "DOCUMENT \"-\", or none while standard input is not a terminal: the document\n"
    "is standard input, read as a pager reads a pipe (keys from the terminal;\n"
    "Esc or Ctrl-C ends a pipe that waits), so PAGER=lexivant, MANPAGER=lexivant\n"
    "and git -c core.pager=lexivant work. Output that is not a terminal gets\n"
    "the document unchanged. A piped line wider than 79 columns is wrapped; a man\n"
    "page reads best formatted for the screen: MANWIDTH=79 MANPAGER=lexivant man ls\n"
    "\n"
    "Keys:\n"
    "  Up, Down           one line            PgUp, PgDn        one page\n"
    "  Home, Ctrl-Home    start               End, Ctrl-End     end\n"
    "  f, F               find a word         F10               title menu\n"
    "  F1                 help, then about    F9, Alt-A         about\n"
    "  F7                 colour dialog       Alt-H             title colouring\n"
    "  F6                 run the program     Esc               quit\n"
    "Pasted text is typed into Find's field and does nothing anywhere else.\n"
    "\n"
    "Mouse (either button; rows and columns counted from 1 at the top left):\n"
    "  right edge, columns 79-80: row 1 start, rows 2-12 page up, row 13 line\n"
    "  up and row 14 line down (both repeat while held), rows 15-23 page down,\n"
    "  row 24 end; status line, columns 63-80: jump to that part of the\n"
    "  document; pointing into the bottom-left corner opens the mouse menu (F1,\n"
    "  F6, F7, Find, Menu, Exit); the wheel scrolls three lines per notch.\n"
    "\n"
    "Environment:\n"
    "  LEXIVANT_DISPLAY   mono or colour: forces that display\n"
    "  NO_COLOR           when not empty: the monochrome display (so is a terminal\n"
    "                     of fewer than 8 colours)\n"
    "  LEXIVANT_MOUSE     off: no mouse\n"
    "  LEXIVANT_CHARSET   cp437, utf-8, latin1 or auto (default): how documents are\n"
    "                     read; auto shows a UTF-8 document in the PC character\n"
    "                     set (a letter it lacks as its base letter, anything else\n"
    "                     it lacks as a small square), latin1 a document that is\n"
    "                     not UTF-8 as ISO 8859-1; a UTF-16 text with its mark is\n"
    "                     read as UTF-8\n"
    "  LEXIVANT_PRINTER   the utility editions' printer (lexivant does not print)\n"
    "  COMSPEC            the command interpreter for F6's program (else /bin/sh)\n"
    "  SHELL              the interactive shell that the command COMMAND starts\n"
    "  TMPDIR             where a piped document is kept, unnamed (else /tmp)\n"
    "  TERM               the terminal type (keys, colours, mouse); one that cannot\n"
    "                     place the cursor (dumb) is refused\n"
    "  LEXIVANT_TRACE     a file that a trace of the terminal's input and output is\n"
    "                     appended to\n"
    "  LEXIVANT_SECURE    when not empty: no other program runs (F6 and the mouse\n"
    "                     menu's F6 do nothing), for a reader set up for others\n"
    "\n"
    "Colours chosen with F7 are kept in LEXIVANT.PRF in the current directory\n"
    "(a link there has the file it leads to written). F7, Up, Right, Esc bring\n"
    "back the default colours, also when the text cannot be read.\n"
    "A refused or empty document's reason goes to standard error at the end.\n"
    "The manual: man lexivant, and the guide LEXIVANT.TXT, read in lexivant:\n"
    "  lexivant " INSTALLED_MANUAL "\n";

}  // namespace

// Supplies this reader's two texts and leaves the reading of the command line to
// answer_information, which gets argc and argv just as they came in. Its result goes back
// unchanged, so what the number means to the caller is settled there and not here. Since this runs
// before the screen and keyboard are prepared, nothing that draws or waits for a key belongs in
// it.
int program_information(int argc, char** argv) {
    // The version line is also joined at compile time: PROGRAM_VERSION has to be a macro for a
    // quoted string, because a bare number or a char pointer variable between the two literals
    // would not compile. Both texts carry their own final line end, so a shell prompt printed
    // after either of them starts on a fresh line; keep it when editing.
    return answer_information(argc, argv, help_text, "lexivant " PROGRAM_VERSION "\n");
}
