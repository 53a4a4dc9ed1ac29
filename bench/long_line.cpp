// Very long lines in the unified-file editor window: a document whose score holds one line of
// 5 MB (a table of numbers), opened as the command line opens it, then keystrokes on that line
// at its start, in its middle and at its end, each until the window has handled it and the
// screen is drawn; then the same with the longest line a window opens: time to the first
// screen, a few keystrokes and the memory. Each figure is printed beside reading the same file
// raw. Last, each in a process of its own so its peak memory is its own, the costliest
// documents within the limits a window opens documents within (long lines of random
// characters from every script, all in view, with note lines up to the largest size; the same
// in Windows-1252; lines just short of long of as many different characters as a document may
// use), alone and as both texts of a project, note lines of the largest size beside them, and
// documents past the limits, which are refused. In the unified-file window each is paged
// through and typed in.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/editor/LongLineRuns.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "project_editor/FormORCSCO.h"

namespace {

using zs::bench::OwnPeakRssKb;
using zs::bench::PeakRssKb;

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

// Opens the document as the command line does and waits for the first screen.
zs::bench::OpenedWindow Open(const QString& path) {
    return zs::bench::OpenUnifiedFile(path);
}

void Close(zs::FormCSD& form) {
    form.LEDIT1->ClearModify(2);
    form.Unload(zs::UnloadMode::Program);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every letter, digit, mark of punctuation and symbol of the first three Unicode planes, in
// a random order: over a hundred thousand different characters, from every script, many in no
// installed font, each measured by the engine the first time it meets it.
std::vector<QByteArray> AllScriptsCharacters() {
    std::vector<QByteArray> characters;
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
                characters.push_back(QString::fromUcs4(&c, 1).toUtf8());
        }
    }
    QRandomGenerator random(2);
    std::shuffle(characters.begin(), characters.end(), random);
    return characters;
}

// A line of random characters of `alphabet`, of about `bytes`.
QByteArray RandomLine(const std::vector<QByteArray>& alphabet, qint64 bytes,
                      QRandomGenerator& random) {
    QByteArray line;
    line.reserve(bytes + 8);
    while (line.size() + 4 < bytes)
        line += alphabet[random.bounded(static_cast<quint32>(alphabet.size()))];
    return line;
}

// The costliest document found within the limits: a short head, then long lines of random
// characters (all in view at once): the first of nearly as many different pieces as the engine
// is given to measure, the others cut into single characters, together as many bytes and as many
// different characters as long lines may hold; then ordinary note lines until the text is of
// `textBytes` as a pane holds it. In Windows-1252 the long lines are bytes 0x80 to 0xFF, each
// becoming a character of two or three bytes.
bool WriteCostliest(const QString& path, qint64 textBytes, bool ansi) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(3);
    const QByteArray head = "<CsoundSynthesizer>\n<CsScore>\n; the long lines\n";
    const QByteArray tail = "e\n</CsScore>\n</CsoundSynthesizer>\n";
    const QByteArray note = "i 1 0.01 0.5 440\n";
    std::vector<QByteArray> alphabet;
    if (ansi) {
        for (int b = 0x80; b < 0x100; ++b) alphabet.push_back(QByteArray(1, char(b)));
    } else {
        // As many as a document may use, with the ASCII of the other lines.
        QSet<char> ascii;
        for (const char c : head + tail + note)
            if (c != '\n') ascii.insert(c);
        alphabet = AllScriptsCharacters();
        alphabet.erase(std::remove_if(alphabet.begin(), alphabet.end(),
                                      [](const QByteArray& c) { return c.size() == 1; }),
                       alphabet.end());
        alphabet.resize(std::size_t(zs::kMaxDocumentCharacters - ascii.size()));
    }
    qint64 text = file.write(head);
    qint64 longLeft = zs::kMaxLongLinesBytes;
    const int longLines = 8;
    for (int i = 0; i < longLines; ++i) {
        // The first line of nearly as many different pieces (26 to 29 bytes each) as the engine
        // is given to measure; the rest share what is left.
        const qint64 bytes =
            i == 0 ? qint64(zs::kMostDifferentPieces - 128) * 27 : longLeft / (longLines - i);
        const QByteArray line = RandomLine(alphabet, std::min(bytes, longLeft), random);
        longLeft -= line.size();
        file.write(line + "\n");
        text += (ansi ? zs::FromAnsi(line).toUtf8().size() : line.size()) + 1;
    }
    const QByteArray block = note.repeated((1 << 20) / note.size());
    for (; text + block.size() + tail.size() <= textBytes; text += block.size()) file.write(block);
    for (; text + note.size() + tail.size() <= textBytes; text += note.size()) file.write(note);
    file.write(tail);
    return file.error() == QFileDevice::NoError;
}

// Forty lines of a megabyte of characters from every script: far past the long lines a
// document may hold.
bool WriteFortyLongLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(4);
    const std::vector<QByteArray> alphabet = AllScriptsCharacters();
    for (int i = 0; i < 40; ++i) file.write(RandomLine(alphabet, 1 << 20, random) + "\n");
    return file.error() == QFileDevice::NoError;
}

// Lines just short of long, of random characters from every script, until the file holds about
// `bytes`: no line is long, so none is cut into short runs, and every line in view is laid out
// whole at each key. The text uses at most `different` characters (the padding 'x' among them).
bool WriteShortLinesOfManyCharacters(const QString& path, qint64 bytes, std::size_t different) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(5);
    std::vector<QByteArray> alphabet = AllScriptsCharacters();
    alphabet.erase(std::remove(alphabet.begin(), alphabet.end(), QByteArray("x")), alphabet.end());
    alphabet.resize(std::min(different - 1, alphabet.size()));
    for (qint64 written = 0; written + zs::kLongLineBytes <= bytes;) {
        QByteArray line = RandomLine(alphabet, zs::kLongLineBytes - 1, random);
        while (line.size() < zs::kLongLineBytes - 1) line += 'x';
        written += file.write(line + "\n");
    }
    return file.error() == QFileDevice::NoError;
}

// Lines just short of long, each letter under a stack of twenty combining marks (as in text
// made to look garbled): few different characters, but each cluster shaped from many.
bool WriteStackedMarks(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QRandomGenerator random(6);
    for (int line = 0; line < 2048; ++line) {
        QString text;
        while (text.toUtf8().size() + 42 < zs::kLongLineBytes) {
            text += QChar(u'a' + random.bounded(26));
            for (int m = 0; m < 20; ++m) text += QChar(char16_t(0x300 + random.bounded(0x70)));
        }
        file.write(text.toUtf8() + "\n");
    }
    return file.error() == QFileDevice::NoError;
}

// Note lines, the commonest text of the largest size, until the file holds about `bytes`.
bool WriteNoteLines(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray block = QByteArray("i 1 0.01 0.5 440\n").repeated(1 << 16);
    for (qint64 written = 0; written + block.size() <= bytes;) written += file.write(block);
    return file.error() == QFileDevice::NoError;
}

// Pages down ten times, then types where the caret stands, each step until it is drawn.
void PageAndType(zs::FormCSD* form, zs::LeditControl* pane) {
    pane->SetFocus();
    std::vector<qint64> pages;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(pane->Engine(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(pane->Engine(), &release);
        QApplication::processEvents();
        pane->Engine()->viewport()->grab();
        pages.push_back(t.nsecsElapsed());
    }
    std::sort(pages.begin(), pages.end());
    std::printf("page down (median):                  %9.2f ms  (worst %.2f ms)\n",
                Ms(pages[pages.size() / 2]), Ms(pages.back()));
    if (!form) return;
    const Strokes s = Type(*form, 20);
    std::printf("keystroke (median):                  %9.2f ms  (worst %.2f ms; goal under 100)\n",
                Ms(s.median), Ms(s.worst));
}

// In a process of its own: opens path in its window (an orchestra with its score in the
// project window), waits for the first screen, prints the time and the peak memory; then, in
// the unified-file window, pages down and types.
int OpenOnly(const char* what, const QString& path) {
    zs::MsgBoxScript::Enable(true);
    const long before = OwnPeakRssKb();
    QElapsedTimer t;
    t.start();
    std::vector<zs::LeditControl*> panes;
    zs::FormCSD* unified = nullptr;
    if (path.endsWith(QLatin1String(".orc"))) {
        zs::Module1().OrcFilePath = path;
        zs::FormORCSCO& form = zs::FormInstance<zs::FormORCSCO>::Get();
        form.Show();
        panes = {form.LEDIT1, form.LEDIT2};
    } else {
        zs::Module1().CsdFilePath = path;
        unified = &zs::FormInstance<zs::FormCSD>::Get();
        unified->Show();
        panes = {unified->LEDIT1};
    }
    QApplication::processEvents();
    for (zs::LeditControl* pane : panes) pane->Engine()->viewport()->grab();
    const qint64 readyNs = t.nsecsElapsed();
    qint64 characters = 0;
    for (zs::LeditControl* pane : panes) characters += pane->TextLength();
    const long peak = OwnPeakRssKb();
    std::printf("%s:\n", what);
    std::printf("open until the first screen:         %9.2f ms  (goal under 5000)\n", Ms(readyNs));
    std::printf(
        "peak memory:                         %9.1f MB  (%.1f MB before; goal under "
        "3072)\n",
        peak / 1024.0, before / 1024.0);
    std::printf("characters shown: %lld; messages: %zu\n", static_cast<long long>(characters),
                zs::MsgBoxScript::Shown().size());
    for (const zs::ShownMessage& shown : zs::MsgBoxScript::Shown())
        std::printf("  %s\n", qPrintable(shown.text.split(QStringLiteral("\r\n")).last()));
    if (characters > 0 && unified) PageAndType(unified, panes[0]);
    std::fflush(stdout);
    // The process ends here: its windows need no orderly close.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;
    zs::Form::SetLastWindowHandler([] {});
    // A document refused by mistake is reported in the figures, never left waiting for a click.
    zs::MsgBoxScript::Enable(true);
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
    zs::bench::OpenedWindow opened = Open(five);
    zs::FormCSD& form = *opened.form;
    form.LEDIT1->SetFocus();
    const int length = form.LEDIT1->GetLineLength(line);
    std::printf("5 MB line: %d characters on line %d of %d\n", length, line,
                form.LEDIT1->LineCount());
    std::printf("raw read:                            %9.2f ms\n", raw5);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.firstScreenNs), Ms(opened.firstScreenNs) / raw5);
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

    // The longest line a window opens.
    const QString largest = home.path() + "/longest.csd";
    if (WriteLongLineCsd(largest, zs::kMaxLineBytes - (1 << 16)) < 0) return 1;
    const double rawLargest = Ms(RawReadNs(largest));
    const long beforeLargest = PeakRssKb();
    opened = Open(largest);
    zs::FormCSD& big = *opened.form;
    big.LEDIT1->SetFocus();
    const double largestBytes = static_cast<double>(QFileInfo(largest).size());
    std::printf("\n%.1f MB line (the longest line a window opens):\n", largestBytes / (1 << 20));
    std::printf("raw read:                            %9.2f ms\n", rawLargest);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.firstScreenNs), Ms(opened.firstScreenNs) / rawLargest);
    PlaceCaret(big.LEDIT1, line, big.LEDIT1->GetLineLength(line) / 2);
    const Strokes sLargest = Type(big, 5);
    std::printf("keystroke in the middle (median):    %9.2f ms  (worst %.2f ms)\n",
                Ms(sLargest.median), Ms(sLargest.worst));
    std::printf("peak memory growth:                  %9.1f MB  (%.1fx file size)\n",
                (PeakRssKb() - beforeLargest) / 1024.0,
                (PeakRssKb() - beforeLargest) * 1024.0 / largestBytes);
    Close(big);
    QFile::remove(five);
    QFile::remove(largest);

    // The costliest documents within the limits and documents past them, each opened in a
    // fresh process; the project window takes the same text as its orchestra and its score.
    const QString costliest = home.path() + "/costliest.csd";
    const QString longOnly = home.path() + "/long-lines.csd";
    const QString ansi = home.path() + "/windows-1252.csd";
    const QString forty = home.path() + "/forty-lines.csd";
    const QString huge = home.path() + "/huge.csd";
    const QString shortAll = home.path() + "/short-lines-every-character.csd";
    const QString shortMost = home.path() + "/short-lines.csd";
    const QString shortFull = home.path() + "/short-lines-full.csd";
    const QString notes = home.path() + "/notes.csd";
    const QString stacked = home.path() + "/stacked-marks.csd";
    if (!WriteStackedMarks(stacked) || !WriteCostliest(costliest, zs::kMaxDocumentBytes, false) ||
        !WriteCostliest(longOnly, zs::kMaxLongLinesBytes + (1 << 20), false) ||
        !WriteCostliest(ansi, zs::kMaxDocumentBytes, true) || !WriteFortyLongLines(forty) ||
        !WriteShortLinesOfManyCharacters(shortAll, 2048 * zs::kLongLineBytes, 1 << 20) ||
        !WriteShortLinesOfManyCharacters(shortMost, 2048 * zs::kLongLineBytes,
                                         zs::kMaxDocumentCharacters) ||
        !WriteShortLinesOfManyCharacters(shortFull, zs::kMaxDocumentBytes,
                                         zs::kMaxDocumentCharacters) ||
        !WriteNoteLines(notes, zs::kMaxDocumentBytes))
        return 1;
    for (const QString& text : {costliest, longOnly, ansi}) {
        const QString base = text.left(text.size() - 4);
        if (!QFile::link(text, base + ".orc") || !QFile::link(text, base + ".sco")) return 1;
    }
    QFile sparse(huge);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(qint64(8) << 30)) return 1;
    sparse.close();
    const auto project = [](const QString& path) { return path.left(path.size() - 4) + ".orc"; };
    const struct {
        const char* what;
        QString path;
    } worst[] = {
        {"note lines to 256 MB, for comparison", notes},
        {"the costliest document: 8 MB of long lines of 2,048 characters from every script, "
         "then note lines to 256 MB",
         costliest},
        {"project window, orchestra and score each the costliest document", project(costliest)},
        {"the same long lines alone", longOnly},
        {"project window, orchestra and score each those long lines alone", project(longOnly)},
        {"Windows-1252: 8 MB of long lines of bytes 0x80 to 0xFF, then note lines to a text of "
         "256 MB",
         ansi},
        {"project window, orchestra and score each that Windows-1252 document", project(ansi)},
        {"2,048 lines of 4,095 bytes of random characters from every script, about 137,000 "
         "different ones (refused: characters)",
         shortAll},
        {"2,048 lines of 4,095 bytes of random characters from every script, 2,048 different "
         "ones",
         shortMost},
        {"the same lines to 256 MB", shortFull},
        {"2,048 lines of letters each under twenty combining marks", stacked},
        {"forty lines of 1 MB from every script (refused: long lines)", forty},
        {"a file of 8 GB (refused unread)", huge},
    };
    for (const auto& w : worst)
        zs::bench::PrintOwnProcessRun({QStringLiteral("--open"), QString::fromUtf8(w.what), w.path},
                                      w.what);
    return 0;
}
