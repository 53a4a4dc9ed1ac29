// Fuzz target of the opcode-table reader (opcode.txt, 430-byte records): any bytes give a table
// of the whole records; the letter index only points inside it; the look-up of every listed
// name (and of odd words) finds nothing or an equal name whose record can be fetched, and the
// opcode bar and the colouring answer for each.
#include "FuzzSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "editing/OpcodeHint.h"
#include "editing/SyntaxColouring.h"
#include "platform/editor/LeditControl.h"

namespace {

void LookUp(const QString& word) {
    const zs::SharedState& m = zs::Module1();
    const int index = zs::FindOpcode(word);
    ZS_FUZZ_CHECK(index >= 0 && index <= m.OpcodeCount);
    if (index > 0) {
        ZS_FUZZ_CHECK(m.OpcodeNames[index] == word);
        ZS_FUZZ_CHECK(zs::FetchOpcodeRecord(index));
        ZS_FUZZ_CHECK(m.OpcodeRecord.Name.size() == zs::kOpcodeNameWidth);
        ZS_FUZZ_CHECK(m.OpcodeRecord.SyntaxText.size() == zs::kOpcodeSyntaxWidth);
    }
    zs::OpcodeHintTexts texts;
    zs::OpcodeHintFor(word, texts);
    zs::OleColor back = 0, fore = 0;
    int response = 0;
    zs::HighlightWord(zs::kItemWord, 0, word, back, fore, response);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    const QString path = zs::fuzz::Scratch(QStringLiteral("opcode.txt"));
    if (!zs::test::WriteFile(path, bytes)) return 0;
    zs::ReadOpcodeTable(path);
    zs::BuildOpcodeLetterIndex();

    const zs::SharedState& m = zs::Module1();
    const int records = static_cast<int>(bytes.size() / zs::kOpcodeRecordLength);
    ZS_FUZZ_CHECK(m.OpcodeCount == records);
    ZS_FUZZ_CHECK(m.OpcodeNames.size() == (records > 0 ? records + 1 : 0));
    for (int entry : m.OpcodeLetterIndex) ZS_FUZZ_CHECK(entry >= 0 && entry <= m.OpcodeCount);
    ZS_FUZZ_CHECK(!zs::FetchOpcodeRecord(0) && !zs::FetchOpcodeRecord(records + 1));

    for (int i = 1; i <= m.OpcodeCount; ++i) LookUp(m.OpcodeNames[i]);
    for (const QString& odd : {QString(), QStringLiteral("\u20ac"), QStringLiteral("\u0100x"),
                               QStringLiteral("\U0001F3B5"), QString(QChar(0))})
        LookUp(odd);
    zs::CloseOpcodeTable();
    return 0;
}
