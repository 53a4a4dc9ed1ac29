// The print commands of the editor windows.
#include "text_tools/EditorPrinting.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProgressDialog>

#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "platform/windows/ModalReturn.h"
#include "platform/windows/RichTextBox.h"
#include "text_tools/PrintModule.h"

namespace zs {
namespace {
// Steps of the progress bar for one text.
constexpr int kProgressSteps = 1000;

// The progress of a print command: a dialog over the window that prints, naming the page being
// printed, with Cancel. Between pages the program handles its events, so its windows stay
// painted and the dialog answers; the dialog is modal, so nothing else is done meanwhile.
class PrintProgressDialog {
  public:
    explicit PrintProgressDialog(QWidget* owner) : keyboardBack_(owner), dialog_(owner) {
        dialog_.setObjectName(QStringLiteral("PrintProgress"));
        dialog_.setWindowTitle(QStringLiteral("ZolvaneStudio"));
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setCancelButtonText(QStringLiteral("Cancel"));
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setMinimumDuration(0);
        dialog_.setRange(0, kProgressSteps);
    }

    // Shows the start of the print of the text of path; then tells that print's progress (a
    // Cancel pressed from now on stops it).
    PrintProgress Start(const QString& path) {
        Show(path, 1, 0);
        return [this, path](qint64 done, qint64 total, int page) {
            Show(path, page + 1, total > 0 ? done * kProgressSteps / total : 0);
            return !dialog_.wasCanceled();
        };
    }
    bool Cancelled() const { return dialog_.wasCanceled(); }

  private:
    void Show(const QString& path, int page, qint64 step) {
        if (dialog_.wasCanceled()) return;
        dialog_.setLabelText(QStringLiteral("Printing ") + PageHeaderText(path, page));
        dialog_.setValue(static_cast<int>(step));
        if (!dialog_.isVisible()) dialog_.show();
        QCoreApplication::processEvents();
    }

    KeyboardReturn keyboardBack_;
    QProgressDialog dialog_;
};

// Prints the buffer within the print margins under a header of path; false when nothing was
// printed (a failure, or the user's Cancel).
bool PrintBuffer(const RichTextBuffer& buffer, const QString& path, const PrintProgress& progress) {
    const PrintMarginsT& mm = Module1().PrintMargins;
    return PrintRichText(buffer, mm.Left * kTwipsPerMillimetre, mm.Top * kTwipsPerMillimetre,
                         mm.Right * kTwipsPerMillimetre, mm.Bottom * kTwipsPerMillimetre, path,
                         progress) > 0;
}

void UseFont(RichTextBuffer& buffer, const PrintFont& font) {
    buffer.SetText(QString());
    buffer.FontName = font.name;
    buffer.FontSize = font.size;
}

// A text goes into the buffer with its editor's tab width, so its columns print as they show.
void PutText(RichTextBuffer& buffer, const LeditControl& text, const QString& content) {
    buffer.TabSize = text.TabStopSize();
    buffer.SetText(content);
}
}  // namespace

void PrintEditorText(CommonDialog& dialog, QWidget* owner, RichTextBuffer& buffer,
                     const LeditControl& text, const PrintFont& font, const QString& path) {
    if (text.IsEmpty()) {
        MsgBox(QStringLiteral("No Document to print!"), 48);
        return;
    }
    dialog.PrinterDefault = true;
    dialog.CancelError = true;
    dialog.Flags = kPrintDialogFlags + (text.SelLength() == 0 ? 4 : 1);
    bool selection = false;
    if (!dialog.ShowPrinter(owner, &Printer(), &selection)) return;
    // The dialog shows before the text is copied: a long text takes a moment already there.
    PrintProgressDialog progress(owner);
    const PrintProgress told = progress.Start(path);
    UseFont(buffer, font);
    PutText(buffer, text, selection ? text.SelText() : text.Text());
    PrintBuffer(buffer, path, told);
    if (!selection) buffer.SetText(QString());
}

void PrintEditorTexts(CommonDialog& dialog, QWidget* owner, RichTextBuffer& buffer,
                      const PrintFont& font, const std::vector<PrintPart>& parts) {
    dialog.PrinterDefault = true;
    dialog.CancelError = true;
    dialog.Flags = kPrintDialogFlags + 4;
    if (!dialog.ShowPrinter(owner, &Printer())) return;
    UseFont(buffer, font);
    QPrinter& printer = Printer();
    const QString outputFile = printer.outputFileName();
    PrintProgressDialog progress(owner);
    for (const PrintPart& part : parts) {
        // A second document printed to the same file would replace the first.
        if (!outputFile.isEmpty())
            printer.setOutputFileName(PrintFileForPart(outputFile, part.fileSuffix));
        const PrintProgress told = progress.Start(part.path);
        PutText(buffer, *part.text, part.text->Text());
        const bool printed = PrintBuffer(buffer, part.path, told);
        buffer.SetText(QString());
        // A failed or cancelled text ends the command: the texts after it are not printed.
        if (!printed || progress.Cancelled()) break;
    }
    if (!outputFile.isEmpty()) printer.setOutputFileName(outputFile);
}

QString PrintFileForPart(const QString& outputFile, const QString& suffix) {
    const QString folder = paths::FolderOf(outputFile);
    const QString name = paths::FileNameOf(outputFile);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot (a hidden file's name) is no extension.
    if (dot <= 0) return outputFile + QLatin1Char('-') + suffix;
    return folder + name.left(dot) + QLatin1Char('-') + suffix + name.mid(dot);
}

}  // namespace zs
