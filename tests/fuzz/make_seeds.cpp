// Makes the seed corpora of the fuzz targets from the program's own writers and from real Csound
// runs, so no seed is copied from elsewhere:
//   make_fuzz_seeds <corpus folder>
// Each target's seeds go to <corpus folder>/<target>/ under fixed names (rerunning replaces them).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "FuzzSupport.h"
#include "TestSupport.h"
#include "editing/Bookmarks.h"
#include "editing/CsdSections.h"
#include "editing/CsdSnippets.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/FixedRecordFile.h"
#include "platform/files/Paths.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextCodec.h"
#include "runs/FlagLists.h"
#include "runs/RunJobs.h"

namespace {

// Absolute corpus folder, set once in main before any maker runs; every seed path is built under
// it.
QString g_root;
// Counts seeds and writer steps that failed; each maker keeps going after a failure, and main
// turns any nonzero count into exit status 1 only after all makers have run.
int g_failures = 0;

// Makes the target's subfolder on every call (mkpath also succeeds when it already exists) and
// returns the path under it; a folder that could not be made shows up as a failed write in Put.
QString Seed(const QString& target, const QString& name) {
    QDir().mkpath(g_root + QLatin1Char('/') + target);
    return g_root + QLatin1Char('/') + target + QLatin1Char('/') + name;
}

// A failed write is reported and counted but does not stop the run, so the remaining seeds are
// still made.
void Put(const QString& target, const QString& name, const QByteArray& bytes) {
    if (!zs::test::WriteFile(Seed(target, name), bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(target), qPrintable(name));
        ++g_failures;
    }
}

// Seeds are copied from files the program's own writers produced, so each holds exactly their
// bytes; an unreadable source writes no seed and counts as one failure.
void CopyIn(const QString& target, const QString& name, const QString& from) {
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(from));
        ++g_failures;
        return;
    }
    Put(target, name, file.readAll());
}

// A small piece as a composer writes it: header, two instruments, a comment, a string.
QString Orchestra() {
    // MakeCsoundFiles replaces "nchnls = 1" and "butterlp a1, 800" in this text; where the header
    // holds no such channel text, that replace changes nothing. The body uses CRLF line ends, from
    // which MakeDocuments derives its LF and CR forms.
    return zs::OrchestraHeader(zs::kOrchestraHeaderItems[0]) +
           QStringLiteral(
               "\r\n; plain sine with an envelope\r\ninstr 1\r\n  kenv linseg 0, p3/2, p4, "
               "p3/2, 0\r\n  a1 oscili kenv, cpspch(p5)\r\n  out a1\r\nendin\r\n\r\n/* noise, "
               "filtered */\r\ninstr 2\r\n  a1 rand p4\r\n  a2 butterlp a1, 800\r\n  out a2 * "
               "0.5\r\nendin\r\n");
}

// Notes last a few milliseconds, so the renders made from this score stay small.
QString Score() {
    return QStringLiteral(
        "f 1 0 4096 10 1\r\ni 1 0 0.005 0.5 8.09\r\ni 2 0.002 0.003 0.2\r\ne\r\n");
}

// Documents as the editor pane saves them: each encoding and line-end form it keeps.
void MakeDocuments(const QTemporaryDir& work) {
    // One pane serves every document; each load replaces its text.
    zs::LeditControl pane;
    const QString composed = zs::ComposedCsd(Orchestra(), Score());
    // The LF and CR forms come from the CRLF composition, so all three hold the same text.
    QString lf = composed;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString cr = composed;
    cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QString latin = composed;
    // Characters outside ASCII that Windows-1252 also holds, so the UTF-8 and the Windows-1252
    // files carry the same text in different bytes.
    latin.replace(QStringLiteral("out a2"), QStringLiteral("out a2 ; caf\u00e9 \u20ac"));
    // Each name is used for both the working file and the seed; bom.csd gets its mark by encoding
    // a leading U+FEFF with the text.
    const struct {
        const char* name;
        QString text;
        bool ansi;
    } documents[] = {
        {"crlf.csd", composed, false},
        {"lf.csd", lf, false},
        {"cr.csd", cr, false},
        {"utf8.csd", latin, false},
        {"ansi.csd", latin, true},
        {"bom.csd", QChar(0xFEFF) + composed, false},
        {"skeleton.csd", zs::CsdSkeleton(), false},
        {"empty.csd", QString(), false},
    };
    for (const auto& d : documents) {
        const QString path = work.filePath(QString::fromLatin1(d.name));
        // A Windows-1252 document is one the pane loaded as such; it saves back the same way.
        zs::test::WriteFile(path, zs::EncodeDocument(d.text, !d.ansi));
        // The file is loaded and saved by the pane, so the seed is what the pane writes, not what
        // EncodeDocument wrote; a failed load or save is counted, and the file is copied all the
        // same.
        if (!pane.LoadFromFile(path) || !pane.SaveToFile(path)) ++g_failures;
        // The same bytes become seeds of both the document and the sections targets.
        CopyIn(QStringLiteral("document"), QString::fromLatin1(d.name), path);
        CopyIn(QStringLiteral("sections"), QString::fromLatin1(d.name), path);
    }
}

void MakeBookmarks(const QTemporaryDir& work) {
    // Only slots 0, 3 and 14 are set, so the file mixes used and free records, with the first and
    // the last slot both used.
    zs::BookmarkEntries entries;
    entries[0] = {12, zs::BookmarkNodeText(QStringLiteral("instr 1"))};
    entries[3] = {3, zs::BookmarkNodeText(QStringLiteral("  kenv linseg 0, p3/2, p4"))};
    // Leading blanks, a tab and a non-ASCII letter go through BookmarkNodeText before they are
    // written.
    entries[14] = {40, zs::BookmarkNodeText(QStringLiteral("\tf 1 0 4096 10 1 ; caf\u00e9"))};
    const QString csd = work.filePath(QStringLiteral("x.bkm"));
    const QString sco = work.filePath(QStringLiteral("x.bks"));
    zs::BookmarkEntries one;
    one[0] = {1, zs::BookmarkNodeText(QStringLiteral("<CsoundSynthesizer>"))};
    // The score file passes "---" as its free text; the document file leaves it to the writer's
    // default.
    if (!zs::WriteBookmarkFile(csd, entries) || !zs::WriteBookmarkFile(sco, entries, "---"))
        ++g_failures;
    CopyIn(QStringLiteral("bookmarks"), QStringLiteral("document.bkm"), csd);
    CopyIn(QStringLiteral("bookmarks"), QStringLiteral("score.bks"), sco);
    // Overwrites x.bkm, which only works because its earlier contents were already copied above.
    if (!zs::WriteBookmarkFile(csd, one)) ++g_failures;
    CopyIn(QStringLiteral("bookmarks"), QStringLiteral("one.bkm"), csd);
}

void MakeFlags(const QTemporaryDir& work) {
    // Items with quotes, a non-ASCII letter, long "--" options and "-+" options, written by both
    // flag writers.
    const QStringList items = {QStringLiteral("-W -o dac"), QStringLiteral("-d -m0 -o out.wav"),
                               QStringLiteral("--format=float -o \"caf\u00e9 take.wav\""),
                               QStringLiteral("-+rtaudio=alsa -odac -b 256 -B 1024")};
    const QString cs = work.filePath(zs::kCSFlagsFile);
    const QString ds = work.filePath(zs::kDSFlagsFile);
    if (!zs::WriteCSFlags(cs, items) || !zs::WriteDSFlags(ds, items)) ++g_failures;
    CopyIn(QStringLiteral("flags"), zs::kCSFlagsFile, cs);
    CopyIn(QStringLiteral("flags"), zs::kDSFlagsFile, ds);
    // A blank first item, to seed the layout each writer gives an empty record.
    if (!zs::WriteDSFlags(ds, {QString(), QStringLiteral("-W")})) ++g_failures;
    CopyIn(QStringLiteral("flags"), QStringLiteral("blank-first.dat"), ds);
}

// A few records of the opcode table the build made from the installed Csound, and its last one
// (the table's version record).
void MakeOpcodeTable() {
    zs::FixedRecordFile table;
    // With no opcode table beside the program, the target gets neither of its seeds.
    if (!table.Open(zs::paths::ProgramDataFile(QStringLiteral("opcode.txt")), 430)) {
        std::fprintf(stderr, "no opcode table beside the program\n");
        ++g_failures;
        return;
    }
    QByteArray bytes, record;
    const qint64 count = table.RecordCount();
    // Record numbers start at 1: the first two, two around a third, one at half and the last two.
    // With 300 records: 1, 2, 100, 101, 150, 299, 300. In a small table numbers repeat or fall
    // below 1; a repeated number is appended twice, one that Read refuses adds nothing.
    for (qint64 n : {qint64(1), qint64(2), count / 3, count / 3 + 1, count / 2, count - 1, count})
        if (table.Read(n, record)) bytes += record;
    Put(QStringLiteral("opcode_table"), QStringLiteral("opcode.txt"), bytes);
    // An empty table as its own seed.
    Put(QStringLiteral("opcode_table"), QStringLiteral("empty.txt"), QByteArray());
}

// The installed keyword lists, copied unchanged.
void MakeKeywords() {
    CopyIn(QStringLiteral("keywords"), QStringLiteral("csd.txt"),
           zs::paths::ProgramDataFile(QStringLiteral("csd.txt")));
    CopyIn(QStringLiteral("keywords"), QStringLiteral("score.txt"),
           zs::paths::ProgramDataFile(QStringLiteral("score.txt")));
}

// The settings store as the program writes it: texts, a path with non-ASCII letters, a text
// with a line break, numbers and bytes.
void MakeSettings() {
    using zs::Registry;
    using zs::RegRoot;
    const QString key = QStringLiteral("Software\\ZolvaneStudio\\Settings");
    // Each write runs only while all earlier ones succeeded, so the first failure skips the rest
    // and is counted once.
    bool ok = Registry::WriteString(RegRoot::CurrentUser, key, QStringLiteral("CsoundExePath"),
                                    QStringLiteral("/usr/bin/csound"));
    ok = ok && Registry::WriteString(RegRoot::CurrentUser, key, QStringLiteral("LastFolder"),
                                     QStringLiteral("/home/l\u00e9a/Musique/\u00e9t\u00e9"));
    ok = ok && Registry::WriteString(RegRoot::CurrentUser, key, QStringLiteral("Quote"),
                                     QStringLiteral("say \"hi\"\\ then\r\nnext line"));
    // A value with an empty name.
    ok = ok && Registry::WriteString(RegRoot::CurrentUser, key, QString(), QStringLiteral("x"));
    zs::RegValue dword;
    dword.type = zs::RegType::Dword;
    dword.dword = 42;
    // A nested key under the settings key.
    ok = ok && Registry::WriteValue(RegRoot::CurrentUser, key + QStringLiteral("\\Sub"),
                                    QStringLiteral("Count"), dword);
    zs::RegValue binary;
    binary.type = zs::RegType::Binary;
    binary.binary = QByteArray("\x00\x01\xfe\xff", 4);
    ok = ok && Registry::WriteValue(RegRoot::CurrentUser, key + QStringLiteral("\\Sub"),
                                    QStringLiteral("Bytes"), binary);
    zs::RegValue expand;
    expand.type = zs::RegType::ExpandString;
    expand.text = QStringLiteral("$HOME/csound");
    // A value under the classes root, so the second store file also holds something.
    ok = ok && Registry::WriteValue(RegRoot::ClassesRoot, QStringLiteral(".csd"),
                                    QStringLiteral("Folder"), expand);
    if (!ok) ++g_failures;
    // Init points the settings at the private temporary tree, so these are the files just written
    // there.
    CopyIn(QStringLiteral("registry"), QStringLiteral("user.reg"),
           Registry::FilePath(RegRoot::CurrentUser));
    CopyIn(QStringLiteral("registry"), QStringLiteral("classes.reg"),
           Registry::FilePath(RegRoot::ClassesRoot));
}

// Runs Csound the way the console compile window does, with its log.
bool RunCsound(const QTemporaryDir& work, const QString& name, const QString& text,
               QString* logPath) {
    // The document is written as UTF-8 into the work folder.
    const QString csd = work.filePath(name + QStringLiteral(".csd"));
    zs::test::WriteFile(csd, text.toUtf8());
    const QString root = work.path() + QLatin1Char('/');
    const zs::ShellJob job = zs::CsoundCsdJob(QStringLiteral("csound"), csd, root);
    QProcess process;
    process.setWorkingDirectory(job.workingFolder);
    // All three standard streams go to the null device; the only record of the run kept is the log
    // at CsoundLogPath.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(job.program, job.arguments);
    // After a minute without an exit, false is returned and logPath is left as it was.
    if (!process.waitForFinished(60000)) return false;
    // Set whether or not Csound succeeded, so a failing run's log still becomes a seed.
    if (logPath) *logPath = zs::CsoundLogPath(root);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Tiny renders in each sample format Csound writes, and the logs of a good and a failing run.
void MakeCsoundFiles(const QTemporaryDir& work) {
    const struct {
        const char* name;
        const char* options;
        int channels;
    } renders[] = {
        {"uchar", "-W -8", 1}, {"short", "-W -s", 1},
        {"24bit", "-W -3", 2}, {"long", "-W -l", 1},
        {"float", "-W -f", 2}, {"double", "--format=double", 1},
        {"quad", "-W -s", 4},  {"wavex", "--format=wavex:24bit", 2},
    };
    // Each render gets its own document, output file and channel count.
    for (const auto& r : renders) {
        QString orchestra = Orchestra();
        orchestra.replace(QStringLiteral("nchnls = 1"),
                          QStringLiteral("nchnls = %1").arg(r.channels));
        QString text = zs::ComposedCsd(orchestra, Score());
        const QString wav = work.filePath(QString::fromLatin1(r.name) + QStringLiteral(".wav"));
        // Puts the format options, -d and the output path on a new line right after the options
        // tag; the match needs the tag followed by CRLF.
        text.replace(zs::kTagCsOptions + QStringLiteral("\r\n"),
                     zs::kTagCsOptions + QStringLiteral("\r\n") + QString::fromLatin1(r.options) +
                         QStringLiteral(" -d -o ") + wav + QStringLiteral("\r\n"));
        QString log;
        if (!RunCsound(work, QString::fromLatin1(r.name), text, &log)) {
            std::fprintf(stderr, "csound failed to render %s\n", r.name);
            ++g_failures;
            continue;
        }
        // The same render seeds both the player and the header targets.
        for (const QString& target : {QStringLiteral("wav_player"), QStringLiteral("wave_header")})
            CopyIn(target, QString::fromLatin1(r.name) + QStringLiteral(".wav"), wav);
        // Only the 16-bit render's log is kept, as the log of a good run.
        if (QByteArray(r.name) == "short")
            CopyIn(QStringLiteral("csound_log"), QStringLiteral("rendered.txt"), log);
    }
    // A doubled comma in the orchestra and a score line for instrument 9, which the orchestra does
    // not define.
    QString broken = zs::ComposedCsd(Orchestra().replace(QStringLiteral("butterlp a1, 800"),
                                                         QStringLiteral("butterlp a1,, 800")),
                                     Score() + QStringLiteral("i 9 0 1\r\n"));
    // Options -n -d with no output path.
    broken.replace(zs::kTagCsOptions + QStringLiteral("\r\n"),
                   zs::kTagCsOptions + QStringLiteral("\r\n-n -d\r\n"));
    QString log;
    // The result is ignored: this run's log is wanted either way. After a timeout the log path
    // stays empty, and CopyIn counts it as a failure.
    RunCsound(work, QStringLiteral("broken"), broken, &log);
    CopyIn(QStringLiteral("csound_log"), QStringLiteral("syntax-error.txt"), log);
}

}  // namespace

int main(int argc, char** argv) {
    // Any other count of arguments prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Offscreen application and private settings tree, before any writer or pane is used.
    zs::fuzz::Init();
    // Made absolute, so every seed path stands on its own.
    g_root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Working files live here and are removed when main returns.
    QTemporaryDir work;
    MakeDocuments(work);
    MakeBookmarks(work);
    MakeFlags(work);
    MakeOpcodeTable();
    MakeKeywords();
    MakeSettings();
    MakeCsoundFiles(work);
    if (g_failures) std::fprintf(stderr, "%d seeds could not be made\n", g_failures);
    return g_failures ? 1 : 0;
}
