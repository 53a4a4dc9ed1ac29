// Very long lines in the unified-file editor window: a document whose score holds one line of
// 5 MB (a table of numbers), opened as the command line opens it, then keystrokes on that line
// at its start, in its middle and at its end, each until the window has handled it and the
// screen is drawn; then the same with a line as long as the largest document a window opens:
// time to the first screen, a few keystrokes and the memory. Each figure is printed beside
// reading the same file raw. Last, each in a process of its own so its peak memory is its own,
// the costliest documents of the largest size a window opens (one line of bytes that are not
// UTF-8, one line of characters from all of Unicode), alone and as both texts of a project, and
// a file far over that size, which is refused unread.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/SafeFile.h"
#include "project_editor/FormORCSCO.h"

namespace {

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak of this program's own memory since it started: unlike the usage count above, not
// inherited from the process that started it.
long OwnPeakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return PeakRssKb();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return PeakRssKb();
}

double Ms(qint64 ns) {
    return ns / 1e6;
}

// A short orchestra, then a score whose function table statement is one line of targetBytes.
// Returns the number of the long line.
int WriteLongLineCsd(const QString& path, qint64 targetBytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    const QByteArray head =
        "<CsoundSynthesizer>\n<CsOptions>\n-d -o table.wav\n</CsOptions>\n<CsInstruments>\n"
        "sr = 48000\nksmps = 32\nnchnls = 1\n0dbfs = 1\n\ninstr 1\n  ; a table read as a wave\n"
        "  aphase phasor 1 / p3\n  a1 tablei aphase, 1, 1\n  out a1 * 0.5\nendin\n"
        "</CsInstruments>\n<CsScore>\n; the samples, all on one line\n";
    file.write(head);
    const int longLine = static_cast<int>(head.count('\n')) + 1;
    QByteArray chunk = "f 1 0 0 -2";
    qint64 written = head.size();
    int n = 0;
    while (written + chunk.size() < targetBytes) {
        for (int k = 0; k < 4096; ++k, ++n)
            chunk += ' ' + QByteArray::number(((n * 7919) % 20001 - 10000) / 10000.0, 'f', 4);
        file.write(chunk);
        written += chunk.size();
        chunk.clear();
    }
    file.write(chunk + "\ni 1 0 10\ne\n</CsScore>\n</CsoundSynthesizer>\n");
    return file.error() == QFileDevice::NoError ? longLine : -1;
}

qint64 RawReadNs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QElapsedTimer t;
    t.start();
    const QByteArray all = f.readAll();
    return all.isEmpty() ? 1 : t.nsecsElapsed();
}

struct Strokes {
    qint64 median = 0;
    qint64 worst = 0;
};

// Types count characters where the caret stands; each until handled and drawn. The pane is
// drawn into an image: on the offscreen platform a repaint of the window draws nothing.
Strokes Type(zs::FormCSD& form, int count) {
    zs::LeditControl* pane = form.LEDIT1;
    std::vector<qint64> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(pane->Engine(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(pane->Engine(), &release);
        QApplication::processEvents();
        pane->Engine()->viewport()->grab();
        times.push_back(t.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void PlaceCaret(zs::LeditControl* pane, int line, int pos) {
    pane->StartLine = pane->EndLine = line;
    pane->StartPos = pane->EndPos = pos;
    pane->SetSelection();
    QApplication::processEvents();
    pane->Engine()->viewport()->grab();
}

struct Opened {
    zs::FormCSD* form = nullptr;
    qint64 readyNs = 0;
};

// Opens the document as the command line does and waits for the first screen.
Opened Open(const QString& path) {
    zs::Module1().CsdFilePath = path;
    QElapsedTimer t;
    t.start();
    zs::FormCSD& form = zs::FormInstance<zs::FormCSD>::Get();
    form.Show();
    QApplication::processEvents();
    form.LEDIT1->Engine()->viewport()->grab();
    return {&form, t.nsecsElapsed()};
}

void Close(zs::FormCSD& form) {
    form.LEDIT1->ClearModify(2);
    form.Unload(zs::UnloadMode::Program);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One line of bytes 0x80 to 0xFF in random order: not UTF-8, so read as Windows-1252, every
// byte becoming a character of two bytes in the engine, and no stretch of it repeating.
bool WriteNonUtf8Line(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(1);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qint64 left = bytes; left > 0; left -= piece.size()) {
        for (char& c : piece) c = static_cast<char>(0x80 | random.bounded(0x80));
        if (file.write(piece.constData(), std::min<qint64>(left, piece.size())) < 0) return false;
    }
    return true;
}

// One line of characters drawn at random from every letter, digit, mark of punctuation and
// symbol of the first three Unicode planes: over a hundred thousand different characters, many
// in no installed font, each measured by the engine the first time it meets it.
bool WriteAllScriptsLine(const QString& path, qint64 bytes) {
    std::vector<char32_t> characters;
    for (char32_t c = 0x20; c < 0x2FA20; ++c) {
        switch (QChar::category(c)) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_Surrogate:
            case QChar::Other_PrivateUse:
            case QChar::Other_NotAssigned:
            case QChar::Separator_Space:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
            case QChar::Mark_NonSpacing:
            case QChar::Mark_SpacingCombining:
            case QChar::Mark_Enclosing:
                break;
            default:
                characters.push_back(c);
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(2);
    QByteArray piece;
    for (qint64 written = 0;;) {
        const char32_t c = characters[random.bounded(static_cast<quint32>(characters.size()))];
        const QByteArray encoded = QString::fromUcs4(&c, 1).toUtf8();
        if (written + piece.size() + encoded.size() > bytes) break;
        piece += encoded;
        if (piece.size() >= (1 << 20)) {
            written += file.write(piece);
            piece.clear();
        }
    }
    return file.write(piece) == piece.size();
}

// In a process of its own: opens path in its window (an orchestra with its score in the
// project window), waits for the first screen, prints the time and the peak memory.
int OpenOnly(const char* what, const QString& path) {
    zs::MsgBoxScript::Enable(true);
    const long before = OwnPeakRssKb();
    QElapsedTimer t;
    t.start();
    std::vector<zs::LeditControl*> panes;
    if (path.endsWith(QLatin1String(".orc"))) {
        zs::Module1().OrcFilePath = path;
        zs::FormORCSCO& form = zs::FormInstance<zs::FormORCSCO>::Get();
        form.Show();
        panes = {form.LEDIT1, form.LEDIT2};
    } else {
        zs::Module1().CsdFilePath = path;
        zs::FormCSD& form = zs::FormInstance<zs::FormCSD>::Get();
        form.Show();
        panes = {form.LEDIT1};
    }
    QApplication::processEvents();
    qint64 characters = 0;
    for (zs::LeditControl* pane : panes) {
        pane->Engine()->viewport()->grab();
        characters += pane->TextLength();
    }
    const qint64 readyNs = t.nsecsElapsed();
    const long peak = OwnPeakRssKb();
    std::printf("%s:\n", what);
    std::printf("open until the first screen:         %9.2f ms  (goal under 15000)\n", Ms(readyNs));
    std::printf(
        "peak memory:                         %9.1f MB  (%.1f MB before; goal under "
        "3072)\n",
        peak / 1024.0, before / 1024.0);
    std::printf("characters shown: %lld; messages: %zu\n", static_cast<long long>(characters),
                zs::MsgBoxScript::Shown().size());
    std::fflush(stdout);
    // The process ends here: its windows need no orderly close.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;
    zs::Form::SetLastWindowHandler([] {});
    zs::Module1().RootFolder = home.path() + "/";
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0)
        return OpenOnly(argv[2], QString::fromLocal8Bit(argv[3]));

    // 5 MB on one line: opening, then typing at its start, middle and end.
    const QString five = home.path() + "/five.csd";
    const int line = WriteLongLineCsd(five, 5 * 1000 * 1000);
    if (line < 0) return 1;
    const double raw5 = Ms(RawReadNs(five));
    const long before5 = PeakRssKb();
    Opened opened = Open(five);
    zs::FormCSD& form = *opened.form;
    form.LEDIT1->SetFocus();
    const int length = form.LEDIT1->GetLineLength(line);
    std::printf("5 MB line: %d characters on line %d of %d\n", length, line,
                form.LEDIT1->LineCount());
    std::printf("raw read:                            %9.2f ms\n", raw5);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.readyNs), Ms(opened.readyNs) / raw5);
    const int strokes = 20;
    const struct {
        const char* where;
        int pos;
    } places[] = {{"start", 0}, {"middle", length / 2}, {"end", length}};
    for (const auto& place : places) {
        PlaceCaret(form.LEDIT1, line, place.pos);
        const Strokes s = Type(form, strokes);
        std::printf(
            "keystroke at the %-6s (median):     %9.2f ms  (worst %.2f ms; goal under 50)\n",
            place.where, Ms(s.median), Ms(s.worst));
    }
    // A line above the long one, with the long line in view.
    PlaceCaret(form.LEDIT1, line - 1, 0);
    const Strokes above = Type(form, strokes);
    std::printf("keystroke on the line above (median): %8.2f ms  (worst %.2f ms)\n",
                Ms(above.median), Ms(above.worst));
    std::printf("memory for the document:             %9.1f MB  (%.1fx file size)\n",
                (PeakRssKb() - before5) / 1024.0, (PeakRssKb() - before5) * 1024.0 / 5e6);
    Close(form);

    // A line as long as the largest document a window opens.
    const QString largest = home.path() + "/largest.csd";
    if (WriteLongLineCsd(largest, zs::kMaxDocumentBytes - (1 << 16)) < 0) return 1;
    const double rawLargest = Ms(RawReadNs(largest));
    const long beforeLargest = PeakRssKb();
    opened = Open(largest);
    zs::FormCSD& big = *opened.form;
    big.LEDIT1->SetFocus();
    const double largestBytes = static_cast<double>(QFileInfo(largest).size());
    std::printf("\n%.1f MB line (the largest document a window opens):\n",
                largestBytes / (1 << 20));
    std::printf("raw read:                            %9.2f ms\n", rawLargest);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.readyNs), Ms(opened.readyNs) / rawLargest);
    PlaceCaret(big.LEDIT1, line, big.LEDIT1->GetLineLength(line) / 2);
    const Strokes sLargest = Type(big, 5);
    std::printf("keystroke in the middle (median):    %9.2f ms  (worst %.2f ms)\n",
                Ms(sLargest.median), Ms(sLargest.worst));
    std::printf("peak memory growth:                  %9.1f MB  (%.1fx file size)\n",
                (PeakRssKb() - beforeLargest) / 1024.0,
                (PeakRssKb() - beforeLargest) * 1024.0 / largestBytes);
    Close(big);

    // The costliest documents of the largest size, each opened in a fresh process.
    const QString nonUtf8 = home.path() + "/not-utf8.csd";
    const QString scripts = home.path() + "/scripts.csd";
    const QString huge = home.path() + "/huge.csd";
    if (!WriteNonUtf8Line(nonUtf8, zs::kMaxDocumentBytes) ||
        !WriteAllScriptsLine(scripts, zs::kMaxDocumentBytes))
        return 1;
    for (const QString& pair : {QStringLiteral("/not-utf8"), QStringLiteral("/scripts")}) {
        const QString source = home.path() + pair + ".csd";
        if (!QFile::copy(source, home.path() + pair + ".orc") ||
            !QFile::copy(source, home.path() + pair + ".sco"))
            return 1;
    }
    QFile sparse(huge);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(qint64(8) << 30)) return 1;
    sparse.close();
    const struct {
        const char* what;
        QString path;
    } worst[] = {
        {"one line of bytes that are not UTF-8, at the limit", nonUtf8},
        {"one line of characters from all of Unicode, at the limit", scripts},
        {"project window, orchestra and score each one line not UTF-8 at the limit",
         home.path() + "/not-utf8.orc"},
        {"project window, orchestra and score each one line from all of Unicode at the limit",
         home.path() + "/scripts.orc"},
        {"a file of 8 GB (refused unread)", huge},
    };
    for (const auto& w : worst) {
        QProcess child;
        // The font system's notes on scripts without fonts would bury the figures.
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open"), QString::fromUtf8(w.what), w.path});
        if (!child.waitForFinished(300000)) {
            child.kill();
            child.waitForFinished();
            std::printf("\n%s: no first screen within 300 s\n", w.what);
            continue;
        }
        std::printf("\n%s", child.readAllStandardOutput().constData());
    }
    return 0;
}
