// The editors' vocabulary: the opcode table, unified-file tags and score words, and the
// opcode look-up by first-character ranges.
#include "app/OpcodeTable.h"

#include <algorithm>

#include "app/Module1.h"
#include "platform/files/FixedRecordFile.h"
#include "platform/files/ItemReader.h"
#include "platform/files/Paths.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {

namespace {

// The opcode table stays open while the program runs; records are fetched on demand.
FixedRecordFile& OpcodeFile() {
    static FixedRecordFile file;
    return file;
}

constexpr int kLastLetterCode = 300;
// Every single-byte code has its entry, so a first character's code needs no range check.
static_assert(kLastLetterCode >= 255);

}  // namespace

// Element 0 is left empty so that item numbers start at 1.
void ReadCsdKeywords(const QString& path) {
    QStringList& list = Module1().CsdKeywords;
    list = QStringList{QString()};
    ItemReader reader;
    if (!reader.Open(path)) {
        // When the file cannot be opened, one empty item is appended, so the list holds two empty
        // strings and never has fewer than two elements.
        list.append(QString());
        return;
    }
    // The do-while reads at least one item and keeps the item whose read reaches the end, unlike
    // ReadScoreKeywords.
    do {
        list.append(reader.Read().text);
    } while (!reader.AtEnd());
}

void ReadScoreKeywords(const QString& path) {
    QStringList& list = Module1().ScoreKeywords;
    list.clear();
    ItemReader reader;
    if (!reader.Open(path)) return;
    for (;;) {
        const QString value = reader.ReadValue();
        // The value is read before the end test, so the last item is dropped: items a, b, c give
        // "", a, b.
        if (reader.AtEnd()) break;
        // The empty element 0 is added only when a first item is kept, so a missing file or one
        // with a single item leaves the list with no elements.
        if (list.isEmpty()) list.append(QString());
        list.append(value);
    }
}

void ReadOpcodeTable(const QString& path) {
    SharedState& m = Module1();
    FixedRecordFile& file = OpcodeFile();
    m.OpcodeNames.clear();
    m.OpcodeCount = 0;
    if (file.Open(path, kOpcodeRecordLength)) {
        QByteArray record;
        // Records are numbered from 1; the loop stops at the first index that Read refuses.
        for (int i = 1; file.Read(i, record); ++i) {
            if (m.OpcodeNames.isEmpty()) m.OpcodeNames.append(QString());
            m.OpcodeNames.append(RTrimBlanks(FromAnsi(record.left(kOpcodeNameWidth))));
        }
        // The count leaves out the empty element 0.
        m.OpcodeCount =
            static_cast<int32_t>(m.OpcodeNames.size() > 0 ? m.OpcodeNames.size() - 1 : 0);
    }
    // Without records the buffer keeps what it held and no version is known.
    m.OpcodeHelpVersion = FetchOpcodeRecord(m.OpcodeCount) ? m.OpcodeRecord.SyntaxText : QString();
}

void CloseOpcodeTable() {
    OpcodeFile().Close();
}

void ReadProgramDataFiles() {
    ReadCsdKeywords(paths::ProgramDataFile(QStringLiteral("csd.txt")));
    ReadScoreKeywords(paths::ProgramDataFile(QStringLiteral("score.txt")));
    ReadOpcodeTable(paths::ProgramDataFile(QStringLiteral("opcode.txt")));
}

bool FetchOpcodeRecord(int index) {
    QByteArray record;
    if (index < 1 || !OpcodeFile().Read(index, record)) return false;
    OpcodeRecordT& r = Module1().OpcodeRecord;
    r.Name = FromAnsi(record.mid(0, kOpcodeNameWidth));
    r.Description = FromAnsi(record.mid(kOpcodeNameWidth, kOpcodeDescriptionWidth));
    r.SyntaxText =
        FromAnsi(record.mid(kOpcodeNameWidth + kOpcodeDescriptionWidth, kOpcodeSyntaxWidth));
    return true;
}

void BuildOpcodeLetterIndex() {
    SharedState& m = Module1();
    // Codes that no name starts with keep 0, which FindOpcode reads as having no range.
    m.OpcodeLetterIndex.fill(0);
    // -1 stands for a first character with no code; it starts no range.
    int previous = 0;
    int code = 0;
    const int last = std::min<qsizetype>(m.OpcodeCount, m.OpcodeNames.size() - 1);
    for (int i = 1; i <= last; ++i) {
        const QString& name = m.OpcodeNames[i];
        // An empty name leaves code unchanged, so it joins the run before it.
        if (!name.isEmpty()) {
            const auto ansi = AnsiCode(name[0]);
            code = ansi ? *ansi : -1;
        }
        // An entry is written only where the code changes, so a later run overwrites an earlier
        // one: names a1, a2, b1, a3 give index a = 4 and b = 3.
        if (code != previous) {
            if (code >= 0 && code <= kLastLetterCode) m.OpcodeLetterIndex[code] = i;
            previous = code;
        }
    }
}

int FindOpcode(const QString& word) {
    SharedState& m = Module1();
    // Both bounds are cleared first, so every early return leaves them at 0.
    m.OpcodeSearchFirst = 0;
    m.OpcodeSearchLast = 0;
    if (word.isEmpty()) return 0;
    const auto ansi = AnsiCode(word[0]);
    if (!ansi) return 0;
    const int k = *ansi;
    m.OpcodeSearchFirst = m.OpcodeLetterIndex[k];
    // The range ends one before the next code's start. A next code with entry 0 gives -1, which
    // the following line turns into OpcodeCount: with a at 5 and b at 12, the scan runs over
    // 5..11.
    m.OpcodeSearchLast = k < kLastLetterCode ? m.OpcodeLetterIndex[k + 1] - 1 : 0;
    if (m.OpcodeSearchLast < 1) m.OpcodeSearchLast = m.OpcodeCount;
    const int last = std::min<qsizetype>(m.OpcodeSearchLast, m.OpcodeNames.size() - 1);
    // A first character with no entry starts the scan at 0, whose empty name never equals a
    // non-empty word.
    for (int i = std::max(m.OpcodeSearchFirst, 0); i <= last; ++i) {
        if (m.OpcodeNames[i] == word) return i;
    }
    return 0;
}

}  // namespace zs
