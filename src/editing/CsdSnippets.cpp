// Ready-made unified-file texts: the skeleton and the orchestra headers.
#include "editing/CsdSnippets.h"

#include "editing/CsdSections.h"

namespace zs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString CsdSkeleton() {
    const QString lines[] = {
        QString(),
        kTagCsoundSynthesizer,
        QString(),
        kTagCsOptions,
        kTagCsOptionsEnd,
        QString(),
        kTagCsInstruments,
        kTagCsInstrumentsEnd,
        QString(),
        kTagCsScore,
        kTagCsScoreEnd,
        QString(),
        kTagCsoundSynthesizerEnd,
        QString(),
    };
    QString text;
    // Each entry gets its own CRLF, the empty ones too, so the text starts with a blank line, puts
    // every tag on its own line and ends with a blank line after the closing tag.
    for (const QString& line : lines) text += line + kCrLf;
    return text;
}

QString OrchestraHeader(int sampleRate, int controlRate, int ksmps, int channels) {
    const QString tab = QStringLiteral("\t");
    // Extra spaces after the shorter names line up the four equals signs; for example, 44100,
    // 4410, 10, 2 gives a leading CRLF, then tab "sr     = 44100" CRLF, and so on down to tab
    // "nchnls = 2" CRLF.
    return kCrLf + tab + QStringLiteral("sr     = ") + QString::number(sampleRate) + kCrLf + tab +
           QStringLiteral("kr     = ") + QString::number(controlRate) + kCrLf + tab +
           QStringLiteral("ksmps  = ") + QString::number(ksmps) + kCrLf + tab +
           QStringLiteral("nchnls = ") + QString::number(channels) + kCrLf;
}

}  // namespace zs
