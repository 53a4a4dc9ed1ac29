// Csound help requests of the editor windows: the help keyword of a word, the fixed help
// topics, and opening the manual through the common dialog.
#pragma once

#include <QString>

class QWidget;

namespace zs {

class CommonDialog;

inline constexpr int kHelpContents = 3;
inline constexpr int kHelpKeyword = 257;

// Messages when no help file is set: from the keys and the context menu, and from the Info
// menu and the toolbar.
inline const QString kNoHelpFileForKeys =
    QStringLiteral("No File associated to Csound Help\r\nSelect File->Settings->CSound Help");
inline const QString kNoHelpFileForMenu =
    QStringLiteral("No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");

// Whether the word is one of the unified-file tags.
bool IsCsdKeyword(const QString& word);

// The help keyword for a word: the word when it is an opcode (the whole table, or the
// first-letter range when `letterRange`) or a unified-file tag; otherwise empty.
QString HelpKeywordFor(const QString& word, bool letterRange);

// The help keyword of a word of a score: the word and " (score statement)" when it is one of
// the score words (exact); otherwise empty.
QString ScoreHelpKeywordFor(const QString& word);

// The manual page that stands for a help topic or keyword of the program that is no page name
// itself ("csoundav", "csound, command line flags", "Gen Routines", "i (score statement)"):
// the page of the same subject when the manual has one, otherwise empty.
QString ManualPageForTopic(const QString& topic);

// Opens the Csound help (CsoundHelpFile) on `dialog`: at its contents (kHelpContents) or at a
// keyword (kHelpKeyword). A keyword standing for a page of another name goes to that page;
// the page opens only for a plain name whose page exists; anything else opens the index.
void ShowCsoundHelp(CommonDialog& dialog, int command, const QString& keyword,
                    QWidget* owner = nullptr);

// Opens the Csound help at a fixed topic: its manual page, or the index when there is none.
void ShowCsoundHelpTopic(CommonDialog& dialog, const QString& topic, QWidget* owner = nullptr);

// Opens CSoundAVHtmlHelpFile as a help page (OpenHelpPage); when none is set, says where to
// set it.
void ShowCSoundAVHtmlHelp();

// The help commands of both editor windows' Info menus and toolbars. Each shows the menu's
// "No File defined for CSound Help" message instead when no help file is set.
// The contents of the Csound help.
void ShowCsoundHelpContents(CommonDialog& dialog, QWidget* owner);
// The help's keyword index: an empty keyword request (HelpKeyword is emptied first).
void ShowCsoundHelpIndex(CommonDialog& dialog, QWidget* owner);
// The CSoundAV topic, looked up in the Csound help.
void ShowCSoundAVHelp(CommonDialog& dialog, QWidget* owner);

}  // namespace zs
