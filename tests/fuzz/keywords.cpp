// Fuzz target of the keyword-list readers (csd.txt and score.txt, comma and line-end separated
// items in Windows-1252): any bytes give a list, the item reader always moves on, and the
// colouring answers for every item.
#include "FuzzSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "editing/SyntaxColouring.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/ItemReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);

    // Every read takes at least one byte, so a list never holds more items than bytes.
    zs::ItemReader reader;
    reader.SetBytes(bytes);
    qsizetype reads = 0;
    while (!reader.AtEnd()) {
        if (reads % 2)
            reader.ReadValue();
        else
            reader.Read();
        ZS_FUZZ_CHECK(++reads <= bytes.size());
    }
    ZS_FUZZ_CHECK(reader.Read().text.isEmpty());

    const QString path = zs::fuzz::Scratch(QStringLiteral("list.txt"));
    if (!zs::test::WriteFile(path, bytes)) return 0;
    zs::ReadCsdKeywords(path);
    zs::ReadScoreKeywords(path);
    const zs::SharedState& m = zs::Module1();
    ZS_FUZZ_CHECK(m.CsdKeywords.size() >= 2 && m.CsdKeywords.size() <= bytes.size() + 2);
    ZS_FUZZ_CHECK(m.ScoreKeywords.size() <= bytes.size() + 1);
    for (const QStringList* list : {&m.CsdKeywords, &m.ScoreKeywords}) {
        for (const QString& word : *list) {
            zs::OleColor back = 0, fore = 0;
            int response = 0;
            zs::HighlightWord(zs::kItemWord, 0, word, back, fore, response);
        }
    }
    return 0;
}
