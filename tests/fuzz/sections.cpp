// Fuzz target of the unified-file sections: the section extraction returns a piece of the text
// that lies between its two tags, and export then import gives the orchestra and the score
// back, each between the frame of line breaks the composed layout puts around it (and whole once
// the frame is taken away), in each line-end form and through the files of a pair in either
// encoding, read as the windows' import reads them (unless the orchestra holds a score tag).
#include "FuzzSupport.h"
#include "editing/CsdSections.h"
#include "editing/DocumentSave.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"

namespace {

void CheckSection(const QString& text, const QString& open, const QString& close) {
    const std::optional<QString> section = zs::ExtractCsdSection(text, open, close);
    if (!text.contains(open) || !text.contains(close)) ZS_FUZZ_CHECK(!section);
    if (!section || section->isEmpty()) return;
    // Some occurrence of the opening tag is followed by the section and the closing tag.
    bool found = false;
    for (qsizetype at = text.indexOf(open); at >= 0 && !found; at = text.indexOf(open, at + 1)) {
        const qsizetype start = at + open.size();
        found = text.mid(start, section->size()) == *section &&
                text.mid(start + section->size(), close.size()) == close;
    }
    ZS_FUZZ_CHECK(found);
}

// A pair of files written in the text's encoding and read back as the import reads them. A
// Windows-1252 text whose bytes happen to form UTF-8 reads back as UTF-8: the files carry no
// other sign of their encoding, so such a text comes back as it was read.
QString ThroughFile(const QString& name, const QString& text, bool utf8) {
    const QString path = zs::fuzz::Scratch(name);
    const QByteArray bytes = zs::EncodeDocument(text, utf8);
    if (!zs::test::WriteFile(path, bytes)) return text;
    zs::RichTextBuffer buffer;
    ZS_FUZZ_CHECK(static_cast<bool>(zs::LoadBufferText(buffer, path)));
    if (!utf8 && zs::IsValidUtf8(bytes)) return text;
    return buffer.Text();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zs::DecodedText decoded = zs::DecodeDocument(zs::fuzz::Bytes(data, size));
    const QString& text = decoded.text;
    CheckSection(text, zs::kTagCsInstruments, zs::kTagCsInstrumentsEnd);
    CheckSection(text, zs::kTagCsScore, zs::kTagCsScoreEnd);
    CheckSection(text, zs::kTagCsOptions, zs::kTagCsOptionsEnd);

    const std::optional<zs::CsdSplit> split = zs::SplitCsd(text);
    if (!split) return 0;
    const QString orchestra = ThroughFile(QStringLiteral("x.orc"), split->orchestra, decoded.utf8);
    const QString score = ThroughFile(QStringLiteral("x.sco"), split->score, decoded.utf8);
    ZS_FUZZ_CHECK(orchestra == split->orchestra && score == split->score);

    // An orchestra that itself holds a score tag puts it before the composed score's own, and
    // no layout could tell the two apart: such a text only has to compose and split.
    const bool plain =
        !orchestra.contains(zs::kTagCsScore) && !orchestra.contains(zs::kTagCsScoreEnd);
    for (const QString& lineEnd :
         {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const QString frame = lineEnd + lineEnd;
        const std::optional<zs::CsdSplit> again =
            zs::SplitCsd(zs::ComposedCsd(orchestra, score, lineEnd));
        ZS_FUZZ_CHECK(again.has_value());
        if (!plain) continue;
        ZS_FUZZ_CHECK(again->orchestra == frame + orchestra + frame);
        ZS_FUZZ_CHECK(again->score == frame + score + frame);
        ZS_FUZZ_CHECK(zs::UnframedSection(again->orchestra) == orchestra);
        ZS_FUZZ_CHECK(zs::UnframedSection(again->score) == score);
    }
    return 0;
}
