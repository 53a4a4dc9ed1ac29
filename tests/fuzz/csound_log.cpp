// Fuzz target of the Csound log as the compile windows show it: any log file is read in bounded
// size, no shown line is longer than the box is given, the run summary goes in front of it, and
// the search for the first error line selects text of the box (the matched word onwards) and
// names a line only with a target. Some inputs stand at both ends of a log too long to show
// whole, so the cut between its beginning and its end is tried too.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/processes/Shell.h"
#include "platform/windows/RichTextBox.h"
#include "runs/CompilerErrors.h"
#include "runs/RunAndWait.h"

namespace {

void CheckScan(const QString& text) {
    const zs::CompilerErrorScan scan = zs::ScanCompilerErrors(text);
    if (scan.SelStart < 0) {
        ZS_FUZZ_CHECK(!scan.ErrorLineFound && scan.SelLength == 0);
        return;
    }
    ZS_FUZZ_CHECK(scan.SelLength > 0 && scan.SelStart + scan.SelLength <= text.size());
    const QString selected = text.mid(scan.SelStart, scan.SelLength).toLower();
    ZS_FUZZ_CHECK(selected.startsWith(QStringLiteral("error")) ||
                  selected.startsWith(QStringLiteral("unexpected char")) ||
                  selected.startsWith(QStringLiteral("illegal opcode")));
    ZS_FUZZ_CHECK(!scan.ErrorLineFound || scan.ErrorLineTarget != zs::kErrorTargetNone);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = zs::fuzz::Bytes(data, size);
    // One input in sixteen (first byte 1, 17, 33, ...) is written at both ends of a log longer
    // than is shown, with short lines or one long line between.
    const bool padded = size > 0 && data[0] % 16 == 1;
    if (padded) {
        const QByteArray filler = data[0] / 16 % 2
                                      ? QByteArray(zs::kLogShownBytes, 'x')
                                      : QByteArray("note 1\n").repeated(zs::kLogShownBytes / 7);
        bytes = bytes + filler + bytes;
    }
    const QString path = zs::fuzz::Scratch(QStringLiteral("csound.log"));
    if (!zs::test::WriteFile(path, bytes)) return 0;

    const std::optional<QString> log = zs::RunLogText(path);
    ZS_FUZZ_CHECK(log.has_value());
    // Each byte gives at most one character, each piece of a long line one line break more;
    // a long log adds its note of a few hundred characters.
    const qsizetype shown = std::min<qsizetype>(bytes.size(), zs::kLogShownBytes);
    ZS_FUZZ_CHECK(log->size() <= shown + shown / zs::kLogLineChars + 1 + 1000);
    qsizetype column = 0;
    for (const QChar c : *log) {
        column = c == u'\n' || c == u'\r' ? 0 : column + 1;
        ZS_FUZZ_CHECK(column <= zs::kLogLineChars);
    }
    CheckScan(*log);

    // The box of the compile window, as it shows the log after a run (a long log takes the
    // box a while to lay out under the sanitizers, so only the short ones go there).
    if (padded) return 0;
    static zs::RichTextBox* box = new zs::RichTextBox;
    zs::ShowRunLog(*box, path, zs::Shell::TickCount());
    const QString text = box->Text();
    ZS_FUZZ_CHECK(text.contains(QStringLiteral("CSound Compiler Details:")));
    CheckScan(text);
    return 0;
}
