// Instrument navigation over the pane's searches for the whole word "instr".
#include "csd_editor/InstrumentNavigation.h"

#include "platform/LeditControl.h"
#include "platform/TextRules.h"
#include "text_tools/SearchTarget.h"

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

// Puts back the caret and the first visible line saved before a search that found nothing.
void PutBack(LeditControl& pane, int firstLine, int line, int pos) {
    pane.SetFirstVisibleLine(firstLine);
    PutCaret(pane, line, pos);
    pane.SetSelection();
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
    pane.GetSelection();
    const int firstLine = pane.FirstVisibleLine();
    const int line = pane.StartLine;
    const int pos = pane.StartPos;
    // From the very start of the text, so an "instr" at the start of line 1 is found.
    PutCaret(pane, 1, 0);
    pane.SetSelection();
    SetUpSearch(pane, kSearchDown);
    if (pane.Find() == 1) {
        pane.GetSelection();
        pane.SetFirstVisibleLine(pane.StartLine);
    } else {
        PutBack(pane, firstLine, line, pos);
    }
    pane.SetFocus();
}

void GoToLastInstr(LeditControl& pane) {
    if (pane.IsEmpty()) {
        pane.SetFocus();
        return;
    }
    pane.GetSelection();
    const int firstLine = pane.FirstVisibleLine();
    const int line = pane.StartLine;
    const int pos = pane.StartPos;
    // From the very end of the text, so an "instr" at the end of the last line is found.
    const int last = pane.LineCount();
    PutCaret(pane, last, pane.GetLineLength(last));
    pane.SetSelection();
    SetUpSearch(pane, kSearchUp);
    if (pane.Find() != 1) PutBack(pane, firstLine, line, pos);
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
    pane.GetSelection();
    const int firstLine = pane.FirstVisibleLine();
    const int line = pane.StartLine;
    const int pos = pane.StartPos;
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
    if (!found) PutBack(pane, firstLine, line, pos);
    pane.SetFocus();
    return true;
}

}  // namespace zs
