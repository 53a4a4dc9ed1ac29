// The font choosers' shared list, sample and look-up.
#include "app/FontChooser.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/desktop/ScreenFonts.h"
#include "platform/text/TextRules.h"
#include "platform/windows/NamedControl.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

// Both sides are trimmed but case still counts. For entries " Arial", "Courier" and "Arial " with
// name "Arial", the first match is row 0 and lastMatch gives row 2.
int FindFontEntry(const QStringList& entries, const QString& name, bool lastMatch) {
    const QString wanted = TrimBlanks(name);
    int found = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (TrimBlanks(entries[i]) != wanted) continue;
        found = i;
        if (!lastMatch) break;
    }
    return found;
}

QString FaceCaption(const QString& name) {
    // An empty name or an installed face gets only the padding blanks; any other name also gets
    // the face ScreenFonts::FaceInUse draws for it.
    if (name.isEmpty() || ScreenFonts::IsInstalled(name))
        return QLatin1Char(' ') + name + QLatin1Char(' ');
    return QStringLiteral(" %1 (not installed: shown as %2) ")
        .arg(name, ScreenFonts::FaceInUse(name));
}

FontChooser::FontChooser(const QString& objectName) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumWidth(230);
    Label1 = new QLabel(QStringLiteral("Fonts:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(List1);
    Text1 = new RichTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    Text1->SetText(
        QStringLiteral("sr     = 44100\nkr     = 4410\nksmps  = 10\nnchnls = 1\n\n"
                       "\tinstr 1\na1\toscili 10000,400,1\n\tout a1\n\tendin"));
    lblEsempio = new QLabel(QStringLiteral("Example:"), this);
    lblEsempio->setObjectName(QStringLiteral("lblEsempio"));
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (selectingStandIn_) return;
        standInFor_.clear();
        List1_Click();
    });
    // A click on the entry that stands in for a name not listed picks that entry.
    connect(List1, &QListWidget::itemClicked, this, [this] {
        // A click on another row has already fired currentRowChanged, which cleared standInFor_,
        // so this returns early and the click rule does not run twice.
        if (standInFor_.isEmpty()) return;
        standInFor_.clear();
        List1_Click();
    });
}

QString FontChooser::SelectedEntry() const {
    const QListWidgetItem* item = List1->currentItem();
    return item ? item->text() : QString();
}

QString FontChooser::ChosenName() const {
    return standInFor_.isEmpty() ? SelectedEntry() : standInFor_;
}

void FontChooser::FillList() {
    for (const QString& name : ScreenFonts::Families())
        if (!name.isEmpty()) List1->addItem(name);
}

void FontChooser::SelectFont(const QString& name, bool lastMatch) {
    if (List1->count() == 0) return;
    QStringList entries;
    for (int i = 0; i < List1->count(); ++i) entries << List1->item(i)->text();
    int row = FindFontEntry(entries, name, lastMatch);
    // A blank name that matches no entry takes the else branch and selects row 0 as a plain
    // choice.
    if (row < 0 && !TrimBlanks(name).isEmpty()) {
        // The face drawn in place of name, or row 0 when that face is not listed either (max turns
        // -1 into 0).
        row = std::max(0, FindFontEntry(entries, ScreenFonts::FaceInUse(name), lastMatch));
        selectingStandIn_ = true;
        List1->setCurrentRow(row);
        selectingStandIn_ = false;
        // Set after the selection, so ChosenName answers with the unlisted name, not the row that
        // was selected.
        standInFor_ = name;
    } else {
        row = std::max(0, row);
        standInFor_.clear();
        // setCurrentRow on the row already current emits no currentRowChanged, so the click rule
        // is called directly.
        if (row == List1->currentRow())
            List1_Click();
        else
            List1->setCurrentRow(row);
    }
    List1->scrollToItem(List1->item(row));
}

QPushButton* FontChooser::MakeButton(const char* name, const QString& caption) {
    auto* button = NewNamed<QPushButton>(this, name, caption);
    button->setAutoDefault(false);
    return button;
}

void FontChooser::SampleFont(const QString& name, bool underlineOff) {
    QFont font = Text1->font();
    font.setFamilies({name});
    font.setBold(false);
    font.setItalic(false);
    if (underlineOff) font.setUnderline(false);
    // Always 10 points, whatever size Text1 had before.
    font.setPointSizeF(10);
    Text1->setFont(font);
}

}  // namespace zs
