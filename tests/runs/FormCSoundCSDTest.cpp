// The console compile window with the real Csound: render, progress, summary and log; Stop,
// Exit, the close box and Esc during a run; a second Compile during a run; failed starts.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtEndian>
#include <cstdio>

#include "RunSupport.h"
#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/processes/TerminationSignals.h"
#include "platform/text/TextRules.h"
#include "platform/windows/RichTextBox.h"
#include "runs/FormCSoundCSD.h"
#include "runs/RunAndWait.h"

using namespace zs;

namespace {

// Each test uses the private root folder from paths::RootFolder and the csound found on PATH. The
// asserts stop a test at once when either is missing.
class ConsoleCompile : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        Module1().RootFolder = paths::RootFolder();
        Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
        ASSERT_FALSE(Module1().RootFolder.isEmpty());
        ASSERT_FALSE(Module1().CsoundExePath.isEmpty()) << "csound is not installed";
    }
    void TearDown() override {
        // Any compile window left open is unloaded, and events are pumped so it is deleted before
        // the settings are reset.
        if (auto* f = FormInstance<FormCSoundCSD>::Peek()) f->Unload();
        test::Pump();
        ResetModule1();
    }

    FormCSoundCSD& ShowWindow() {
        FormCSoundCSD& f = FormInstance<FormCSoundCSD>::Get();
        f.Show();
        return f;
    }
    // This is the log path the window passes to Csound after -O, as the second-Compile test
    // checks.
    QString LogPath() const { return Module1().RootFolder + "tmp.txt"; }

    // Every distinct text the output box shows while act runs.
    static QStringList TextsShown(RichTextBox* box, const std::function<void()>& act) {
        QStringList texts;
        // The same text in a row is kept once, so repeated signals without a change add nothing.
        auto c = QObject::connect(box, &QTextEdit::textChanged, [&texts, box] {
            const QString t = box->Text();
            if (texts.isEmpty() || texts.last() != t) texts << t;
        });
        act();
        // The connection is dropped before texts goes out of scope, because the lambda holds a
        // reference to it.
        QObject::disconnect(c);
        return texts;
    }

    // Compiles and, once the run goes, ends it by Exit or by the close box; returns once the
    // run has been ended.
    static QPointer<FormCSoundCSD> CloseDuringARun(FormCSoundCSD& f, bool closeBox) {
        // The QPointer turns null if closing deletes the window, so the caller can tell whether to
        // look at it.
        QPointer<FormCSoundCSD> window(&f);
        WhenRunning(f, [window, closeBox] {
            if (closeBox)
                window->close();
            else
                window->Command1->click();
        });
        // The click returns only once the run has ended, here through the act set up above.
        f.Command2->click();
        return window;
    }

    // Calls act once, from inside the running loop, when the window reports a run.
    static void WhenRunning(FormCSoundCSD& f, std::function<void()> act) {
        // A run counts as going only when the process runs and the box already shows "Compiling",
        // so act cannot fire before the window has started its output.
        test::WhenRunning(
            &f, [&f] { return f.Run().Running() && f.TxtOutputs->Text().startsWith("Compiling"); },
            std::move(act));
    }
};

}  // namespace

TEST_F(ConsoleCompile, RendersTheSavedFileAndShowsSummaryAndLog) {
    test::TempDir dir;
    // The quotes, the semicolon and the option-like words in the folder and file names check that
    // the path reaches Csound as one argument. It must not be read by a shell or taken as options.
    const QString folder = dir.file("my \"best\" songs; -o x");
    const QString csd = folder + "/it's a song -O.csd";
    ASSERT_TRUE(test::WriteFile(csd, test::SineCsd("-W -o sine.wav", 1)));
    Module1().CsdFilePath = csd;
    // An old log is put in place so the test can tell it was replaced and not appended to.
    test::WriteFile(LogPath(), "an old log");

    FormCSoundCSD& f = ShowWindow();
    EXPECT_EQ(f.windowTitle(), "CSound Console Compiler");
    // Stop is enabled before any run and disabled once a run is over.
    EXPECT_TRUE(f.btnStop->isEnabled());
    QElapsedTimer took;
    took.start();
    const QStringList texts = TextsShown(f.TxtOutputs, [&] { f.Command2->click(); });
    const qint64 tookMs = took.elapsed();

    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "Compiling");
    EXPECT_EQ(texts[1], "Compiling .");
    // The relative output name means the document's folder.
    EXPECT_GT(QFileInfo(folder + "/sine.wav").size(), 44100);
    EXPECT_FALSE(f.btnStop->isEnabled());
    EXPECT_FALSE(f.Run().Running());

    const QStringList lines = f.TxtOutputs->Text().split('\n');
    ASSERT_GE(lines.size(), 8);
    const QString rule(50, '=');
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "Finished!!!");
    // The run's time, in whole seconds, at most what the click took, however slow the machine.
    const QRegularExpressionMatch elapsed =
        QRegularExpression("^Elapsed time \\(mm:ss\\) -> (\\d\\d):([0-5]\\d) $").match(lines[2]);
    ASSERT_TRUE(elapsed.hasMatch()) << lines[2].toStdString();
    // For example, "00:02" is (0 × 60 + 2) × 1000 = 2000 ms, which must not exceed the measured
    // click time plus 500 ms.
    EXPECT_LE((elapsed.captured(1).toInt() * 60 + elapsed.captured(2).toInt()) * 1000,
              tookMs + 500);
    EXPECT_EQ(lines[3], rule);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "CSound Compiler Details:");
    const QString log = lines.mid(7).join('\n');
    // The old log text is gone, so Csound wrote a fresh log.
    EXPECT_FALSE(log.contains("an old log"));
    EXPECT_TRUE(log.contains("0 errors in performance")) << log.toStdString();
    EXPECT_TRUE(log.contains("sine.wav"));

    QTextBlock first = f.TxtOutputs->document()->begin();
    QTextCursor c(first);
    // charFormat gives the format of the character before the cursor, so moving one step reads the
    // first character's colour.
    c.movePosition(QTextCursor::NextCharacter);
    // The first summary line is green and centred.
    EXPECT_EQ(FromQColor(c.charFormat().foreground().color()), RGB(0, 150, 0));
    EXPECT_TRUE(first.blockFormat().alignment() & Qt::AlignHCenter);
    // Block 6, the details heading, is red.
    QTextCursor d(f.TxtOutputs->document()->findBlockByNumber(6));
    d.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(FromQColor(d.charFormat().foreground().color()), RGB(200, 0, 0));

    // The log stays while the window is open and goes when it closes.
    EXPECT_TRUE(QFile::exists(LogPath()));
    f.Command1->click();
    // Exit removes the log file, and no message is shown on the way.
    EXPECT_FALSE(QFile::exists(LogPath()));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(ConsoleCompile, ARunThatDidNotEndWithExitCode0SaysHowItEndedAfterTheSummary) {
    test::TempDir dir;
    const QString csound = Module1().CsoundExePath;
    const QString standIn = dir.file("csound");
    test::WriteFile(dir.file("log.txt"), "the stand-in's log\n");
    test::WriteFile(dir.file("empty.txt"), "");
    QByteArray syntax = test::SineCsd("", 1);
    // Appending " +" to the out line makes the real Csound fail, with exit code 1 and a log
    // starting "UnifiedCSD:".
    syntax.replace("out a1\r\n", "out a1 +\r\n");
    struct Case {
        QString what;
        QString program;    // empty: the stand-in that copies the log and ends as below
        QString logSource;  // for the stand-in; empty: it writes no log
        QString ending;     // how the stand-in ends
        QStringList lines;  // the red lines right after the summary
        QString logStart;   // what the box shows after "CSound Compiler Details:"
    };
    const Case cases[] = {
        {"syntax error", csound, {}, {}, {"CSound ended with exit code 1"}, "UnifiedCSD:"},
        {"exit 3",
         {},
         dir.file("log.txt"),
         "exit 3",
         {"CSound ended with exit code 3"},
         "the stand-in's log"},
        {"SIGSEGV",
         {},
         dir.file("log.txt"),
         "kill -SEGV $$",
         {"CSound was ended by signal SIGSEGV"},
         "the stand-in's log"},
        {"no log",
         {},
         {},
         "exit 3",
         {"CSound ended with exit code 3", "The log file is missing."},
         "Compiling"},
        {"empty log",
         {},
         dir.file("empty.txt"),
         "exit 2",
         {"CSound ended with exit code 2", "The log file is empty."},
         ""},
        {"exit 0", {}, dir.file("log.txt"), "exit 0", {}, "the stand-in's log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        Module1().CsdFilePath = dir.file("song.csd");
        ASSERT_TRUE(test::WriteFile(Module1().CsdFilePath, syntax));
        // When no program is given, WriteEndingCsound writes one at standIn. It copies logSource
        // as the log, when set, and then runs the ending command.
        Module1().CsoundExePath = c.program.isEmpty()
                                      ? test::WriteEndingCsound(standIn, c.logSource, c.ending)
                                      : c.program;
        FormCSoundCSD& f = ShowWindow();
        f.Command2->click();
        const QString text = f.TxtOutputs->Text();
        const QStringList lines = text.split('\n');
        // The summary and the log need at least eight lines, plus one for each red line of the
        // case.
        ASSERT_GE(lines.size(), 8 + c.lines.size()) << text.toStdString();
        EXPECT_EQ(lines[1], "Finished!!!");
        EXPECT_EQ(lines[3], QString(50, '='));
        EXPECT_EQ(lines.mid(4, c.lines.size()).join('|').toStdString(),
                  c.lines.join('|').toStdString());
        EXPECT_EQ(lines.mid(4 + c.lines.size(), 3).join('|').toStdString(),
                  "||CSound Compiler Details:");
        // In the "no log" case the box keeps the last progress text after the heading. In the
        // "empty log" case an empty line follows it.
        EXPECT_TRUE(lines[7 + c.lines.size()].startsWith(c.logStart))
            << lines[7 + c.lines.size()].toStdString();
        for (int i = 0; i < c.lines.size(); ++i) {
            QTextCursor at(f.TxtOutputs->document()->findBlockByNumber(4 + i));
            at.movePosition(QTextCursor::NextCharacter);
            EXPECT_EQ(FromQColor(at.charFormat().foreground().color()), RGB(200, 0, 0));
        }
        // The caret stands between the summary and the log.
        EXPECT_EQ(f.TxtOutputs->SelStart(), text.indexOf("CSound Compiler Details:\n") + 25);
        // Exit and pump so each case starts with a new window.
        f.Command1->click();
        test::Pump();
    }
}

TEST_F(ConsoleCompile, AHugeLogOnOneLineShowsItsBeginningAndItsEnd) {
    // Csound prints a hundred characters at every sample: a log of some 20 MB on one line.
    test::TempDir dir;
    const QString csd = dir.file("chatty.csd");
    // With ksmps = 1, printks prints its 100 x's once per sample: 5 s × 44100 = 220500 times, over
    // 20 MB.
    ASSERT_TRUE(
        test::WriteFile(csd,
                        "<CsoundSynthesizer>\n<CsOptions>\n-n -d\n</CsOptions>\n<CsInstruments>\n"
                        "sr = 44100\nksmps = 1\nnchnls = 1\n0dbfs = 1\ninstr 1\nprintks \"" +
                            QByteArray(100, 'x') +
                            "\", 0\nendin\n</CsInstruments>\n<CsScore>\ni 1 0 5\n</CsScore>\n"
                            "</CsoundSynthesizer>\n"));
    Module1().CsdFilePath = csd;
    FormCSoundCSD& f = ShowWindow();
    f.Command2->click();
    ASSERT_GT(QFileInfo(LogPath()).size(), 20 * 1000 * 1000);

    const QString text = f.TxtOutputs->Text();
    EXPECT_TRUE(text.startsWith(QString(50, '=') + "\nFinished!!!\n"));
    // The shown text stays near kLogShownBytes. Up to 4096 more is allowed for the summary and the
    // notice.
    EXPECT_LE(text.size(), kLogShownBytes + 4096);
    // The beginning and the end of the log, and where the whole of it is.
    EXPECT_TRUE(text.contains("CSound Compiler Details:\n"));
    EXPECT_TRUE(text.contains("chatty.csd"));
    EXPECT_TRUE(text.contains("MB: only its beginning and its end are shown. The whole log is in " +
                              LogPath()));
    // The last line shown is Csound's own closing line for a run with -n, so the log's end is
    // there.
    EXPECT_TRUE(text.trimmed().endsWith("no sound written to disk"));
    // Though the log is one line, no shown line is longer than kLogLineChars.
    for (const QString& line : text.split('\n')) ASSERT_LE(line.size(), kLogLineChars);
    // The insertion point stands at the start of the log, after the summary.
    EXPECT_EQ(f.TxtOutputs->SelStart(), text.indexOf("CSound Compiler Details:\n") + 25);
    // The summary stays in view at the top.
    EXPECT_GT(f.TxtOutputs->verticalScrollBar()->maximum(), 0);
    // The box can scroll, since its maximum is above 0, yet it stays at the top.
    EXPECT_EQ(f.TxtOutputs->verticalScrollBar()->value(), 0);
}

TEST_F(ConsoleCompile, ATerminationSignalEndsTheRenderAndRemovesThePrivateFolder) {
    // The test starts a second copy of itself. ZS_SIGNAL_CSD is set only in that child, which
    // takes this branch.
    if (qEnvironmentVariableIsSet("ZS_SIGNAL_CSD")) {
        // Started by the test below: a render in the compile window until the signal comes.
        qputenv("XDG_RUNTIME_DIR", qgetenv("ZS_SIGNAL_RUNTIME"));
        EndCleanlyOnTerminationSignals();
        Module1().RootFolder = paths::RootFolder();
        // A file in the root folder lets the parent check that the folder is removed with its
        // contents.
        ASSERT_TRUE(test::WriteFile(Module1().RootFolder + "note.txt", "private"));
        Module1().CsdFilePath = qEnvironmentVariable("ZS_SIGNAL_CSD");
        FormCSoundCSD& f = ShowWindow();
        WhenRunning(f, [] {
            // The line tells the parent that the run has started and where the root folder is.
            // fflush sends it down the pipe at once.
            std::printf("RUNNING %s\n", qPrintable(Module1().RootFolder));
            std::fflush(stdout);
        });
        f.Command2->click();
        // The program goes on until the signal's work ends it; left alone, it ends on its own.
        test::Pump(test::kWaitMs);
        return;
    }
    test::TempDir dir;
    const QString csd = dir.file("endless.csd");
    // The render is long enough to last until the signal arrives.
    ASSERT_TRUE(test::WriteFile(csd, test::SineCsd("-n", 100000)));
    for (const int signo : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signo);
        test::ChildProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZS_SIGNAL_CSD", csd);
        env.insert("ZS_SIGNAL_RUNTIME", dir.file("runtime" + QString::number(signo)));
        QDir().mkpath(dir.file("runtime" + QString::number(signo)));
        child.setProcessEnvironment(env);
        test::DefaultSignalsInChild(child);
        // The filter makes the child run only this test.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ConsoleCompile."
                     "ATerminationSignalEndsTheRenderAndRemovesThePrivateFolder"});
        QByteArray out;
        // Output is read until "RUNNING " appears, then until the newline after it, since the path
        // may come in more than one chunk. indexOf gives -1 while that newline is missing.
        while (!out.contains("RUNNING ") && child.waitForReadyRead(test::kWaitMs))
            out += child.readAll();
        while (out.indexOf('\n', out.indexOf("RUNNING ")) < 0 && child.waitForReadyRead(10000))
            out += child.readAll();
        ASSERT_TRUE(out.contains("RUNNING ")) << out.toStdString();
        // 8 is the length of "RUNNING ", so the path starts there and runs to the newline.
        const qsizetype at = out.indexOf("RUNNING ") + 8;
        const QString root = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
        EXPECT_TRUE(QFile::exists(root + "note.txt"));
        // Exactly one process has the csd among its arguments: the Csound the child started.
        EXPECT_EQ(test::ProcessesMentioning(csd), 1);

        ::kill(static_cast<pid_t>(child.processId()), signo);
        ASSERT_TRUE(child.waitForFinished(test::kWaitMs));
        // A crash exit means the child ended through the signal, not by returning normally.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // For every signal, Csound ends along with the child.
        EXPECT_TRUE(test::WaitUntil([&] { return test::ProcessesMentioning(csd) == 0; }));
        if (signo == SIGKILL) {
            // The killed program cleaned nothing: the next one to start removes its folder.
            EXPECT_TRUE(QFile::exists(root + "note.txt"));
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            // The next start under the killed child's runtime folder clears the old folder. The
            // environment is then restored, and the folder this call made is removed so it does
            // not stay.
            qputenv("XDG_RUNTIME_DIR", env.value("ZS_SIGNAL_RUNTIME").toUtf8());
            EXPECT_FALSE(paths::RootFolder().isEmpty());
            qputenv("XDG_RUNTIME_DIR", runtime);
            paths::RemoveRootFolder();
        }
        // Whatever the signal, the child's root folder is gone by now.
        EXPECT_FALSE(QFileInfo::exists(root));
        // A render left behind would go on for hours: it is ended here whatever the result.
        for (const qint64 pid : test::ProcessIdsMentioning(csd))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

TEST_F(ConsoleCompile, StopAsksCsoundToEndSoTheWaveHeaderIsFinished) {
    test::TempDir dir;
    const QString csd = dir.file("long.csd");
    ASSERT_TRUE(test::WriteFile(csd, test::SineCsd("-W -o long.wav", 100000)));
    Module1().CsdFilePath = csd;
    FormCSoundCSD& f = ShowWindow();
    const QString wave = dir.file("long.wav");
    // Stop is pressed once the wave file has passed 200000 bytes, so the header has real audio
    // data to account for.
    test::WhenRunning(
        &f, [&] { return f.Run().Running() && QFileInfo(wave).size() > 200000; },
        [&] { f.btnStop->click(); });
    f.Command2->click();
    // Only the stop text remains; no summary is written.
    EXPECT_EQ(f.TxtOutputs->Text(), "Stopped by user!!!");
    EXPECT_TRUE(test::WaitUntil([&] { return test::ProcessesMentioning(csd) == 0; }));
    // Csound wrote the sizes into the header before it ended.
    const QByteArray bytes = test::ReadFile(wave);
    // The 4 bytes after "data" hold the little-endian data size. For example, with "data" at 36 in
    // a 200044-byte file, the size may be at most 200044 − 36 − 8 = 200000.
    const qsizetype data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    const quint32 declared = qFromLittleEndian<quint32>(bytes.constData() + data + 4);
    EXPECT_GT(declared, 0u);
    EXPECT_LE(qint64(declared), bytes.size() - data - 8);
    // Any render still left is killed here.
    for (const qint64 pid : test::ProcessIdsMentioning(csd))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST_F(ConsoleCompile, StopEndsALongRenderAndCompileStartsAFreshRun) {
    test::TempDir dir;
    const QString longCsd = dir.file("long render.csd");
    ASSERT_TRUE(test::WriteFile(longCsd, test::SineCsd("-n", 100000)));
    const QString shortCsd = dir.file("short.csd");
    ASSERT_TRUE(test::WriteFile(shortCsd, test::SineCsd("-W -o short.wav", 0.2)));
    Module1().CsdFilePath = longCsd;

    FormCSoundCSD& f = ShowWindow();
    bool wasRunning = false;
    WhenRunning(f, [&] {
        // This records whether the real Csound was running at the moment Stop was pressed.
        wasRunning = test::ProcessesMentioning(longCsd) > 0;
        f.btnStop->click();
    });
    const QStringList texts = TextsShown(f.TxtOutputs, [&] { f.Command2->click(); });
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(f.TxtOutputs->Text(), "Stopped by user!!!");
    // At no point during the stopped run did a summary appear.
    EXPECT_FALSE(texts.join('|').contains("Finished!!!"));
    EXPECT_FALSE(f.btnStop->isEnabled());
    EXPECT_TRUE(test::WaitUntil([&] { return test::ProcessesMentioning(longCsd) == 0; }));

    Module1().CsdFilePath = shortCsd;
    // After a stop, the same window starts a fresh run on the new document and finishes it.
    f.Command2->click();
    EXPECT_TRUE(f.TxtOutputs->Text().startsWith(QString(50, '=') + "\nFinished!!!\n"));
    EXPECT_TRUE(QFile::exists(dir.file("short.wav")));
}

TEST_F(ConsoleCompile, ExitOrTheCloseBoxDuringARunEndsTheRunAndClosesTheWindow) {
    test::TempDir dir;
    const QString csd = dir.file("endless.csd");
    ASSERT_TRUE(test::WriteFile(csd, test::SineCsd("-n", 100000)));
    Module1().CsdFilePath = csd;
    // false ends the run with the Exit button, true with the window's close box.
    for (const bool closeBox : {false, true}) {
        QPointer<FormCSoundCSD> window = CloseDuringARun(ShowWindow(), closeBox);
        // Closing may already have deleted the window. If it still exists, it must be unloaded.
        if (window) {
            EXPECT_FALSE(window->IsLoaded()) << closeBox;
        }
        EXPECT_TRUE(test::WaitUntil([] { return !FormInstance<FormCSoundCSD>::Exists(); }));
        EXPECT_TRUE(test::WaitUntil([&] { return test::ProcessesMentioning(csd) == 0; }))
            << closeBox;
        // Both ways of closing remove the log along with the window.
        EXPECT_FALSE(QFile::exists(LogPath())) << closeBox;
    }
}

TEST_F(ConsoleCompile, AWindowClosedWhileCsoundStartsLeavesNoLog) {
    test::TempDir dir;
    Module1().CsdFilePath = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(Module1().CsdFilePath, test::SineCsd("-n", 1)));
    // With this program, closing the window during the run, either way, must leave no log file
    // once the window is gone.
    Module1().CsoundExePath = test::WriteLateLogCsound(dir.file("csound"));
    for (const bool closeBox : {false, true}) {
        CloseDuringARun(ShowWindow(), closeBox);
        EXPECT_TRUE(test::WaitUntil([] { return !FormInstance<FormCSoundCSD>::Exists(); }));
        EXPECT_FALSE(QFile::exists(LogPath())) << closeBox;
    }
}

TEST_F(ConsoleCompile, CompileDuringARunIsIgnoredAndCsoundGetsItsArguments) {
    test::TempDir dir;
    const QString record = dir.file("record.txt");
    // The script appends each argument in brackets, then its working folder, to record. It then
    // waits until the file "go" exists.
    Module1().CsoundExePath = test::WriteScript(
        dir.file("csound"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + record +
                                "'\npwd >> '" + record + "'\n" +
                                test::StandInWait("[ -e '" + dir.file("go") + "' ]"));
    const QString csd = dir.file("doc folder/a b.csd");
    ASSERT_TRUE(test::WriteFile(csd, test::SineCsd("", 1)));
    Module1().CsdFilePath = csd;

    FormCSoundCSD& f = ShowWindow();
    // The run goes on until the second Compile has been clicked.
    WhenRunning(f, [&f, &dir] {
        // The second Compile comes while the script is still waiting. Only then does the go file
        // let it end.
        f.Command2->click();
        test::WriteFile(dir.file("go"), "");
    });
    f.Command2->click();
    const QStringList lines = QString::fromUtf8(test::ReadFile(record)).split('\n');
    // Three written lines plus the empty string after the final newline make four, so there was a
    // single start.
    ASSERT_EQ(lines.size(), 4);  // one start only
    EXPECT_EQ(lines[0], "[" + csd + "]");
    // The log path is joined to -O in a single argument.
    EXPECT_EQ(lines[1], "[-O" + Module1().RootFolder + "tmp.txt]");
    // Csound runs in the document's folder; both paths are compared with links resolved.
    EXPECT_EQ(QFileInfo(lines[2]).canonicalFilePath(),
              QFileInfo(dir.file("doc folder")).canonicalFilePath());
    // No log written: the summary goes in front of the last progress text.
    EXPECT_TRUE(f.TxtOutputs->Text().contains("CSound Compiler Details:\nCompiling"));
}

TEST_F(ConsoleCompile, FailedStartKeepsTheWindowAsItWas) {
    test::TempDir dir;
    Module1().CsdFilePath = dir.file("a.csd");
    test::WriteFile(Module1().CsdFilePath, test::SineCsd("", 1));
    Module1().CsoundExePath = dir.file("no csound here");
    FormCSoundCSD& f = ShowWindow();
    f.TxtOutputs->SetText("earlier output");
    // Stop with no run going changes nothing.
    f.btnStop->click();
    f.Command2->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot find the program: " + dir.file("no csound here"));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 0);
    // The box keeps its earlier text and Stop stays enabled, as before the failed click.
    EXPECT_EQ(f.TxtOutputs->Text(), "earlier output");
    EXPECT_TRUE(f.btnStop->isEnabled());
}

TEST_F(ConsoleCompile, EscAndEnterDoNothing) {
    // The program path names no file, so any attempted run would show a message.
    Module1().CsoundExePath = "/nonexistent/csound";
    FormCSoundCSD& f = ShowWindow();
    QTest::keyClick(f.TxtOutputs, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.IsLoaded());
    // No button is default or auto-default, so Enter presses none of them.
    for (QPushButton* b : {f.Command2, f.btnStop, f.Command1}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    f.Command2->setFocus();
    // Neither Return on the focused Compile button nor Enter in the output box starts a run.
    QTest::keyClick(f.Command2, Qt::Key_Return);
    QTest::keyClick(f.TxtOutputs, Qt::Key_Enter);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());  // no run was attempted
    EXPECT_TRUE(f.IsLoaded());
}
