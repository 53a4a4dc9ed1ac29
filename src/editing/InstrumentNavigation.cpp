// Instrument navigation over the pane's searches for the whole word "instr".
#include "editing/InstrumentNavigation.h"

#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"

namespace zs {
namespace {

const QString kInstr = QStringLiteral("instr");

void SetUpSearch(LeditControl& pane, int direction) {
    pane.SearchWholeWords = true;
    pane.SearchDirection = direction;
    pane.SearchFindString = kInstr;
}

void PutCaret(LeditControl& pane, int line, int pos) {
    pane.StartLine = line;
    pane.EndLine = line;
    pane.StartPos = pos;
    pane.EndPos = pos;
}

// The first visible line and the caret, saved before a search that may find nothing.
struct SavedView {
    int firstLine = 0;
    int line = 0;
    int pos = 0;
};

SavedView SaveView(LeditControl& pane) {
    pane.GetSelection();
    return {pane.FirstVisibleLine(), pane.StartLine, pane.StartPos};
}

void PutBack(LeditControl& pane, const SavedView& view) {
    pane.SetFirstVisibleLine(view.firstLine);
    PutCaret(pane, view.line, view.pos);
    pane.SetSelection();
}

// Searches "instr" from the given place (an edge of the text); true when found.
bool FindFrom(LeditControl& pane, int line, int pos, int direction) {
    PutCaret(pane, line, pos);
    pane.SetSelection();
    SetUpSearch(pane, direction);
    return pane.Find() == 1;
}

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

bool LineHasWholeWord(const QString& line, const QString& word) {
    if (word.isEmpty()) return false;
    for (qsizetype at = line.indexOf(word); at >= 0; at = line.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startOk = at == 0 || !IsWordChar(line.at(at - 1));
        const bool endOk = end >= line.size() || !IsWordChar(line.at(end));
        if (startOk && endOk) return true;
    }
    return false;
}

void GoToNextInstr(LeditControl& pane) {
    if (pane.IsEmpty()) {
        pane.SetFocus();
        return;
    }
    SetUpSearch(pane, kSearchDown);
    if (pane.Find() == 1) {
        pane.GetSelection();
        pane.SetFirstVisibleLine(pane.StartLine);
    }
    pane.SetFocus();
}

void GoToPreviousInstr(LeditControl& pane) {
    if (pane.IsEmpty()) {
        pane.SetFocus();
        return;
    }
    SetUpSearch(pane, kSearchUp);
    pane.Find();
    pane.SetFocus();
}

void GoToFirstInstr(LeditControl& pane) {
    if (pane.IsEmpty()) {
        pane.SetFocus();
        return;
    }
    const SavedView view = SaveView(pane);
    // From the very start of the text, so an "instr" at the start of line 1 is found.
    if (FindFrom(pane, 1, 0, kSearchDown)) {
        pane.GetSelection();
        pane.SetFirstVisibleLine(pane.StartLine);
    } else {
        PutBack(pane, view);
    }
    pane.SetFocus();
}

void GoToLastInstr(LeditControl& pane) {
    if (pane.IsEmpty()) {
        pane.SetFocus();
        return;
    }
    const SavedView view = SaveView(pane);
    // From the very end of the text, so an "instr" at the end of the last line is found.
    const int last = pane.LineCount();
    if (!FindFrom(pane, last, pane.GetLineLength(last), kSearchUp)) PutBack(pane, view);
    pane.SetFocus();
}

bool GoToInstrNumber(LeditControl& pane, QString& numberText) {
    if (numberText.isEmpty()) {
        pane.SetFocus();
        return true;
    }
    if (!IsNumberText(numberText)) return false;
    numberText = TrimBlanks(numberText);
    const QString number = numberText;
    const SavedView view = SaveView(pane);
    PutCaret(pane, 1, 0);
    pane.SetSelection();
    SetUpSearch(pane, kSearchDown);
    bool found = false;
    int lastLine = 0;
    int lastPos = -1;
    while (pane.QuietFind() == 1) {
        // The search only goes down; a match that does not lie further on ends the scan.
        if (pane.StartLine < lastLine || (pane.StartLine == lastLine && pane.StartPos <= lastPos))
            break;
        lastLine = pane.StartLine;
        lastPos = pane.StartPos;
        if (LineHasWholeWord(pane.GetLine(lastLine), number)) {
            pane.SetFirstVisibleLine(lastLine);
            pane.SetSelection();
            found = true;
            break;
        }
    }
    if (!found) PutBack(pane, view);
    pane.SetFocus();
    return true;
}

void NavigateInstruments(LeditControl& pane, int button) {
    switch (button) {
        case 1:
            GoToFirstInstr(pane);
            break;
        case 2:
            GoToPreviousInstr(pane);
            break;
        case 3:
            GoToNextInstr(pane);
            break;
        case 4:
            GoToLastInstr(pane);
            break;
        default:
            break;
    }
}

}  // namespace zs
