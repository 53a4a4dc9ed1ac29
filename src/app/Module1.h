// The shared state every window reads and writes: documents, hand-over values, settings
// mirrors, colours, panel flags, opcode table and keyword lists, and window working values.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace zs {

// One record of opcode.txt: fixed-width, blank-padded fields (430 bytes on disk).
struct OpcodeRecordT {
    QString Name;         // 50 characters
    QString Description;  // 150 characters
    QString SyntaxText;   // 230 characters
};

struct WindowPlacementT {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool Maximized = false;
};

struct PrintMarginsT {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
};

struct RectT {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

struct HoverRectT {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
};

struct SharedState {
    // Documents and hand-over values.
    QString CsdFilePath;
    QString OrcFilePath;
    QString ScoFilePath;
    QString OpenRequestPath;
    QString StartWindowOpenPath;
    QString NewDocumentKind;
    QString ActiveEditorKind;
    bool ExitRequested = false;
    WindowPlacementT WindowPlacement;

    // Search targets: "CSD", "ORCHESTRA" or "SCORE".
    QString FindTarget;
    QString ReplaceTarget;
    QString GoToLineTarget;

    // Opcode table and keyword lists.
    OpcodeRecordT OpcodeRecord;
    QStringList OpcodeNames;  // index = record number; element 0 empty
    int32_t OpcodeCount = 0;
    QString OpcodeHelpVersion;
    std::array<int32_t, 301> OpcodeLetterIndex{};
    int32_t OpcodeSearchFirst = 0;
    int32_t OpcodeSearchLast = 0;
    QStringList CsdKeywords;    // element 0 empty
    QStringList ScoreKeywords;  // element 0 empty; no elements when score.txt is missing

    // Settings mirrors (texts of Software\Zolvane\Settings\).
    QString CsoundHelpFile;
    QString CsoundExePath;
    QString WinsoundExePath;
    QString CSoundAVExePath;
    QString WaveEditorPath;
    QString CSoundAVHtmlHelpFile;
    QString DefaultDirectory;
    QString TabSizeSetting;
    QString DefaultFontSizeSetting;
    QString DefaultFontNameSetting;
    QString RememberLayout;
    QString StartupActionSetting;
    QString WheelLinesSetting;
    QString AutoIndentSetting;
    // The texts of the settings and colours as this program last read or wrote them in the
    // store (by key and name, in small letters), so that what another running program stored
    // meanwhile is told apart from changes of this program's own.
    QHash<QString, QString> StoredSettingTexts;

    // Values derived from the settings.
    uint8_t WheelScrollLines = 0;
    int16_t EditorFontSize = 0;
    QString EditorFontName;
    QString RootFolder;

    // Colour set, 0x00BBGGRR.
    int32_t PlainTextColor = 0;
    int32_t BackgroundColor = 0;
    int32_t OrchestraColor = 0;
    int32_t OrchestraBackColor = 0;
    int32_t CsdTagColor = 0;
    int32_t CsdTagBackColor = 0;
    int32_t RemindersColor = 0;
    int32_t FilesColor = 0;
    int32_t FilesBackColor = 0;
    int32_t MacroColor = 0;
    int32_t MacroBackColor = 0;
    int32_t SelectionBackColor = 0;
    int32_t SelectionForeColor = 0;
    int32_t InstrEndinColor = 0;
    int32_t InstrEndinBackColor = 0;

    // Panel flags (true = shown).
    bool BookBarVisible = false;
    bool LineNumbersVisible = false;
    bool OnLineHelpVisible = false;
    bool ToolbarVisible = false;

    // Recent files, bookmarks, printing and help words.
    std::array<QString, 5> RecentFileList;  // 1..4 used
    bool CsdBookmarksChanged = false;
    bool OrcBookmarksChanged = false;
    bool ScoBookmarksChanged = false;
    PrintMarginsT PrintMargins;
    QString HelpKeyword;

    // Geometry and pointer values.
    RectT WorkAreaRect;
    HoverRectT HoverRect;

    // Working values of the editor windows.
    QString GutterText;
    int16_t TagTimerCursor = 0;
    int32_t CsdTreeNodeCount = 0;
    QString ProjectLayout;
};

// The one shared state object.
SharedState& Module1();
// Puts every variable back to its program-start value (tests).
void ResetModule1();

// Caption start of both editor windows.
inline const QString kAppVersionTitle = QStringLiteral("ZolvaneStudio - Version 2.3.0");
// Text of an unnamed document.
inline const QString kUntitled = QStringLiteral("[Untitled]");
// A text without a file: its path is "[Untitled]", or empty (a partner that was missing). A
// stored or handed-over name of the form "[Untitled.CSD]" counts as no name too, so a save never
// writes a file of that name.
inline bool IsUnnamed(const QString& path) {
    return path.isEmpty() || path == kUntitled || path == QLatin1String("[Untitled.CSD]");
}

}  // namespace zs
