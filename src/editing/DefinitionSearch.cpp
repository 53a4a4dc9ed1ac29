// Definition and reference search over the pane's quiet searches.
#include "editing/DefinitionSearch.h"

#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "platform/editor/LeditControl.h"

namespace zs {
namespace {

void PutAt(LeditControl& pane, int line, int pos) {
    pane.StartLine = line;
    pane.EndLine = line;
    pane.StartPos = pos;
    pane.EndPos = pos;
}

// The instrument around the caret (line, pos): the line of the nearest "instr" above it and
// of the first "endin" below it (the caret line when there is none). False outside any
// instrument.
bool EnclosingInstrument(LeditControl& pane, int line, int pos, int& instrLine, int& endLine) {
    pane.SearchWholeWords = true;
    PutAt(pane, line, pos);
    pane.SearchDirection = kSearchUp;
    pane.SearchFindString = QStringLiteral("instr");
    if (pane.QuietFind() != 1) return false;
    instrLine = pane.StartLine;
    PutAt(pane, line, pos);
    pane.SearchDirection = kSearchDown;
    pane.SearchFindString = QStringLiteral("endin");
    pane.QuietFind();
    endLine = pane.StartLine;
    return true;
}

// Searches the word inside the instrument around the caret, from the instrument's "instr"
// line or from the caret itself, and shows the position the search leaves when it lies within
// the instrument: a match, or, when the word does not occur again below the caret, the caret
// itself (the selection collapses to its end).
void SelectInEnclosingInstrument(LeditControl& pane, const QString& word, bool fromInstrLine) {
    pane.GetSelection();
    const int line = pane.StartLine;
    const int pos = pane.EndPos;
    int instrLine = 0;
    int endLine = 0;
    if (!EnclosingInstrument(pane, line, pos, instrLine, endLine)) return;
    if (fromInstrLine)
        PutAt(pane, instrLine, 0);
    else
        PutAt(pane, line, pos);
    pane.SearchFindString = word;
    pane.QuietFind();
    if (pane.StartLine > instrLine && pane.StartLine < endLine) pane.SetSelection();
}

}  // namespace

bool IsOpcodeName(const QString& word) {
    const SharedState& m = Module1();
    const int last = std::min<int>(m.OpcodeCount, int(m.OpcodeNames.size()) - 1);
    for (int i = 1; i <= last; ++i)
        if (m.OpcodeNames.at(i) == word) return true;
    return false;
}

QString NameAtCaret(LeditControl& pane) {
    const QString word = pane.GetCurrentWord();
    if (IsCsdKeyword(word)) return word;
    return pane.GetCurrentName();
}

void GoToDefinition(LeditControl& pane) {
    if (pane.IsEmpty() || pane.WordText().isEmpty()) {
        pane.SetFocus();
        return;
    }
    if (IsOpcodeName(pane.WordText())) return;
    QString word = pane.WordText();
    bool macro = false;
    pane.GetSelection();
    const bool undef = pane.GetLine(pane.StartLine).contains(QLatin1String("#undef"));
    if (word.startsWith(QLatin1Char('$'))) {
        word.remove(0, 1);
        macro = true;
    }
    if (word.endsWith(QLatin1Char('.'))) word.chop(1);
    if (word.isEmpty()) return;

    if (word.startsWith(QLatin1Char('g')) || macro || undef) {
        // Global names and macros: the first occurrence in the whole text.
        PutAt(pane, 1, 0);
        pane.SearchWholeWords = true;
        pane.SearchDirection = kSearchDown;
        pane.SearchFindString = word;
        if (pane.QuietFind() == 1) pane.SetSelection();
        return;
    }
    // A local name: the first occurrence after the "instr" line of its instrument.
    SelectInEnclosingInstrument(pane, word, true);
}

void GoToReference(LeditControl& pane) {
    if (pane.WordText().isEmpty() || pane.IsEmpty()) return;
    if (IsOpcodeName(pane.WordText())) return;
    const QString word = pane.WordText();
    pane.GetSelection();
    if (pane.GetLine(pane.StartLine).contains(QLatin1String("#define"))) {
        // A macro's uses are written with "$": search inside longer words too.
        pane.SearchDirection = kSearchDown;
        pane.SearchWholeWords = false;
        pane.SearchFindString = word;
        pane.Find();
        return;
    }
    pane.SearchWholeWords = true;
    pane.SearchDirection = kSearchDown;
    if (word.startsWith(QLatin1Char('g'))) {
        pane.SearchFindString = word;
        pane.Find();
        return;
    }
    // A local name: its next use within the same instrument.
    SelectInEnclosingInstrument(pane, word, false);
}

}  // namespace zs
