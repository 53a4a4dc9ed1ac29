// The print commands of the editor windows.
#include "text_tools/EditorPrinting.h"

#include <QPrinter>

#include "app/Module1.h"
#include "platform/CommonDialog.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/RichTextBox.h"
#include "text_tools/PrintModule.h"

namespace zs {
namespace {
void PrintBuffer(const RichTextBuffer& buffer, const QString& path) {
    const PrintMarginsT& mm = Module1().PrintMargins;
    PrintRichText(buffer, mm.Left * kTwipsPerMillimetre, mm.Top * kTwipsPerMillimetre,
                  mm.Right * kTwipsPerMillimetre, mm.Bottom * kTwipsPerMillimetre, path);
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
    UseFont(buffer, font);
    PutText(buffer, text, selection ? text.SelText() : text.Text());
    PrintBuffer(buffer, path);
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
    for (const PrintPart& part : parts) {
        // A second document printed to the same file would replace the first.
        if (!outputFile.isEmpty())
            printer.setOutputFileName(PrintFileForPart(outputFile, part.fileSuffix));
        PutText(buffer, *part.text, part.text->Text());
        PrintBuffer(buffer, part.path);
        buffer.SetText(QString());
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
