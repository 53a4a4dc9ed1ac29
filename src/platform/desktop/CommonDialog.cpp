// The common dialog over Qt's file, colour and print dialogs, help through the desktop.
#include "platform/desktop/CommonDialog.h"

#include <QColor>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/processes/Shell.h"
#include "platform/windows/ModalReturn.h"

namespace zs {
namespace {
constexpr int kFlagOverwritePrompt = 2;
constexpr int kFlagFileMustExist = 4096;
constexpr int kFlagPrintSelection = 1;
constexpr int kFlagPrintNoSelection = 4;
constexpr int kFlagColorInit = 1;
constexpr int kHelpKeyword = 257;

QString g_currentFolder;

bool g_scripted = false;
std::deque<QString> g_answers;
std::vector<DialogRequest> g_requests;

// Takes the next scripted answer; an exhausted script answers Cancel (empty).
QString NextAnswer() {
    if (g_answers.empty()) return QString();
    QString a = g_answers.front();
    g_answers.pop_front();
    return a;
}

QString ConvertPattern(const QString& pattern) {
    const QString p = pattern.trimmed();
    if (p.isEmpty() || p == QLatin1String("*.*") ||
        p.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("*");
    return p;
}

QString StartFolder(const QString& initDir) {
    if (!initDir.isEmpty() && QFileInfo(initDir).isDir()) return initDir;
    return CommonDialog::CurrentFolder();
}

// Icons and type names for the file dialogs from names and kinds of files only. Qt's own guess
// reads the first bytes of each file it lists, on the window's thread: a FIFO, a device file or
// /proc/kmsg blocks that read, and with it the whole program, for ever; a slow network folder
// stalls it.
class NameOnlyIconProvider : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        if (info.isDir()) return icon(Folder);
        if (info.isFile()) {
            const QMimeType type = TypeByName(info);
            const QIcon themed =
                QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            if (!themed.isNull()) return themed;
        }
        return icon(File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isFile()) {
            const QMimeType type = TypeByName(info);
            // A name no type claims (song.orc) is named by its extension.
            if (type.isDefault())
                return info.suffix().isEmpty() ? QStringLiteral("File")
                                               : info.suffix().toUpper() + QStringLiteral(" File");
            return type.comment().isEmpty() ? type.name() : type.comment();
        }
        // A drive, folder, link or special file: named from its kind, nothing is read.
        return QFileIconProvider::type(info);
    }

  private:
    static QMimeType TypeByName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

// Color values are 0x00BBGGRR.
QColor ToQColor(int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
int32_t FromQColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The dialog reports the chosen filter as shown, without the pattern part it hides.
int IndexOfNameFilter(const QStringList& filters, const QString& selected) {
    for (int i = 0; i < filters.size(); ++i) {
        const QString& f = filters[i];
        const QString shown = f.left(f.lastIndexOf(QLatin1String(" ("))).simplified();
        if (f == selected || shown == selected.simplified()) return i;
    }
    return -1;
}

bool IsPlainKeyword(const QString& key) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(key).hasMatch();
}

}  // namespace

QString ManualTopicPage(const QString& key) {
    if (key == QLatin1String("csound, command line flags") ||
        key == QLatin1String("directCsound, command-line flags"))
        return QStringLiteral("CommandFlags");
    return key;
}

QStringList FileDialogFilters(const QString& filter) {
    QStringList result;
    if (filter.isEmpty()) return result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QString();
        QStringList patterns;
        for (const QString& p : patternText.split(QLatin1Char(';'))) {
            const QString converted = ConvertPattern(p);
            if (!patterns.contains(converted)) patterns << converted;
        }
        if (patterns.contains(QStringLiteral("*"))) patterns = QStringList{QStringLiteral("*")};
        result << QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

QString HelpTarget(const QString& helpFile, int helpCommand, const QString& helpKey) {
    if (helpFile.isEmpty()) return QString();
    const QFileInfo info(helpFile);
    QString folder;
    if (info.isDir()) {
        folder = info.absoluteFilePath();
    } else if (info.fileName() == QLatin1String("index.html")) {
        folder = info.absolutePath();
    } else {
        // Not the manual: the file itself, whatever was asked of it.
        return info.absoluteFilePath();
    }
    const QString index = QDir(folder).filePath(QStringLiteral("index.html"));
    const QString name = ManualTopicPage(helpKey);
    if (helpCommand != kHelpKeyword || !IsPlainKeyword(name)) return index;
    const QString page = QDir(folder).filePath(name + QStringLiteral(".html"));
    return QFileInfo(page).isFile() ? page : index;
}

QString CommonDialog::CurrentFolder() {
    if (g_currentFolder.isEmpty()) g_currentFolder = QDir::currentPath();
    return g_currentFolder;
}

void CommonDialog::SetCurrentFolder(const QString& folder) {
    g_currentFolder = QDir::cleanPath(QDir(CurrentFolder()).absoluteFilePath(folder));
}

// Runs the file dialog (or its script) and takes the answer: FileName, FilterIndex and the
// current folder.
bool CommonDialog::RunFileDialog(QWidget* owner, bool save) {
    saveMovedFolder_ = false;
    if (save) {
        folderBeforeSave_ = CurrentFolder();
        initDirBeforeSave_ = InitDir;
    }
    const QString start = StartFolder(InitDir);
    QString chosen;
    if (g_scripted) {
        g_requests.push_back({save ? QStringLiteral("save") : QStringLiteral("open"),
                              DialogTitle,
                              start,
                              Filter,
                              Flags,
                              {}});
        chosen = NextAnswer();
        if (!chosen.isEmpty()) chosen = QDir(start).absoluteFilePath(chosen);
    } else {
        const QString title = !DialogTitle.isEmpty() ? DialogTitle
                              : save                 ? QStringLiteral("Save As")
                                                     : QStringLiteral("Open");
        NameOnlyIconProvider iconProvider;
        QFileDialog dialog(owner, title, start);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&iconProvider);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        if (save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & kFlagOverwritePrompt));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode((Flags & kFlagFileMustExist) ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        }
        const QStringList filters = FileDialogFilters(Filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
        }
        if (!FileName.isEmpty()) dialog.selectFile(FileName);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().first();
            const int index = IndexOfNameFilter(filters, dialog.selectedNameFilter());
            if (index >= 0) FilterIndex = index + 1;
        }
    }
    FileName = chosen;
    if (chosen.isEmpty()) return false;
    SetCurrentFolder(QFileInfo(chosen).absolutePath());
    saveMovedFolder_ = save;
    return true;
}

void CommonDialog::SaveFailed() {
    if (!saveMovedFolder_) return;
    saveMovedFolder_ = false;
    g_currentFolder = folderBeforeSave_;
    InitDir = initDirBeforeSave_;
}

bool CommonDialog::ShowOpen(QWidget* owner) {
    return RunFileDialog(owner, false);
}

bool CommonDialog::ShowSave(QWidget* owner) {
    return RunFileDialog(owner, true);
}

bool CommonDialog::ShowColor(QWidget* owner) {
    const int32_t initial = (Flags & kFlagColorInit) ? Color : 0;
    if (g_scripted) {
        g_requests.push_back(
            {QStringLiteral("color"), DialogTitle, {}, {}, Flags, QString::number(initial)});
        bool ok = false;
        const qlonglong value = NextAnswer().toLongLong(&ok, 0);
        if (!ok || value < 0) return false;
        Color = static_cast<int32_t>(value & 0xFFFFFF);
        return true;
    }
    QColorDialog dialog(ToQColor(initial), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!DialogTitle.isEmpty()) dialog.setWindowTitle(DialogTitle);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    Color = FromQColor(dialog.selectedColor());
    return true;
}

bool CommonDialog::ShowPrinter(QWidget* owner, QPrinter* printer, bool* selectionOnly) {
    const bool selectionAllowed = !(Flags & kFlagPrintNoSelection);
    bool accepted = false;
    bool selection = false;
    if (g_scripted) {
        g_requests.push_back({QStringLiteral("printer"), DialogTitle, {}, {}, Flags, {}});
        const QString answer = NextAnswer();
        accepted = !answer.isEmpty();
        selection = answer == QLatin1String("selection") && selectionAllowed;
    } else if (printer) {
        QPrintDialog dialog(printer, owner);
        // Any printer, printing to a PDF file included.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionAllowed);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        // The range is set every time: the printer keeps the one last chosen, and a Selection
        // left from an earlier print would print an empty selection now.
        dialog.setPrintRange(selectionAllowed && (Flags & kFlagPrintSelection)
                                 ? QAbstractPrintDialog::Selection
                                 : QAbstractPrintDialog::AllPages);
        // The printer dialog keeps its own title: DialogTitle belongs to the file dialogs.
        accepted = ExecModal(dialog) == QDialog::Accepted;
        selection =
            accepted && selectionAllowed && dialog.printRange() == QAbstractPrintDialog::Selection;
    }
    if (!accepted) return false;
    Flags = selection ? (Flags | kFlagPrintSelection) : (Flags & ~kFlagPrintSelection);
    if (selectionOnly) *selectionOnly = selection;
    return true;
}

void CommonDialog::ShowHelp(QWidget* owner) {
    (void)owner;
    const QString target = HelpTarget(HelpFile, HelpCommand, HelpKey);
    if (g_scripted) {
        g_requests.push_back({QStringLiteral("help"), DialogTitle, {}, {}, HelpCommand, target});
        return;
    }
    if (target.isEmpty() || !QFileInfo::exists(target)) return;
    OpenHelpPage(target);
}

void OpenHelpPage(const QString& page) {
    // As a URL the desktop opens the page even where files carry an execute bit (some
    // mounted file systems): a help page is never run as a program. The URL is encoded, so a
    // folder named with '#', '%' or a blank is read as the folder it is.
    ShellJob open;
    open.program = QFileInfo::exists(page) ? paths::FileUrl(page) : page;
    open.commandLine = page;
    const auto notOpened = [page] {
        MsgBox(QStringLiteral("Cannot open the help page: ") + page +
                   QStringLiteral("\r\nThe desktop has no program for it."),
               48);
    };
    // A desktop whose handler cannot even start (none on PATH) has no program for it either.
    Shell::StartError error = Shell::StartError::None;
    if (!Shell::Start(open, &error, notOpened) && error == Shell::StartError::Failed) notOpened();
}

namespace DialogScript {
void Enable(bool on) {
    g_scripted = on;
}
bool Enabled() {
    return g_scripted;
}
void Answers(std::deque<QString> answers) {
    g_answers = std::move(answers);
}
void Clear() {
    g_answers.clear();
    g_requests.clear();
}
const std::vector<DialogRequest>& Requests() {
    return g_requests;
}
}  // namespace DialogScript

}  // namespace zs
