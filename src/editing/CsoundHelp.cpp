// Csound help keyword rules and requests.
#include "editing/CsoundHelp.h"

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "editing/DefinitionSearch.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"

namespace zs {

bool IsCsdKeyword(const QString& word) {
    const QStringList& tags = Module1().CsdKeywords;
    // The search starts at index 1, so element 0 of the list never counts as a tag.
    for (qsizetype i = 1; i < tags.size(); ++i)
        if (tags.at(i) == word) return true;
    return false;
}

QString HelpKeywordFor(const QString& word, bool letterRange) {
    if (word.isEmpty()) return QString();
    // In letter-range mode a word counts as an opcode only when FindOpcode returns a value above
    // zero; otherwise the whole table is searched exactly.
    const bool opcode = letterRange ? FindOpcode(word) > 0 : IsOpcodeName(word);
    if (opcode || IsCsdKeyword(word)) return word;
    return QString();
}

namespace {
const QString kScoreStatement = QStringLiteral(" (score statement)");
}

QString ScoreHelpKeywordFor(const QString& word) {
    if (word.isEmpty()) return QString();
    const QStringList& words = Module1().ScoreKeywords;
    // As in IsCsdKeyword, element 0 of the score words is skipped.
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words.at(i) == word) return word + kScoreStatement;
    return QString();
}

QString ManualPageForTopic(const QString& topic) {
    // The manual has a page on the command-line flags, one on the GEN routines and one per
    // score statement (named by its letter); it has none on CSoundAV.
    const QString named = ManualTopicPage(topic);
    // ManualTopicPage returning the topic unchanged means it has no page for it, so the two fixed
    // cases are tried next.
    if (named != topic) return named;
    if (topic == QLatin1String("Gen Routines")) return QStringLiteral("ScoreGenRef");
    // For example, "i (score statement)" loses its 18-unit suffix and becomes the page "i".
    if (topic.endsWith(kScoreStatement)) return topic.chopped(kScoreStatement.size());
    return QString();
}

void ShowCsoundHelp(CommonDialog& dialog, int command, const QString& keyword, QWidget* owner) {
    dialog.HelpFile = Module1().CsoundHelpFile;
    // HelpKey is set only for keyword requests; a contents request leaves it as it was.
    if (command == kHelpKeyword) {
        const QString page = ManualPageForTopic(keyword);
        // With no mapped page, the keyword itself is sent as HelpKey.
        dialog.HelpKey = page.isEmpty() ? keyword : page;
    }
    dialog.HelpCommand = command;
    dialog.ShowHelp(owner);
}

void ShowCsoundHelpTopic(CommonDialog& dialog, const QString& topic, QWidget* owner) {
    const QString page = ManualPageForTopic(topic);
    // A topic without a page opens the contents rather than an empty keyword.
    if (page.isEmpty())
        ShowCsoundHelp(dialog, kHelpContents, QString(), owner);
    else
        ShowCsoundHelp(dialog, kHelpKeyword, page, owner);
}

namespace {
bool HelpFileSet() {
    if (!Module1().CsoundHelpFile.isEmpty()) return true;
    MsgBox(kNoHelpFileForMenu, 48);
    return false;
}
}  // namespace

void ShowCsoundHelpContents(CommonDialog& dialog, QWidget* owner) {
    if (HelpFileSet()) ShowCsoundHelp(dialog, kHelpContents, QString(), owner);
}

void ShowCsoundHelpIndex(CommonDialog& dialog, QWidget* owner) {
    if (!HelpFileSet()) return;
    // The shared keyword is emptied first, so the keyword request passes an empty key.
    Module1().HelpKeyword.clear();
    ShowCsoundHelp(dialog, kHelpKeyword, Module1().HelpKeyword, owner);
}

void ShowCSoundAVHelp(CommonDialog& dialog, QWidget* owner) {
    // When ManualPageForTopic finds no page for "csoundav", ShowCsoundHelpTopic falls back to the
    // contents.
    if (HelpFileSet()) ShowCsoundHelpTopic(dialog, QStringLiteral("csoundav"), owner);
}

void ShowCSoundAVHtmlHelp() {
    const QString file = Module1().CSoundAVHtmlHelpFile;
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("No File defined for CSoundAV HTML Help\r\n"
                              "Please set: File->Settings->CSoundAV Help"),
               48);
        return;
    }
    // This file is opened by OpenHelpPage, not through the common dialog or CsoundHelpFile.
    OpenHelpPage(file);
}

}  // namespace zs
