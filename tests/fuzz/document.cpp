// Fuzz target of the document loader: any bytes within the document limits open in an editor
// pane (UTF-8 or, failing that, Windows-1252, line ends as they stand), with as many lines as
// their measure counts, are coloured where shown, and save back byte for byte; bytes past the
// limits leave the pane as it was. Some inputs are placed across the loader's 1 MB reading
// step, so characters cut between two pieces are tried too.
#include <Qsci/qsciscintilla.h>

#include <QPixmap>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/OpcodeTable.h"
#include "editing/SyntaxColouring.h"
#include "platform/editor/LeditControl.h"
#include "platform/editor/LeditLexer.h"
#include "platform/files/DocumentLimits.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"

namespace {

zs::LeditControl* Pane() {
    static zs::LeditControl* pane = [] {
        auto* p = new zs::LeditControl;
        p->resize(320, 160);
        p->SetControlHighlight(
            [](int code, int value, const QString& text, zs::OleColor& bk, zs::OleColor& fore,
               int& response) { zs::HighlightWord(code, value, text, bk, fore, response); });
        return p;
    }();
    return pane;
}

// The lexer's items of one line lie inside it, in order, without overlapping.
void CheckLexing(std::string_view text) {
    bool inComment = false;
    std::vector<zs::LexToken> tokens;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        if (end < text.size() && text[end - 1] == '\r' && text[end] == '\n') ++end;
        const std::string_view line = text.substr(start, end - start);
        tokens.clear();
        inComment = zs::LexLine(line, inComment, &tokens);
        int after = 0;
        for (const zs::LexToken& t : tokens) {
            ZS_FUZZ_CHECK(t.start >= after && t.length > 0);
            ZS_FUZZ_CHECK(static_cast<std::size_t>(t.start) + t.length <= line.size());
            after = t.start + t.length;
            zs::IsWholeWordMatch(line, t.start, after);
        }
        ZS_FUZZ_CHECK(zs::Utf8OffsetOfUnits(line, zs::Utf16Length(line)) ==
                      static_cast<int>(line.size()));
        start = end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr qsizetype kPiece = zs::kFilePiece;
    QByteArray bytes = zs::fuzz::Bytes(data, size);
    // One input in sixteen (first byte 1, 17, 33, ...) comes after a megabyte of short lines,
    // its first bytes just before the end of the loader's first piece.
    const bool padded = size > 0 && data[0] % 16 == 1;
    if (padded) {
        QByteArray lines = QByteArray(63, 'a').append('\n').repeated(kPiece / 64);
        lines.chop(data[0] / 16 % 8);
        bytes.prepend(lines);
    }
    const QString path = zs::fuzz::Scratch(QStringLiteral("x.csd"));
    const QString saved = zs::fuzz::Scratch(QStringLiteral("saved.csd"));
    if (!zs::test::WriteFile(path, bytes)) return 0;

    // A document within the limits opens; one past them is refused and leaves the pane as it
    // was. The measure counts lines as the pane ends them, but a line end at the end of the
    // text starts no line of its own, where the pane shows an empty last line.
    zs::LeditControl* pane = Pane();
    const zs::DocumentMeasure measure =
        zs::MeasureDocument(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const bool within = zs::ExceededLimit(measure) == zs::DocumentLimit::None;
    const QString before = within ? QString() : pane->Text();
    ZS_FUZZ_CHECK(bool(pane->LoadFromFile(path)) == within);
    if (!within) {
        ZS_FUZZ_CHECK(pane->Text() == before);
        return 0;
    }
    ZS_FUZZ_CHECK(measure.utf8 == zs::IsValidUtf8(bytes));
    const bool lastLineEnded = bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
    ZS_FUZZ_CHECK(measure.lines + (lastLineEnded ? 1 : 0) == pane->LineCount());
    ZS_FUZZ_CHECK(pane->IsAnsiEncoded() == !zs::IsValidUtf8(bytes));
    // A UTF-8 file's leading byte-order mark marks the file and is no part of the text.
    const bool bom = measure.utf8 && bytes.startsWith("\xEF\xBB\xBF");
    ZS_FUZZ_CHECK(pane->HasByteOrderMark() == bom);
    if (!padded) {
        const QString text = pane->Text();
        ZS_FUZZ_CHECK(text == zs::DecodeDocument(bom ? bytes.mid(3) : bytes).text);
        // Coloured as the window draws it; the first and last lines as the window reads them.
        pane->Engine()->grab();
        pane->GetLine(1);
        pane->GetLine(pane->LineCount());
        pane->GetCurrentWord();
        const QByteArray engineText = text.toUtf8();
        CheckLexing(std::string_view(engineText.constData(), engineText.size()));
    }
    ZS_FUZZ_CHECK(pane->SaveToFile(saved));
    ZS_FUZZ_CHECK(zs::test::ReadFile(saved) == bytes);
    return 0;
}
