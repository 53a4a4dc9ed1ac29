// Fuzz target of the unified-file sections: the section extraction returns a piece of the text
// that lies between its two tags; the project window's import, which reads a unified file in
// pieces, takes into its panes the very sections the extraction finds in the whole text; and
// export then import gives the orchestra and the score back, each between the frame of line
// breaks the composed layout puts around it (and whole once the frame is taken away), in each
// line-end form and through the files of a pair in either encoding, imported as the
// unified-file window imports them (unless the orchestra holds a score tag).
#include "FuzzSupport.h"
#include "editing/CsdFileImport.h"
#include "editing/CsdSections.h"
#include "editing/DocumentSave.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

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

// A section without the frame of line breaks the composed layout puts around a text
// (SectionFrameOf, on the section's first and last units).
QString Unframed(const QString& section) {
    const std::string first = section.left(4).toLatin1().toStdString();
    const std::string last = section.right(4).toLatin1().toStdString();
    const zs::SectionFrame frame = zs::SectionFrameOf(first, last, section.size());
    return section.mid(frame.front, section.size() - frame.front - frame.back);
}

zs::LeditControl* Pane(int which) {
    static zs::LeditControl* panes[] = {new zs::LeditControl, new zs::LeditControl};
    return panes[which];
}

// The unified file read as the project window's import reads it, a piece at a time: each pane
// takes the section the whole decoded text holds, without its frame, in the file's encoding.
void CheckFileImport(const QByteArray& bytes, const zs::DecodedText& decoded) {
    const QString path = zs::fuzz::Scratch(QStringLiteral("x.csd"));
    if (!zs::test::WriteFile(path, bytes)) return;
    zs::CsdFileImport import;
    if (!import.Read(path)) return;  // past a limit of the editors
    ZS_FUZZ_CHECK(import.Fill(*Pane(0), *Pane(1)));
    const std::optional<QString> sections[] = {
        zs::ExtractCsdSection(decoded.text, zs::kTagCsInstruments, zs::kTagCsInstrumentsEnd),
        zs::ExtractCsdSection(decoded.text, zs::kTagCsScore, zs::kTagCsScoreEnd)};
    for (int s = 0; s < 2; ++s) {
        const auto section = static_cast<zs::CsdFileImport::Section>(s);
        ZS_FUZZ_CHECK(import.Has(section) == sections[s].has_value());
        if (!sections[s]) continue;
        ZS_FUZZ_CHECK(import.Show(section));
        ZS_FUZZ_CHECK(Pane(s)->Text() == Unframed(*sections[s]));
        ZS_FUZZ_CHECK(Pane(s)->IsAnsiEncoded() == !decoded.utf8);
    }
}

// A pair of files written in the texts' encoding and imported into a pane as the unified-file
// window imports them: nullopt when the files do not read back as the texts (a Windows-1252
// text whose bytes happen to form UTF-8 reads as UTF-8; the files carry no other sign of their
// encoding). A UTF-8 file's leading byte-order mark is no part of its text.
std::optional<QString> ImportedThroughFiles(QString orchestra, QString score, bool utf8) {
    const QString paths[] = {zs::fuzz::Scratch(QStringLiteral("x.orc")),
                             zs::fuzz::Scratch(QStringLiteral("x.sco"))};
    for (QString* text : {&orchestra, &score}) {
        const QByteArray bytes = zs::EncodeDocument(*text, utf8);
        if (!utf8 && zs::IsValidUtf8(bytes)) return std::nullopt;
        if (!zs::test::WriteFile(text == &orchestra ? paths[0] : paths[1], bytes))
            return std::nullopt;
        if (utf8 && text->startsWith(QChar(0xFEFF))) text->remove(0, 1);
    }
    const zs::ImportedPair pair = zs::LoadImportedPair(*Pane(0), paths[0], paths[1]);
    ZS_FUZZ_CHECK(bool(pair.read));
    QString lineEnd = zs::FirstLineEnd(orchestra);
    if (lineEnd.isEmpty()) lineEnd = zs::FirstLineEnd(score);
    if (lineEnd.isEmpty()) lineEnd = QStringLiteral("\r\n");
    ZS_FUZZ_CHECK(Pane(0)->Text() == zs::ComposedCsd(orchestra, score, lineEnd));
    const std::optional<zs::CsdSplit> split = zs::SplitCsd(Pane(0)->Text());
    ZS_FUZZ_CHECK(split.has_value());
    if (orchestra.contains(zs::kTagCsScore) || orchestra.contains(zs::kTagCsScoreEnd) ||
        orchestra.contains(zs::kTagCsInstrumentsEnd))
        return std::nullopt;
    return Unframed(split->orchestra) + QChar(0) + Unframed(split->score);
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

    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    CheckFileImport(bytes, decoded);

    const std::optional<zs::CsdSplit> split = zs::SplitCsd(text);
    if (!split) return 0;
    QString orchestra = split->orchestra;
    QString score = split->score;
    if (decoded.utf8) {
        // A byte-order mark leading a file is no part of its text.
        if (orchestra.startsWith(QChar(0xFEFF))) orchestra.remove(0, 1);
        if (score.startsWith(QChar(0xFEFF))) score.remove(0, 1);
    }
    if (const std::optional<QString> back =
            ImportedThroughFiles(split->orchestra, split->score, decoded.utf8))
        ZS_FUZZ_CHECK(*back == orchestra + QChar(0) + score);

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
        ZS_FUZZ_CHECK(Unframed(again->orchestra) == orchestra);
        ZS_FUZZ_CHECK(Unframed(again->score) == score);
    }
    return 0;
}
