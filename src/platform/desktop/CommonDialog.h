// The common dialog: open and save file, colour, printer and help, scriptable by tests.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

class QWidget;
class QPrinter;

namespace zs {

class CommonDialog {
  public:
    QString DialogTitle;
    QString InitDir;
    QString Filter;  // "text|pattern|text|pattern…"; "*.*" and "*.exe" become "*"
    int FilterIndex = 1;
    int Flags = 0;
    QString FileName;
    bool CancelError = false;     // a cancel is reported by the false return either way
    bool PrinterDefault = false;  // the printer passed to ShowPrinter is the one configured
    int32_t Color = 0;            // 0x00BBGGRR
    QString HelpFile;
    int HelpCommand = 0;  // 3 contents, 257 keyword
    QString HelpKey;

    // Each returns true when the user accepted; a cancelled file dialog leaves FileName
    // empty. After an accepted file dialog the chosen folder becomes the current folder.
    bool ShowOpen(QWidget* owner = nullptr);
    bool ShowSave(QWidget* owner = nullptr);
    bool ShowColor(QWidget* owner = nullptr);
    // The file chosen in the last save dialog could not be written: the current folder and
    // InitDir go back to where they were before that dialog, so the next dialog does not start
    // where nothing was saved (a folder that does not exist, or one like /proc).
    void SaveFailed();
    // Fills printer when accepted; selectionOnly reports the "Selection" choice. Flags 4
    // disables the selection choice, 1 preselects it; after an accepted dialog Flags holds 1
    // exactly when the selection was chosen.
    bool ShowPrinter(QWidget* owner, QPrinter* printer, bool* selectionOnly = nullptr);
    // Opens the help file: contents (3) or keyword (257) of the Csound manual, or the file
    // as a document when it is not the manual. When the desktop has no program for the page,
    // HelpPageNotOpenedMessage says so, once its handler has given up.
    void ShowHelp(QWidget* owner = nullptr);

    // The folder later dialogs start in (kept here, the process's folder is never changed).
    static QString CurrentFolder();
    static void SetCurrentFolder(const QString& folder);

  private:
    bool RunFileDialog(QWidget* owner, bool save);

    // Where the last save dialog started from, while its choice may still fail.
    bool saveMovedFolder_ = false;
    QString folderBeforeSave_;
    QString initDirBeforeSave_;
};

// The file dialog's name filters for a "text|pattern|text|pattern…" filter: one entry per
// pair, "text (patterns)" with the patterns converted ("*.*" and "*.exe" become "*", a list
// "a;b" becomes "a b"). The dialog hides the added pattern part, so the text reads as given.
QStringList FileDialogFilters(const QString& filter);

// The manual's page for an index topic whose page has another name (the command-line flags);
// any other key is returned as it is.
QString ManualTopicPage(const QString& key);

// Resolves what a help request opens: the page path or URL handed to the desktop.
QString HelpTarget(const QString& helpFile, int helpCommand, const QString& helpKey);

// Opens a help page (a file) in the desktop's browser, not waited for. When the desktop has no
// program for it, "Cannot open the help page: <page>" CRLF "The desktop has no program for
// it." is shown (style 48) once the desktop's handler has given up, or at once when the handler
// itself cannot be started.
void OpenHelpPage(const QString& page);

// Test hook: while enabled, no dialog appears; each Show* records its request and takes the
// next scripted answer (a file name, empty for Cancel; a colour, -1 for Cancel; for the
// printer, "1" accepts, "selection" accepts with the selection chosen and "" cancels). An
// exhausted script answers Cancel. Help takes no answer and opens nothing; the request
// records its target.
struct DialogRequest {
    QString kind;  // "open", "save", "color", "printer", "help"
    QString title;
    QString initDir;  // the folder the dialog starts in
    QString filter;   // as the caller set it
    int flags = 0;    // help: the help command
    QString target;   // help: what would open; colour: the starting colour
};
namespace DialogScript {
void Enable(bool on);
bool Enabled();
void Answers(std::deque<QString> answers);
void Clear();
const std::vector<DialogRequest>& Requests();
}  // namespace DialogScript

}  // namespace zs
