// Find dialog: hands the search text, direction and whole-word switch to the target pane.
#include "text_tools/formTrova.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "text_tools/SearchTarget.h"

namespace zs {

// Each widget's object name matches its member name, so the widgets can be found by name at run
// time.
formTrova::formTrova() {
    setObjectName(QStringLiteral("formTrova"));
    setWindowTitle(QStringLiteral("Find"));
    labelTrova = new QLabel(QStringLiteral("Text to find:"), this);
    labelTrova->setObjectName(QStringLiteral("labelTrova"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(240);
    Label1 = new QLabel(QStringLiteral("Search direction:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Option1 = new QRadioButton(QStringLiteral("Up"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Down"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3 = new QRadioButton(QStringLiteral("Up/Down"), this);
    Option3->setObjectName(QStringLiteral("Option3"));
    Check1 = new QCheckBox(QStringLiteral("Whole word"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command1 = new QPushButton(QStringLiteral("&Find"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // setDefault gives the button its default look, and defaultButton_ is the button that
    // ToolDialog::Form_KeyDown clicks on Enter.
    Command1->setDefault(true);
    Command4 = new QPushButton(QStringLiteral("E&xit"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    defaultButton_ = Command1;

    // Row 0 holds the search text, row 1 the three direction buttons, row 2 the whole-word box;
    // the buttons take column 4 and the image column 5, each spanning all three rows.
    auto* grid = new QGridLayout(this);
    grid->addWidget(labelTrova, 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 3);
    grid->addWidget(Label1, 1, 0);
    auto* directions = new QHBoxLayout();
    directions->addWidget(Option1);
    directions->addWidget(Option2);
    directions->addWidget(Option3);
    grid->addLayout(directions, 1, 1, 1, 3);
    grid->addWidget(Check1, 2, 1);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(Command1);
    buttons->addWidget(Command4);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 4, 3, 1);
    grid->addWidget(Image1, 0, 5, 3, 1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void formTrova::Form_Load() {
    // Each load starts at Up/Down with Whole word checked, whatever was chosen the last time the
    // dialog was open.
    Option3->setChecked(true);
    Check1->setChecked(true);
    const QString target = Module1().FindTarget;
    setWindowTitle(SearchTargetCaption(QStringLiteral("Find"), target, QStringLiteral("Find")));
    // The search text is seeded from the pane's selection with its blanks trimmed; with no
    // selection, or with the pane's window closed, the field is left as it is.
    if (LeditControl* pane = SearchTargetPane(target)) {
        const QString selected = pane->SelText();
        if (!selected.isEmpty()) Text1->setText(TrimBlanks(selected));
    }
    Text1->setFocus();
}

void formTrova::Command1_Click() {
    // An empty search text does nothing at all, and the focus stays where it was.
    if (Text1->text().isEmpty()) return;
    // The pane is looked up again on every click because its window may have closed since the
    // dialog opened; with no pane nothing is searched, but the focus still goes back to the text.
    if (LeditControl* pane = SearchTargetPane(Module1().FindTarget)) {
        // Down is tested first, then Up, then Up/Down; if no button is checked the pane keeps the
        // direction it had.
        if (Option2->isChecked())
            pane->SearchDirection = kSearchDown;
        else if (Option1->isChecked())
            pane->SearchDirection = kSearchUp;
        else if (Option3->isChecked())
            pane->SearchDirection = kSearchWhole;
        pane->SearchWholeWords = Check1->isChecked();
        pane->SearchFindString = Text1->text();
        // A Find result of 0 means no match, and only then does the message show; a match leaves
        // the selection in the pane.
        if (pane->Find() == 0) MsgBox(QStringLiteral("No matches found!"), 64);
    }
    // The focus goes back to the text so that Enter searches again at once.
    Text1->setFocus();
}

void formTrova::Command4_Click() {
    // The focus goes back to the target pane before the unload, so the keyboard returns to the
    // editor; Esc reaches this too through ExitCommand.
    if (LeditControl* pane = SearchTargetPane(Module1().FindTarget)) pane->SetFocus();
    Unload(UnloadMode::User);
}

}  // namespace zs
