// Every refusal of a document, in every program, leaves one line on
// standard error once the terminal is given back, naming the file and the
// reason, so that a user at the shell prompt learns what happened; the
// screen shows what it always shows. A document with nothing to show (empty,
// or starting like a program file) says so the same way.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/fatal_path_reading.h"
#include "tests/harness/harness.h"

namespace {

// A program started on a document of these bytes.
Scene on_document(const std::string& program, const std::string& name, const std::string& bytes) {
    // The same name creates the file and becomes the program's argument, so the expected report
    // can repeat that name exactly as the row wrote it.
    return Scene(program).file(name, bytes).arg(name);
}

// n lines of a letters each, CR LF.
std::string lines_of(int n, int letters) {
    // lines_of(101, 100) is one line past the 100 long lines named in the expected message, and
    // lines_of(9999, 1) is one past 9,998 display lines. Each line takes letters + 2 bytes, so the
    // second text is 29,997 bytes. With n at zero or below the text is empty; letters must not be
    // negative, as the cast would turn it into a huge size.
    std::string text;
    for (int i = 0; i < n; i++)
        text += std::string(static_cast<size_t>(letters), 'a') + "\r\n";
    return text;
}

// Each row pairs a scene with both outputs it must produce, so one loop checks the screen and
// standard error of the same run. To cover a new reason for refusal, add a row.
TEST(RefusalReasons, OneLineOnStandardErrorForEveryRefusal) {
    struct {
        const char* name;
        Scene scene;
        // Where this is "Can't Load: " it stops before the file name, except in the row that
        // chooses NOTES.CMO inside the viewer, which includes it.
        const char* message;   // on the screen, as always
        // Holds neither the program name nor the newline, since the loop adds both. It is a
        // std::string because some rows join INSTALLED_MANUAL to the text.
        std::string reported;  // on standard error, after "<program>: "
    } cases[] = {
        {"lexivant: no document and no LEXIVANT.TXT", Scene("lexivant"), "No File!",
         "LEXIVANT.TXT: No such file or directory"},
        {"lexivant-util: no document and no LEXIVANT.TXT", Scene("lexivant-util"), "No File!",
         "LEXIVANT.TXT: No such file or directory"},
        {"lexivant: no LEXIVANT.TXT, the manual installed", Scene("lexivant").file(INSTALLED_MANUAL, "guide\r\n"),
         "No File!", std::string("LEXIVANT.TXT: No such file or directory; the manual is ") + INSTALLED_MANUAL},
        {"lexivant-util: no LEXIVANT.TXT, the manual installed",
         Scene("lexivant-util").file(INSTALLED_MANUAL, "guide\r\n"), "No File!",
         std::string("LEXIVANT.TXT: No such file or directory; the manual is ") + INSTALLED_MANUAL},
        {"lexivant: a directory where the manual would be", Scene("lexivant").dir(INSTALLED_MANUAL), "No File!",
         "LEXIVANT.TXT: No such file or directory"},
        {"lexivant: a program name", on_document("lexivant", "GAME.EXE", "text\r\n"),
         "Can't Load: ", "GAME.EXE: a program file, not a document"},
        {"lexivant-util: a batch file", on_document("lexivant-util", "run.bat", "text\r\n"),
         "Can't Load: ", "run.bat: a program file, not a document"},
        {"tomely-util: a CMO file", on_document("tomely-util", "a.cMo", "text\r\n"),
         "Can't Load: ", "a.cMo: a program file, not a document"},
        {"lexivant: a file that does not exist", Scene("lexivant").arg("MISSING.TXT"),
         "Can't Load: ", "MISSING.TXT: No such file or directory"},
        {"tomely-util: a file that does not exist", Scene("tomely-util").arg("MISSING.TXT"),
         "Can't Load: ", "MISSING.TXT: No such file or directory"},
        {"lexivant-util: a directory", Scene("lexivant-util").dir("SUB").arg("SUB"),
         "Can't Load: ", "SUB: Is a directory"},
        {"tomely-util: a directory", Scene("tomely-util").dir("SUB").arg("SUB"), "Can't Load: ", "SUB: Is a directory"},
        {"lexivant: a device", Scene("lexivant").arg("/dev/zero"), "Can't Load: ", "/dev/zero: not a regular file"},
        {"lexivant-util: 101 long lines", on_document("lexivant-util", "WIDE.TXT", lines_of(101, 100)),
         "Too many long lines", "WIDE.TXT: more than 100 long lines"},
        {"lexivant-util: 9,999 display lines", on_document("lexivant-util", "BIG.TXT", lines_of(9999, 1)),
         "Can't Load: ", "BIG.TXT: more than 9,998 display lines"},
        {"tomely-util: 9,999 display lines", on_document("tomely-util", "BIG.TXT", lines_of(9999, 1)),
         "Can't Load: ", "BIG.TXT: more than 9,998 display lines"},
        {"tomely-util: CMO chosen from the viewer",
         on_document("tomely-util", "A.TXT", "x\r\n")
             .file("NOTES.CMO", "y\r\n")
             .key(ext(scan_f3))
             .key(ext(scan_up))
             .enter(),
         "Can't Load: NOTES.CMO", "NOTES.CMO: a program file, not a document"},
        {"a name with control bytes shows them as '?'", on_document("lexivant-util", "\x1B[2Jrun.bat", "text\r\n"),
         "Can't Load: ", "?[2Jrun.bat: a program file, not a document"},
    };
    for (auto& test : cases) {
        // A failed EXPECT lets the loop go on to later rows, so the trace is what tells which row
        // a failure belongs to.
        SCOPED_TRACE(test.name);
        SceneResult result = run(test.scene);
        expect_fatal_message(result, test.message);
        // Equality covers the whole stream, so a second line or a missing newline fails too. The
        // GAME.EXE row must give exactly "lexivant: GAME.EXE: a program file, not a document" and
        // a newline.
        EXPECT_EQ(result.stderr_text, test.scene.program + ": " + test.reported + "\n");
    }
}

// These documents are reported without a fatal message: the run is ended with Escape and must exit
// with status 0, yet still leave its line. The "MZ" literals become std::string up to their first
// zero byte, so those files hold three bytes.
TEST(RefusalReasons, NothingToShowOrNothingToList) {
    struct {
        const char* name;
        Scene scene;
        std::string reported;
    } cases[] = {
        {"lexivant: an empty document", on_document("lexivant", "EMPTY.TXT", ""), "EMPTY.TXT: empty"},
        {"lexivant-util: an empty document", on_document("lexivant-util", "EMPTY.TXT", ""), "EMPTY.TXT: empty"},
        {"tomely-util: an empty document", on_document("tomely-util", "EMPTY.TXT", ""), "EMPTY.TXT: empty"},
        {"lexivant-util: a DOS program's first bytes", on_document("lexivant-util", "PROG.TXT", "MZ\x90\x00"),
         "PROG.TXT: a program file, not a document"},
        {"tomely-util: a DOS program's first bytes", on_document("tomely-util", "PROG.TXT", "MZ\x90\x00"),
         "PROG.TXT: a program file, not a document"},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Escape is added here for every row, so the table lists only documents and reports.
        SceneResult result = run(test.scene.esc());
        EXPECT_EQ(result.end, "exit 0");
        EXPECT_EQ(result.stderr_text, test.scene.program + ": " + test.reported + "\n");
    }

    // F2 without a shell program lists the files of a directory that holds
    // only a directory: nothing to list there.
    Scene scene = on_document("tomely-util", "A.TXT", "x\r\n").dir("ONLY/DIRS");
    // The order matters: the first three keys must reach ONLY before F2 asks for a list, because
    // the starting directory holds A.TXT and so has a file to show.
    scene.key(ext(scan_f3)).key(ext(scan_up)).enter().esc().key(ext(scan_f2));
    SceneResult result = run(scene);
    expect_fatal_message(result, "No Files: *.***");
    std::string reported = result.stderr_text;
    // ASSERT ends the test here if nothing was reported, rather than letting the searches below
    // fail on an empty text.
    ASSERT_GT(reported.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The slash
    // requires an absolute path; the part between it and /ONLY is left unchecked.
    EXPECT_EQ(reported.rfind("tomely-util: /", 0), 0u) << reported;
    EXPECT_NE(reported.find("/ONLY: no files to list\n"), std::string::npos) << reported;
}

// The counterpart of the tests above: a report written on every exit would satisfy them but fail
// here.
TEST(RefusalReasons, NothingOnStandardErrorWhenAllIsWell) {
    for (const char* program : {"lexivant", "lexivant-util", "tomely-util"}) {
        SCOPED_TRACE(program);
        SceneResult result = run(on_document(program, "DOC.TXT", "text\r\n").esc());
        EXPECT_EQ(result.end, "exit 0");
        EXPECT_EQ(result.stderr_text, "");
    }
}

}  // namespace
