// Find-and-replace dialog: find, replace the selection, replace from the caret to the end,
// replace all.
#include "text_tools/FormSostituisci.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "text_tools/SearchTarget.h"

namespace zs {

// Find is the default button, so Enter in either box runs a search. The same button is also stored
// in defaultButton_.
FormSostituisci::FormSostituisci() {
    setObjectName(QStringLiteral("FormSostituisci"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    labelTrova = new QLabel(QStringLiteral("Find:"), this);
    labelTrova->setObjectName(QStringLiteral("labelTrova"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(240);
    labelSostituisci = new QLabel(QStringLiteral("Replace with:"), this);
    labelSostituisci->setObjectName(QStringLiteral("labelSostituisci"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Check1 = new QCheckBox(QStringLiteral("Whole word"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command5 = new QPushButton(QStringLiteral("&Find"), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Replace"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Replace from &caret to end"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("Replace &All"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command4 = new QPushButton(QStringLiteral("E&xit"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    defaultButton_ = Command5;

    // The labels and boxes fill columns 0 and 1. The buttons are stacked in column 2 across four
    // rows, with a stretch that keeps them at the top, and the image label takes column 3.
    auto* grid = new QGridLayout(this);
    grid->addWidget(labelTrova, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(labelSostituisci, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Check1, 2, 1);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {Command5, Command2, Command1, Command3, Command4}) buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);
    grid->addWidget(Image1, 0, 3, 4, 1);

    // The lambdas drop the clicked signal's checked argument, since the handlers take none.
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// The title names the pane in ReplaceTarget. A selection that is not empty becomes the trimmed
// search text, and Whole word is switched on again every time the dialog loads.
void FormSostituisci::Form_Load() {
    const QString target = Module1().ReplaceTarget;
    setWindowTitle(SearchTargetCaption(QStringLiteral("Find and Replace"), target,
                                       QStringLiteral("Find and Replace")));
    if (LeditControl* pane = SearchTargetPane(target)) {
        const QString selected = pane->SelText();
        if (!selected.isEmpty()) Text1->setText(TrimBlanks(selected));
    }
    Check1->setChecked(true);
    Text1->setFocus();
}

// An empty search text does nothing. The search covers the whole pane, and focus returns to the
// search box so another search can follow.
void FormSostituisci::Command5_Click() {
    if (Text1->text().isEmpty()) return;
    if (LeditControl* pane = SearchTargetPane(Module1().ReplaceTarget)) {
        pane->SearchDirection = kSearchWhole;
        pane->SearchWholeWords = Check1->isChecked();
        pane->SearchFindString = Text1->text();
        if (pane->Find() == 0) MsgBox(QStringLiteral("No matches found!"), 64);
    }
    Text1->setFocus();
}

// This replaces whatever is selected, with no check that it matches the search text and no search
// for the next match. With nothing selected, or no pane, it does nothing.
void FormSostituisci::Command2_Click() {
    LeditControl* pane = SearchTargetPane(Module1().ReplaceTarget);
    if (pane && pane->SelLength() != 0) pane->SetSelText(Text2->text());
}

void FormSostituisci::Command1_Click() {
    if (Text1->text().isEmpty()) return;
    if (LeditControl* pane = SearchTargetPane(Module1().ReplaceTarget)) {
        pane->SearchWholeWords = Check1->isChecked();
        // Start at the caret, or at the start of the selection so that a selected match counts.
        pane->GetSelection();
        // Collapsing the end onto the start keeps a selected match inside the downward search.
        pane->EndLine = pane->StartLine;
        pane->EndPos = pane->StartPos;
        pane->SetSelection();
        pane->SearchDirection = kSearchDown;
        pane->SearchFindString = Text1->text();
        pane->SearchReplaceString = Text2->text();
        pane->ReplaceToEnd();
        // The beep sounds after every run, whether or not anything was replaced.
        QApplication::beep();
    }
    Text1->setFocus();
}

// ReplaceAll runs only when the whole-pane Find returns 1. Any other result shows the no-match
// message.
void FormSostituisci::Command3_Click() {
    if (Text1->text().isEmpty()) return;
    if (LeditControl* pane = SearchTargetPane(Module1().ReplaceTarget)) {
        pane->SearchWholeWords = Check1->isChecked();
        pane->SearchDirection = kSearchWhole;
        pane->SearchFindString = Text1->text();
        if (pane->Find() == 1) {
            pane->SearchReplaceString = Text2->text();
            pane->ReplaceAll();
        } else {
            MsgBox(QStringLiteral("No matches found!"), 64);
        }
    }
    Text1->setFocus();
}

// Exit unloads with the User mode, and ExitCommand also ends up here.
void FormSostituisci::Command4_Click() {
    Unload(UnloadMode::User);
}

}  // namespace zs
