// Word colouring of the editor panes.
#include "editing/SyntaxColouring.h"

#include "app/Module1.h"
#include "app/OpcodeTable.h"

namespace zs {

namespace {

constexpr int kWord = 1;
constexpr int kString = 24577;
constexpr int kDelimiter = -32768;

// The first equal item of a keyword list, element 0 excluded.
bool ListHolds(const QStringList& list, const QString& word) {
    // The search starts at 1, so element 0 is never matched; the comparison is exact and
    // case-sensitive.
    for (qsizetype i = 1; i < list.size(); ++i)
        if (list[i] == word) return true;
    return false;
}

// The rules of a unified file and of an orchestra; only a unified file colours its tags and
// the score words.
void HighlightDocumentItem(bool unifiedFile, int wordCode, const QString& wordText,
                           int32_t& bkColor, int32_t& textColor) {
    const SharedState& m = Module1();
    // Plain colours are set first, so any item no rule matches keeps them.
    textColor = m.PlainTextColor;
    bkColor = m.BackgroundColor;
    switch (wordCode) {
        case kString:
            textColor = m.FilesColor;
            bkColor = m.FilesBackColor;
            break;
        case kWord:
            // Every test runs; a later hit wins over an earlier one.
            if (FindOpcode(wordText) > 0) {
                textColor = m.OrchestraColor;
                bkColor = m.OrchestraBackColor;
            }
            // In a unified file a word found in both keyword lists takes the orchestra colours,
            // since the score test runs later.
            if (unifiedFile && ListHolds(m.CsdKeywords, wordText)) {
                textColor = m.CsdTagColor;
                bkColor = m.CsdTagBackColor;
            }
            if (unifiedFile && ListHolds(m.ScoreKeywords, wordText)) {
                textColor = m.OrchestraColor;
                bkColor = m.OrchestraBackColor;
            }
            if (wordText.startsWith(QLatin1Char('$'))) {
                textColor = m.MacroColor;
                bkColor = m.MacroBackColor;
            }
            if (wordText == QLatin1String("instr") || wordText == QLatin1String("endin")) {
                textColor = m.InstrEndinColor;
                bkColor = m.InstrEndinBackColor;
            }
            break;
        case kDelimiter:
            // "=" takes the orchestra text colour but keeps the plain background.
            if (wordText == QLatin1String("=")) {
                textColor = m.OrchestraColor;
                bkColor = m.BackgroundColor;
            }
            break;
        default:
            // Item kinds other than the three above are coloured only when they are "0dbfs".
            if (wordText == QLatin1String("0dbfs")) {
                textColor = m.OrchestraColor;
                bkColor = m.OrchestraBackColor;
            }
            break;
    }
}

}  // namespace

void HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                   int32_t& textColor, int& response) {
    (void)wordValue;
    // true turns on the tag and score-word tests.
    HighlightDocumentItem(true, wordCode, wordText, bkColor, textColor);
    response = 3;
}

void HighlightOrchestraWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                            int32_t& textColor, int& response) {
    (void)wordValue;
    // false skips the tag and score-word tests, leaving the orchestra rules.
    HighlightDocumentItem(false, wordCode, wordText, bkColor, textColor);
    response = 3;
}

void HighlightScoreWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                        int32_t& textColor, int& response) {
    (void)wordValue;
    const SharedState& m = Module1();
    textColor = m.PlainTextColor;
    bkColor = m.BackgroundColor;
    // Score words take the tag colours here, not the orchestra colours.
    if (wordCode == kWord && ListHolds(m.ScoreKeywords, wordText)) {
        textColor = m.CsdTagColor;
        bkColor = m.CsdTagBackColor;
    }
    // Quoted strings always take the file colours.
    if (wordCode == kString) {
        textColor = m.FilesColor;
        bkColor = m.FilesBackColor;
    }
    response = 3;
}

}  // namespace zs
