// The run-and-wait loop: failed starts, progress steps, stop, the end and how the program
// ended, and the run summary.
#include <gtest/gtest.h>
#include <signal.h>

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "RunSupport.h"
#include "platform/desktop/MsgBox.h"
#include "platform/text/TextRules.h"
#include "platform/windows/RichTextBox.h"
#include "runs/RunAndWait.h"

using namespace zs;

namespace {
// Restores the real clock when a test that drives the ticks ends.
struct FakeTicks {
    // Every tick that the code under test reads comes from the given function, until the
    // destructor resets the source to nullptr.
    explicit FakeTicks(std::function<uint32_t()> source) {
        Shell::SetTickSource(std::move(source));
    }
    ~FakeTicks() { Shell::SetTickSource(nullptr); }
};

// Collects the box's texts in the order they appear, skipping empty texts and any text equal to
// the one just recorded, so repeated textChanged signals for the same content count once. The
// connection is removed after act returns, so later changes are not recorded.
QStringList TextsShown(RichTextBox& box, const std::function<void()>& act) {
    QStringList texts;
    auto c = QObject::connect(&box, &QTextEdit::textChanged, [&] {
        const QString t = box.Text();
        if (!t.isEmpty() && (texts.isEmpty() || texts.last() != t)) texts << t;
    });
    act();
    QObject::disconnect(c);
    return texts;
}
}  // namespace

// Whole seconds are rounded half to even: 500 ms gives 0 s, 1500 and 2500 both give 2 s, and 3500
// gives 4 s. 59500 rounds up to 60 s, shown as 01:00.
TEST(RunAndWait, ElapsedTimeRoundsHalfToEven) {
    struct Case {
        uint32_t ms;
        QString text;
    };
    const Case cases[] = {
        {0, "00:00"},       {499, "00:00"},   {500, "00:00"},
        {1500, "00:02"},    {2500, "00:02"},  {3500, "00:04"},
        {59500, "01:00"},   {90400, "01:30"}, {125 * 60000, "125:00"},
        {3599499, "59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(ElapsedTimeText(c.ms), c.text) << c.ms;
}

// The word followed by up to two dots gains a dot, and three dots wrap back to the bare word. Four
// dots and any other text come back unchanged.
TEST(RunAndWait, ProgressTextCyclesAndLeavesOtherTextsAlone) {
    EXPECT_EQ(NextProgressText("Compiling"), "Compiling .");
    EXPECT_EQ(NextProgressText("Compiling ."), "Compiling ..");
    EXPECT_EQ(NextProgressText("Compiling .."), "Compiling ...");
    EXPECT_EQ(NextProgressText("Compiling ..."), "Compiling");
    EXPECT_EQ(NextProgressText("Compiling ...."), "Compiling ....");
    EXPECT_EQ(NextProgressText("my notes"), "my notes");
}

// A file that does not exist and a file that exists but cannot be run give different messages.
// Each is shown once, in a message box of style 0 with the program's title. The box keeps its
// earlier text and the state is not left running.
TEST(RunAndWait, FailedStartsShowTheirMessageAndLeaveTheBox) {
    test::TempDir dir;
    test::WriteFile(dir.file("not-a-program"), "text");
    struct Case {
        QString program;
        QString message;
    };
    const Case cases[] = {
        {dir.file("missing"), "Cannot find the program: " + dir.file("missing")},
        {dir.file("not-a-program"), "Cannot start the program: " + dir.file("not-a-program")},
    };
    for (const Case& c : cases) {
        // The recorded message boxes are cleared for each case so that exactly one is expected.
        MsgBoxScript::Clear();
        RichTextBox box;
        box.SetText("previous log");
        auto state = std::make_shared<RunState>();
        EXPECT_EQ(RunAndWait(state, ShellJob{c.program, {}, {}, true, {}}, &box),
                  RunOutcome::FailedToStart);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 0);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "ZolvaneStudio");
        EXPECT_EQ(box.Text(), "previous log");
        EXPECT_FALSE(state->Running());
    }
}

TEST(RunAndWait, ProgressStepsOncePerNewSecondUntilTheProgramEnds) {
    test::TempDir dir;
    const QString flag = dir.file("go");
    // Ends once the test has seen a full cycle of the progress text.
    const QString program =
        test::WriteScript(dir.file("program"), test::StandInWait("[ -e '" + flag + "' ]"));
    // The fake clock starts at 5000, and each 150 ms timer turn adds a whole second, so each turn
    // the loop sees is a new second. The flag file is written on the fifth turn, and the program
    // ends after that.
    uint32_t now = 5000;
    FakeTicks ticks([&] { return now; });
    RichTextBox box;
    auto state = std::make_shared<RunState>();
    state->StopRequested = true;  // left over from an earlier Stop: cleared by the new run
    int turns = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++turns;
        now += 1000;
        if (turns == 5) test::WriteFile(flag, "");
    });
    RunOutcome outcome = RunOutcome::FailedToStart;
    const QStringList texts = TextsShown(box, [&] {
        clock.start(150);
        outcome = RunAndWait(state, ShellJob{program, {}, dir.path(), true, {}}, &box);
        clock.stop();
    });
    EXPECT_EQ(outcome, RunOutcome::Ended);
    EXPECT_FALSE(state->Running());
    // More texts can appear before the program notices the flag, so only the first six are
    // compared: the start text and five steps.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts.mid(0, 6), QStringList({"Compiling", "Compiling .", "Compiling ..",
                                            "Compiling ...", "Compiling", "Compiling ."}));
}

TEST(RunAndWait, TextEditedDuringTheRunStopsChangingAndTheRunEndsNormally) {
    test::TempDir dir;
    const QString go = dir.file("go");
    const QString program =
        test::WriteScript(dir.file("program"), test::StandInWait("[ -e '" + go + "' ]"));
    // The program ends once the loop has looked at the clock a few times after the edit.
    uint32_t now = 5000;
    int looksAfterEdit = -1;
    // Each tick read advances the clock by 400 ms, so a new second starts every two or three
    // reads. After the edit, the fifth read writes the file that lets the program end.
    FakeTicks ticks([&] {
        if (looksAfterEdit >= 0 && ++looksAfterEdit == 5) test::WriteFile(go, "");
        return now += 400;
    });
    RichTextBox box;
    // The note is written once the box first shows a progress text, and the counting of clock
    // reads starts then.
    test::When(
        "the run's progress text", [&] { return box.Text().startsWith("Compiling"); },
        [&] {
            box.SetText("my own note");
            looksAfterEdit = 0;
        });
    auto state = std::make_shared<RunState>();
    const QStringList texts = TextsShown(box, [&] {
        EXPECT_EQ(RunAndWait(state, ShellJob{program, {}, {}, true, {}}, &box), RunOutcome::Ended);
    });
    // After the edit, the progress text is no longer stepped over the note, so the note is the
    // last text shown and the run still ends as Ended.
    EXPECT_EQ(texts.last(), "my own note");
}

TEST(RunAndWait, StopKillsTheProgramAndShowsOnlyTheStopText) {
    test::TempDir dir;
    const QString pidFile = dir.file("child.pid");
    // The script starts a child in the background, writes the child's pid with a trailing newline
    // and then waits for it. Stopping must therefore end the script's child as well.
    const QString program =
        test::WriteScript(dir.file("program"),
                          "( " + test::StandInWait() + " ) &\necho $! > '" + pidFile + "'\nwait");
    RichTextBox box;
    auto state = std::make_shared<RunState>();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The newline shows that the pid has been fully written. The stop is then requested while
        // the run is still marked running.
        if (test::ReadFile(pidFile).endsWith('\n')) {
            poll.stop();
            EXPECT_TRUE(state->Running());
            state->RequestStop();
        }
    });
    poll.start(10);
    EXPECT_EQ(RunAndWait(state, ShellJob{program, {}, {}, true, {}}, &box), RunOutcome::Stopped);
    // Once stopped, the box holds only the stop text, and StopRequested stays set after the run.
    EXPECT_EQ(box.Text(), "Stopped by user!!!");
    EXPECT_FALSE(state->Running());
    EXPECT_TRUE(state->StopRequested);
    // The program's own children went with it.
    const pid_t child = test::ReadFile(pidFile).trimmed().toInt();
    ASSERT_GT(child, 0);
    // The child counts as gone when its /proc entry is missing or its state is Z, a zombie. The
    // state is read from the field after the last ')', because the command name in parentheses may
    // itself hold a ')'.
    EXPECT_TRUE(test::WaitUntil([&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray t = stat.readAll();
        return t.mid(t.lastIndexOf(')') + 2, 1) == "Z";
    }));
}

TEST(RunAndWait, ABoxDestroyedDuringTheRunIsLeftAlone) {
    test::TempDir dir;
    const QString program = test::WriteScript(dir.file("program"), test::StandInWait());
    auto* box = new RichTextBox();
    auto state = std::make_shared<RunState>();
    // After 200 ms the box is deleted and a stop is requested. RunAndWait holds the raw pointer,
    // so it must not use the box after the deletion, and it must still return Stopped.
    QTimer::singleShot(200, test::TestScope(), [&] {
        delete box;
        state->RequestStop();
    });
    EXPECT_EQ(RunAndWait(state, ShellJob{program, {}, {}, true, {}}, box), RunOutcome::Stopped);
}

TEST(RunAndWait, SummaryGoesInFrontOfTheLogInItsColours) {
    uint32_t now = 100000;
    FakeTicks ticks([&] { return now; });
    test::TempDir dir;
    // The log uses CRLF line ends, which the box shows as plain newlines.
    test::WriteFile(dir.file("tmp.txt"), "log line 1\r\n0 errors in performance\r\n");
    RichTextBox box;
    ASSERT_TRUE(box.LoadFile(dir.file("tmp.txt")));
    // 59500 ms elapse, which rounds half to even to 60 s, shown as 01:00.
    now += 59500;
    ShowRunSummary(box, 100000);
    const QString rule(50, '=');
    EXPECT_EQ(box.Text(),
              rule + "\nFinished!!!\nElapsed time (mm:ss) -> 01:00 \n" + rule +
                  "\n\n\nCSound Compiler Details:\nlog line 1\n0 errors in performance\n");

    QTextBlock b = box.document()->begin();
    // QTextCursor::charFormat reports the format of the character before the cursor. The cursor
    // therefore moves one character into the block to read the colour of the block's first
    // character.
    auto colour = [](const QTextBlock& block) {
        QTextCursor c(block);
        c.movePosition(QTextCursor::NextCharacter);
        return FromQColor(c.charFormat().foreground().color());
    };
    // The two rules, the Finished line and the elapsed time make four green, centred blocks.
    for (int i = 0; i < 4; ++i, b = b.next()) {
        EXPECT_EQ(colour(b), RGB(0, 150, 0)) << i;
        EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignHCenter) << i;
    }
    // Skips the two empty blocks that follow the summary.
    b = b.next().next();
    EXPECT_EQ(b.text(), "CSound Compiler Details:");
    EXPECT_EQ(colour(b), RGB(200, 0, 0));
    EXPECT_FALSE(b.blockFormat().alignment() & Qt::AlignHCenter);
    b = b.next();
    EXPECT_EQ(b.text(), "log line 1");
    EXPECT_NE(colour(b), RGB(200, 0, 0));
    EXPECT_FALSE(b.blockFormat().alignment() & Qt::AlignHCenter);
    // After the summary, the colour for new text is back to black.
    EXPECT_EQ(box.SelColor(), RGB(0, 0, 0));

    // The tick count wraps around: the elapsed time still counts from the start.
    RichTextBox wrapped;
    now = 1500;
    // The start lies 1000 ticks before the counter wraps and 1500 more follow, so unsigned
    // subtraction gives 2500 ms. This rounds half to even to 00:02.
    ShowRunSummary(wrapped, 0xFFFFFFFFu - 999);
    EXPECT_TRUE(wrapped.Text().contains("Elapsed time (mm:ss) -> 00:02 \n"));
}

TEST(RunAndWait, LogTextIsBoundedAndCutAtLineEnds) {
    test::TempDir dir;
    // A small log is shown whole, its long lines in pieces.
    test::WriteFile(dir.file("small.txt"), "first\r\n" + QByteArray(2500, 'x') + "\r\ncaf\xe9\r\n");
    EXPECT_EQ(RunLogText(dir.file("small.txt")), "first\r\n" + QString(1000, 'x') + "\n" +
                                                     QString(1000, 'x') + "\n" + QString(500, 'x') +
                                                     "\r\ncaf\u00e9\r\n");

    // A long one: whole lines of its beginning and its end, and where the rest is.
    QByteArray big;
    // Builds about 3 MB of numbered lines, far more than is shown, so the log must be cut.
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
        big += "line " + QByteArray::number(i) + "\n";
    test::WriteFile(dir.file("big.txt"), big);
    const QString shown = RunLogText(dir.file("big.txt")).value_or(QString());
    EXPECT_LE(shown.size(), kLogShownBytes + 1024);
    EXPECT_TRUE(shown.startsWith("line 0\nline 1\n"));
    // The search starts before the final newline, so it finds the newline that ends the
    // second-to-last line. The text must therefore end with the last whole line.
    EXPECT_TRUE(
        shown.endsWith(QString::fromLatin1(big.mid(big.lastIndexOf('\n', big.size() - 2) + 1))));
    const QStringList lines = shown.split('\n');
    // The note gives the log's size in megabytes with one decimal, followed by the log's full
    // path.
    const qsizetype note = lines.indexOf(
        "----- The log holds 3.0 MB: only its beginning and its end are shown. The whole log is "
        "in " +
        dir.file("big.txt") + " -----");
    ASSERT_GT(note, 0);
    // Every line around the note is a whole line of the log.
    QSet<QString> logLines;
    for (const QByteArray& line : big.split('\n')) logLines.insert(QString::fromLatin1(line));
    // The lines just before and just after the note are left out. Every other line must match a
    // line of the log, so no line is cut in the middle.
    for (const QString& line : lines.mid(0, note - 1) + lines.mid(note + 2))
        ASSERT_TRUE(logLines.contains(line)) << line.toStdString();

    // No log, or something that is no regular file: nothing to show, and no waiting.
    EXPECT_EQ(RunLogText(dir.file("missing.txt")), std::nullopt);
    // A FIFO is not a regular file; RunLogText returns nullopt for it instead of waiting to read
    // from it.
    test::FifoFeeder fifo(dir.file("tmp.txt"), "fed");
    ASSERT_TRUE(fifo.Made());
    EXPECT_EQ(RunLogText(dir.file("tmp.txt")), std::nullopt);
}

TEST(RunAndWait, ARunThatEndsByItselfLeavesItsExitCodeOrTheSignalThatEndedIt) {
    struct Case {
        QString ending;
        int exitCode = 0;
        int signal = 0;
    };
    // A normal exit leaves its code with signal 0. A program killed by a signal leaves exit code
    // -1 and the signal's number.
    const Case cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"kill -SEGV $$", -1, SIGSEGV},
        {"kill -KILL $$", -1, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending.toStdString());
        test::TempDir dir;
        const QString program = test::WriteEndingCsound(dir.file("csound"), {}, c.ending);
        auto state = std::make_shared<RunState>();
        state->LastEnd = RunEnd{7, 7};  // left over from an earlier run
        RichTextBox box;
        ASSERT_EQ(RunAndWait(state, ShellJob{program, {}, dir.path(), true, {}}, &box),
                  RunOutcome::Ended);
        // Each run overwrites both fields of LastEnd, so the earlier 7s do not survive.
        EXPECT_EQ(state->LastEnd.exitCode, c.exitCode);
        EXPECT_EQ(state->LastEnd.signal, c.signal);
    }
    // Known signals are named by their constants; an unknown number reads as "signal" followed by
    // the number.
    EXPECT_EQ(Shell::SignalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(Shell::SignalName(SIGKILL), "SIGKILL");
    EXPECT_EQ(Shell::SignalName(SIGTERM), "SIGTERM");
    EXPECT_EQ(Shell::SignalName(200), "signal 200");
}

TEST(RunAndWait, ARunThatFailedSaysHowRightAfterTheSummaryInRed) {
    test::TempDir dir;
    test::WriteFile(dir.file("log.txt"), "log line 1\r\nlog line 2\r\n");
    test::WriteFile(dir.file("empty.txt"), "");
    QDir(dir.path()).mkdir("folder.txt");
    const QString logText = "log line 1\nlog line 2\n";
    struct Case {
        RunEnd end;
        QString log;        // file name in the folder
        QStringList lines;  // the red lines between the summary and its two empty lines
        QString rest;       // what follows "CSound Compiler Details:"
    };
    // The red lines come in a fixed order: a non-zero exit code or a signal first, then a missing,
    // empty or unreadable log, where a folder counts as unreadable. A missing or unreadable log
    // leaves the box's earlier text after the heading, while an empty log leaves nothing there.
    const Case cases[] = {
        {{0, 0}, "log.txt", {}, logText},
        {{0, 0}, "missing.txt", {"The log file is missing."}, "Compiling ."},
        {{0, 0}, "empty.txt", {"The log file is empty."}, ""},
        {{3, 0}, "log.txt", {"CSound ended with exit code 3"}, logText},
        {{1, 0}, "empty.txt", {"CSound ended with exit code 1", "The log file is empty."}, ""},
        {{-1, SIGSEGV}, "log.txt", {"CSound was ended by signal SIGSEGV"}, logText},
        {{-1, SIGKILL},
         "missing.txt",
         {"CSound was ended by signal SIGKILL", "The log file is missing."},
         "Compiling ."},
        {{-1, 200},
         "folder.txt",
         {"CSound was ended by signal 200", "The log file cannot be read."},
         "Compiling ."},
    };
    const QString rule(50, '=');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.toStdString() + " " + std::to_string(c.end.exitCode) + " " +
                     std::to_string(c.end.signal));
        RichTextBox box;
        box.SetText("Compiling .");
        // The start given is the current tick count, so the elapsed line at index 2 is left
        // unchecked.
        ShowRunLog(box, dir.file(c.log), Shell::TickCount(), c.end);
        const QString text = box.Text();
        const QStringList lines = text.split('\n');
        // The four summary lines, the red lines, two empty lines and the heading all come before
        // the rest.
        ASSERT_GE(lines.size(), 7 + c.lines.size());
        EXPECT_EQ(lines[0], rule);
        EXPECT_EQ(lines[1], "Finished!!!");
        EXPECT_EQ(lines[3], rule);
        EXPECT_EQ(lines.mid(4, c.lines.size()).join('|').toStdString(),
                  c.lines.join('|').toStdString());
        EXPECT_EQ(lines.mid(4 + c.lines.size(), 3).join('|').toStdString(),
                  "||CSound Compiler Details:");
        // The heading is 24 characters long, plus 1 for its newline, so details is the first
        // position after it.
        const qsizetype details = text.indexOf("CSound Compiler Details:\n") + 25;
        EXPECT_EQ(text.mid(details), c.rest);
        // The caret stands between the summary and the log.
        EXPECT_EQ(box.SelStart(), details);

        // The lines are red and flush left, as "CSound Compiler Details:".
        QTextBlock b = box.document()->findBlockByNumber(4);
        // Walks the red lines, the two empty lines and the heading. Empty blocks are skipped
        // because they have no character whose colour could be read.
        for (int i = 0; i < c.lines.size() + 3; ++i, b = b.next()) {
            if (b.text().isEmpty()) continue;
            QTextCursor at(b);
            at.movePosition(QTextCursor::NextCharacter);
            EXPECT_EQ(FromQColor(at.charFormat().foreground().color()), RGB(200, 0, 0)) << i;
            EXPECT_FALSE(b.blockFormat().alignment() & Qt::AlignHCenter) << i;
        }
    }
}
