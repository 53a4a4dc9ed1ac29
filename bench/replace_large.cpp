// Replacing across a large unified file through the find-and-replace dialog: "Replace All" and
// "Replace from caret to end" over the same matches, each timed until the window answers
// again, and the Undo that takes each back, against the same replacements made in a plain byte
// string (the baseline, measured in the same run). Each figure is the better of two rounds.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/editor/LeditLexer.h"
#include "platform/windows/Form.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/ToolDialog.h"

namespace {

constexpr int kScoreLines = 300000;

// A unified file whose score has kScoreLines note lines, each naming instrument 1 twice.
QByteArray LargeCsd() {
    QByteArray csd =
        "<CsoundSynthesizer>\r\n<CsOptions>\r\n-odac -d\r\n</CsOptions>\r\n<CsInstruments>\r\n"
        "sr = 48000\r\nksmps = 32\r\nnchnls = 2\r\n0dbfs = 1\r\n\r\n"
        "instr 1\r\n  a1 vco2 p4, cpspch(p5), 0\r\n  outs a1, a1\r\nendin\r\n"
        "</CsInstruments>\r\n<CsScore>\r\nf 1 0 16384 10 1 0.5 0.3 ; sine and partials\r\n";
    csd.reserve(kScoreLines * 44 + 1024);
    const char* pitches[] = {"8.00", "8.02", "8.04", "8.05", "8.07", "8.09", "8.11", "9.00"};
    for (int n = 0; n < kScoreLines; ++n) {
        csd += "i1 ";
        csd += QByteArray::number(n * 0.125, 'f', 3);
        csd += " 0.25 0.6 ";
        csd += pitches[n % 8];
        csd += " 0.5 ; i1 voice\r\n";
    }
    return csd + "e\r\n</CsScore>\r\n</CsoundSynthesizer>\r\n";
}

// The baseline: every whole-word match of `what` in the bytes after `from` replaced, building
// a new byte string. Returns the number of matches.
long ReplaceInBytes(const QByteArray& text, qsizetype from, const QByteArray& what,
                    const QByteArray& with, QByteArray& out) {
    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    const std::string_view pattern(what.constData(), static_cast<std::size_t>(what.size()));
    out.clear();
    out.reserve(text.size() + text.size() / 8);
    out.append(text.constData(), from);
    long count = 0;
    std::size_t copied = static_cast<std::size_t>(from);
    for (std::size_t k = all.find(pattern, copied); k != std::string_view::npos;
         k = all.find(pattern, k + 1)) {
        if (!zs::IsWholeWordMatch(all, k, k + pattern.size())) continue;
        out.append(all.data() + copied, static_cast<qsizetype>(k - copied));
        out.append(with);
        copied = k + pattern.size();
        ++count;
    }
    out.append(all.data() + copied, static_cast<qsizetype>(all.size() - copied));
    return count;
}

double Ms(qint64 ns) {
    return ns / 1e6;
}

// Milliseconds from the action until the window answers again: the action, then everything
// it left queued (paints included) until a timer posted after it fires.
double UntilAnswering(zs::FormCSD& window, const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    bool answered = false;
    QTimer::singleShot(0, &window, [&answered] { answered = true; });
    window.LEDIT1->Engine()->viewport()->repaint();
    while (!answered) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return Ms(t.nsecsElapsed());
}

void CtrlZ(zs::LeditControl& pane) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(pane.Engine(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(pane.Engine(), &release);
}

void PlaceCaret(zs::LeditControl& pane, int line) {
    pane.StartLine = pane.EndLine = line;
    pane.StartPos = pane.EndPos = 0;
    pane.SetSelection();
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;
    zs::MsgBoxScript::Enable(true);
    zs::Form::SetLastWindowHandler([] {});

    const QByteArray original = LargeCsd();
    const QString path = home.path() + QStringLiteral("/large.csd");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(original) != original.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    zs::SharedState& m = zs::Module1();
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    m.WindowPlacement = {0, 0, 15000, 12000, false};
    m.CsdFilePath = path;
    m.ReplaceTarget = QStringLiteral("CSD");
    zs::FormCSD& window = zs::FormInstance<zs::FormCSD>::Get();
    window.Show();
    zs::LeditControl& pane = *window.LEDIT1;
    pane.Engine()->viewport()->repaint();
    app.processEvents();
    if (pane.Text().toUtf8() != original) {
        std::fprintf(stderr, "the file did not open as written\n");
        return 1;
    }
    auto& dialog = zs::ShowToolDialog<zs::FormSostituisci>(&window);
    dialog.Text1->setText(QStringLiteral("i1"));
    dialog.Text2->setText(QStringLiteral("i2"));
    dialog.Check1->setChecked(true);

    // The baseline: the same replacements in a plain byte string, from the top and from the
    // middle of the score.
    const int middleLine = pane.LineCount() / 2;
    const qsizetype middle = [&] {
        qsizetype at = 0;
        for (int line = 1; line < middleLine; ++line) at = original.indexOf('\n', at) + 1;
        return at;
    }();
    // Each figure is the better of two rounds, so the first touch of fresh memory weighs on
    // none of them.
    QByteArray replaced;
    auto bestOfTwo = [](const std::function<void()>& work) {
        double best = 0;
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer t;
            t.start();
            work();
            const double ms = Ms(t.nsecsElapsed());
            best = round == 0 ? ms : std::min(best, ms);
        }
        return best;
    };
    long allCount = 0, halfCount = 0;
    const double rawHalfMs =
        bestOfTwo([&] { halfCount = ReplaceInBytes(original, middle, "i1", "i2", replaced); });
    const QByteArray halfExpected = replaced;
    const double rawAllMs =
        bestOfTwo([&] { allCount = ReplaceInBytes(original, 0, "i1", "i2", replaced); });
    const QByteArray allExpected = replaced;

    struct Run {
        const char* what;
        int caretLine;
        const QByteArray* expected;
        double baselineMs;
        std::function<void()> command;
        double ms = 0, undoMs = 0;
        bool right = false, back = false;
    };
    Run runs[] = {
        {"Replace All", 1, &allExpected, rawAllMs, [&] { dialog.Command3_Click(); }},
        {"Replace from caret to end, from the top", 1, &allExpected, rawAllMs,
         [&] { dialog.Command1_Click(); }},
        {"Replace from caret to end, from the middle", middleLine, &halfExpected, rawHalfMs,
         [&] { dialog.Command1_Click(); }},
    };
    for (int round = 0; round < 2; ++round) {
        for (Run& run : runs) {
            PlaceCaret(pane, run.caretLine);
            app.processEvents();
            const double ms = UntilAnswering(window, run.command);
            const bool right = pane.Text().toUtf8() == *run.expected;
            const double undoMs = UntilAnswering(window, [&] { CtrlZ(pane); });
            const bool back = pane.Text().toUtf8() == original;
            run.ms = round == 0 ? ms : std::min(run.ms, ms);
            run.undoMs = round == 0 ? undoMs : std::min(run.undoMs, undoMs);
            run.right = (round == 0 || run.right) && right;
            run.back = (round == 0 || run.back) && back;
        }
    }

    std::printf("file: %lld bytes, %d lines; %ld whole-word matches of i1 (%ld from line %d)\n",
                static_cast<long long>(original.size()), pane.LineCount(), allCount, halfCount,
                middleLine);
    std::printf("baseline, the replacements in a plain byte string: %8.1f ms all, %.1f ms half\n",
                rawAllMs, rawHalfMs);
    const double replaceAllMs = runs[0].ms;
    for (const Run& run : runs) {
        std::printf("%s:\n", run.what);
        std::printf(
            "  until the window answers:  %8.1f ms  (%.1fx baseline; %.2fx Replace All)%s\n",
            run.ms, run.ms / run.baselineMs, run.ms / replaceAllMs,
            run.right ? "" : "  WRONG TEXT");
        std::printf("  one Undo:                  %8.1f ms  (%.1fx baseline)%s\n", run.undoMs,
                    run.undoMs / run.baselineMs,
                    run.back ? "  text back byte for byte" : "  TEXT NOT BACK");
    }
    dialog.Unload();
    pane.ClearModify(2);
    window.Unload();
    return 0;
}
