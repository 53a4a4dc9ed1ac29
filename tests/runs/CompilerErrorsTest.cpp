// The error-line scan of a project compile's log, on logs the installed Csound wrote (made
// by logs/make-logs.sh) and on single lines that show each rule.
#include <gtest/gtest.h>

#include <QStringList>

#include "TestSupport.h"
#include "platform/text/TextCodec.h"
#include "runs/CompilerErrors.h"

using namespace zs;

namespace {
// A log as the output box holds it: decoded like any text file, the run summary in front.
QString BoxText(const QString& log) {
    const QString rule(50, '=');
    return rule + "\nFinished!!!\nElapsed time (mm:ss) -> 00:01 \n" + rule +
           "\n\n\nCSound Compiler Details:\n" + log;
}

QString Fixture(const QString& name) {
    const QByteArray bytes = test::ReadFile(QStringLiteral(ZS_TEST_FIXTURES "/logs/") + name);
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return DecodeDocument(bytes).text;
}

QString Selected(const QString& text, const CompilerErrorScan& scan) {
    return scan.SelStart < 0 ? QString() : text.mid(scan.SelStart, scan.SelLength);
}

// The orchestra the logged run was given, as the log's "orchname:" line names it.
QString OrchestraOf(const QString& log) {
    for (const QString& line : log.split('\n'))
        if (line.startsWith("orchname:  ")) return line.mid(11);
    ADD_FAILURE() << "no orchname: line";
    return {};
}
}  // namespace

TEST(ScanCompilerErrors, RealCsoundLogs) {
    struct Case {
        QString log;
        bool found;
        int line;
        uint8_t target;
        QString selectedStart;  // empty: nothing matched
    };
    const Case cases[] = {
        {"init-soundin.log", true, 6, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode soundin) line 6: diskin2: missing_file.wav: failed to open "
         "file (No Error.)"},
        {"init-ftable.log", true, 7, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode oscili.a) line 7: Invalid ftable no. 7.000000"},
        {"init-latin1.log", true, 8, kErrorTargetOrchestra,
         QString::fromUtf8("ERROR in instr 1 (opcode soundin) line 8: diskin2: caf\xc3\xa9.wav")},
        // The parser names the line on the lines after the message.
        {"syntax.log", true, 8, kErrorTargetOrchestra,
         "error: syntax error, unexpected ENDIN_TOKEN  (token \"endin\")"},
        {"unknown-opcode.log", true, 6, kErrorTargetOrchestra,
         "error: syntax error, unexpected T_IDENT  (token \"oscilXX\")"},
        {"undefined-variable.log", true, 6, kErrorTargetOrchestra,
         "error:  Variable 'kundef' used before defined"},
        {"missing-endin.log", true, 9, kErrorTargetOrchestra,
         "error: syntax error, unexpected INSTR_TOKEN  (token \"instr\")"},
        // A wrong argument list names its line after the types found and an empty line; the
        // echo of the source line in between ("kenv line 0 ...") names none.
        {"wrong-arguments.log", true, 7, kErrorTargetOrchestra,
         "error:  Unable to find opcode entry for 'poscil' with matching argument types:"},
        {"wrong-arguments-echo.log", true, 6, kErrorTargetOrchestra,
         "error:  Unable to find opcode entry for 'line' with matching argument types:"},
        // A line of an included file is no line of the orchestra.
        {"include-unknown-opcode.log", false, 0, kErrorTargetNone,
         "error: syntax error, unexpected T_IDENT  (token \"oscilXX\")"},
        {"include-undefined-variable.log", false, 0, kErrorTargetNone,
         "error:  Variable 'kundef' used before defined"},
        {"include-wrong-arguments.log", false, 0, kErrorTargetNone,
         "error:  Unable to find opcode entry for 'poscil' with matching argument types:"},
        // The warning that holds the word "error" is passed over; the score reader's message
        // names no line.
        {"score-bad-field.log", false, 0, kErrorTargetNone, "unexpected char x"},
        // Where Csound echoes the names of the run's files, a name that holds the word "error"
        // is no message: the scan goes on to the real error.
        {"my-error-song.log", true, 6, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode soundin) line 6: diskin2: missing_file.wav"},
        {"error-folder.log", true, 7, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode oscili.a) line 7: Invalid ftable no. 7.000000"},
        {"error-folder-syntax.log", true, 8, kErrorTargetOrchestra,
         "error: syntax error, unexpected ENDIN_TOKEN  (token \"endin\")"},
        {"error-tests-folder.log", true, 6, kErrorTargetOrchestra,
         "error:  Variable 'kundef' used before defined"},
        {"error-score-and-wave.log", true, 7, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode oscili.a) line 7: Invalid ftable no. 7.000000"},
        {"error-folder-verbose.log", true, 6, kErrorTargetOrchestra,
         "ERROR in instr 1 (opcode soundin) line 6: diskin2: missing_file.wav"},
        // "errors" is not the word "error".
        {"score-missing-instrument.log", false, 0, kErrorTargetNone, ""},
        {"clean.log", false, 0, kErrorTargetNone, ""},
    };
    for (const Case& c : cases) {
        const QString log = Fixture(c.log);
        const QString orchestra = OrchestraOf(log);
        QString crlf = log;
        crlf.replace("\n", "\r\n");
        for (const QString& text : {BoxText(log), log, crlf}) {
            SCOPED_TRACE(c.log.toStdString() + (text.contains('\r') ? " CRLF" : ""));
            const CompilerErrorScan scan = ScanCompilerErrors(text, orchestra);
            EXPECT_EQ(scan.ErrorLineFound, c.found);
            EXPECT_EQ(scan.ErrorLineNumber, c.line);
            EXPECT_EQ(scan.ErrorLineTarget, c.target);
            const QString selected = Selected(text, scan);
            EXPECT_EQ(selected.left(c.selectedStart.size()), c.selectedStart);
            EXPECT_EQ(selected.isEmpty(), c.selectedStart.isEmpty());
            // The selection ends at the line end, never on it.
            EXPECT_FALSE(selected.contains('\n') || selected.contains('\r'));
        }
        // The same log of a run on another orchestra of the same name: a line the message
        // names in a file only counts for the orchestra itself.
        const QString other = "/elsewhere/" + orchestra.section('/', -1);
        const bool named = log.contains(" from file ") && !log.contains("INIT ERROR");
        EXPECT_EQ(ScanCompilerErrors(log, other).ErrorLineFound, c.found && !named)
            << c.log.toStdString();
    }
}

TEST(ScanCompilerErrors, EachRuleOnOneLine) {
    struct Case {
        QString text;
        bool found;
        int line;
        uint8_t target;
        QString selected;
    };
    const Case cases[] = {
        {"error in instr 2 (opcode foo) line 12:\nnext", true, 12, kErrorTargetOrchestra,
         "error in instr 2 (opcode foo) line 12:"},
        {"Error at line \t 9;\n", true, 9, kErrorTargetOrchestra, "Error at line \t 9;"},
        {"error line 6.5\n", true, 6, kErrorTargetOrchestra, "error line 6.5"},
        {"error line 7.5\n", true, 8, kErrorTargetOrchestra, "error line 7.5"},
        {"error line -3\n", true, -3, kErrorTargetOrchestra, "error line -3"},
        // No number after the marker reads as 0; one too large for 32 bits is left at 0.
        {"error at line end\n", true, 0, kErrorTargetOrchestra, "error at line end"},
        {"error line 99999999999\n", true, 0, kErrorTargetOrchestra, "error line 99999999999"},
        {"error line " + QString(400, '9') + "\n", true, 0, kErrorTargetOrchestra,
         "error line " + QString(400, '9')},
        // The marker is case-exact and needs its blank.
        {"error at Line 5\n", false, 0, kErrorTargetNone, "error at Line 5"},
        {"error:line 5\n", false, 0, kErrorTargetNone, "error:line 5"},
        // A match on the last line without a line end keeps the word selected only.
        {"INIT ERROR in instr 1 line 6:", false, 0, kErrorTargetNone, "ERROR"},
        {"error line 4\r", false, 0, kErrorTargetNone, "error"},
        // Only whole words count.
        {"3 errors line 5\nTheError line 5\nerror_x line 5\n", false, 0, kErrorTargetNone, ""},
        {"sread: unexpected char x in line 3\n", true, 3, kErrorTargetScore,
         "unexpected char x in line 3"},
        {"sread: unexpected char x,line3\n", true, 3, kErrorTargetScore, "unexpected char x,line3"},
        {"ILLEGAL OPCODE zz, line 4\n", true, 4, kErrorTargetScore, "ILLEGAL OPCODE zz, line 4"},
        {"unexpected char x\nillegal opcode y line 4\n", false, 0, kErrorTargetNone,
         "unexpected char x"},
        // "error" is looked for first, wherever it stands.
        {"unexpected char x line 1\r\n error line 2\n", true, 2, kErrorTargetOrchestra,
         "error line 2"},
        {"", false, 0, kErrorTargetNone, ""},
        // Csound 6 prints the line on a later line of the message, with the file it belongs
        // to; a file other than the orchestra gives no line.
        {"error: x\n from file /s/song.orc (1), line 6:\n", true, 6, kErrorTargetOrchestra,
         "error: x"},
        {"error: x\r\n from file song.orc (1), line 6:", true, 6, kErrorTargetOrchestra,
         "error: x"},
        {"error: x\nLine 5\n\n from file /s/song.orc (1),error: y\n", true, 5,
         kErrorTargetOrchestra, "error: x"},
        {"error: x\n\nLine 5\n", true, 5, kErrorTargetOrchestra, "error: x"},
        {"error: x\nLine " + QString(20, '9') + "\n", true, 0, kErrorTargetOrchestra, "error: x"},
        // The name is read up to Csound's "(depth)," whatever it holds.
        {"error: x\n from file song.orc (1) b.orc (1), line 6:\n", false, 0, kErrorTargetNone,
         "error: x"},
        // The message runs on past empty lines and the lines Csound prints before the number,
        // up to its list of files, another error or a warning.
        {"error: x\n\n\nLine 5\n", true, 5, kErrorTargetOrchestra, "error: x"},
        {"error: x\r\n\r\nFound: a poscil k\r\n       kenv line 0 ...\r\nLine: 7\r\n from file "
         "/s/song.orc (1),Parsing failed\r\n",
         true, 7, kErrorTargetOrchestra, "error: x"},
        {"error: x\n  line 4:  \n", true, 4, kErrorTargetOrchestra, "error: x"},
        {"error: x\n from file /s/song.orc (1),Parsing failed\nLine 5\n", false, 0,
         kErrorTargetNone, "error: x"},
        {"error: x\nerror: y\nLine 5\n", false, 0, kErrorTargetNone, "error: x"},
        {"error: x\nWARNING: y\nLine 5\n", false, 0, kErrorTargetNone, "error: x"},
        {"error: x\nLine: 5\n from file other.orc (1),\n", false, 0, kErrorTargetNone, "error: x"},
        {"error: x\nkenv line 0 ...\nline 0 ...\n", false, 0, kErrorTargetNone, "error: x"},
        {"error: x\nremainder of line flushed\nnewline 4\n", false, 0, kErrorTargetNone,
         "error: x"},
        {"error: x\n from file /t/song.orc (1), line 6:\n", false, 0, kErrorTargetNone, "error: x"},
        {"error: x\n from file ../t/song.orc (1), line 6:\n", false, 0, kErrorTargetNone,
         "error: x"},
        {"error: x\n from file inc.orc (2), from file /s/song.orc (1), line 4:\n", false, 0,
         kErrorTargetNone, "error: x"},
        {"error: x\nLine 5\n\n from file inc.orc (2), from file /s/song.orc (1),error: y\n", false,
         0, kErrorTargetNone, "error: x"},
        // The next lines are read for "error" only, never for the score's words.
        {"sread: unexpected char x\n line 3\n", false, 0, kErrorTargetNone, "unexpected char x"},
        // A warning is no error line, whatever it holds.
        {"WARNING: Internal error in print_input_backtrace()\n line 4\nerror line 3\n", true, 3,
         kErrorTargetOrchestra, "error line 3"},
        {"  WARNING: Internal error in f() line 4\nLine 5\n", false, 0, kErrorTargetNone, ""},
        // Lines where Csound echoes names are no messages, whatever the names hold; a name in a
        // message's list of files is none either. A message that names such a file still is one.
        {"orchname:  /s/error/song.orc line 2\nerror: x line 5\n", true, 5, kErrorTargetOrchestra,
         "error: x line 5"},
        {"scorename: /s/error.sco line 2\n  Error line 3\n", true, 3, kErrorTargetOrchestra,
         "Error line 3"},
        {"writing 512-byte blks of shorts to /s/error line 1.wav (WAV)\n"
         "reading 4096 sample blks of 64-bit floats from /s/error line 2.wav\n"
         "256 512 sample blks of shorts written to /s/error line 3.wav (WAV)\nerror line 4\n",
         true, 4, kErrorTargetOrchestra, "error line 4"},
        {"Environment variable 'SADIR' has been set to '/s/error line 1'\n"
         "Creating search path cache for '/s/error line 2':\n    1: \"/s/error line 3/\"\n"
         "<tree (0x1 : 0x2) type=\"61\" name=\"=\" loc=\"2:/s/error line 4.orc\">\n"
         " </treeleft loc=\"1:/s/error.orc\">\nerror line 5\n",
         true, 5, kErrorTargetOrchestra, "error line 5"},
        {" from file /s/error line 2.orc (1),error: y line 4\n", true, 4, kErrorTargetOrchestra,
         "error: y line 4"},
        {"Cannot open #include'd file error.inc line 3\n", true, 3, kErrorTargetOrchestra,
         "error.inc line 3"},
        {"xorchname: /s/error line 2\n", true, 2, kErrorTargetOrchestra, "error line 2"},
        {QString::fromLatin1("error\0 line 4\n", 14), true, 4, kErrorTargetOrchestra,
         QString::fromLatin1("error\0 line 4", 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CompilerErrorScan scan = ScanCompilerErrors(c.text, "/s/song.orc");
        EXPECT_EQ(scan.ErrorLineFound, c.found);
        EXPECT_EQ(scan.ErrorLineNumber, c.line);
        EXPECT_EQ(scan.ErrorLineTarget, c.target);
        EXPECT_EQ(Selected(c.text, scan), c.selected);
    }
}
