// Go-to-line dialog: reads a line number and selects that whole line.
#include "text_tools/FormTrovaRiga.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "text_tools/SearchTarget.h"

namespace zs {

// Find is the default button, so Enter in the box runs the jump.
FormTrovaRiga::FormTrovaRiga() {
    setObjectName(QStringLiteral("FormTrovaRiga"));
    setWindowTitle(QStringLiteral("Find Line number"));
    Label1 = new QLabel(QStringLiteral("Line number:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    buttonTrova = new QPushButton(QStringLiteral("&Find"), this);
    buttonTrova->setObjectName(QStringLiteral("buttonTrova"));
    buttonTrova->setDefault(true);
    buttonEsci = new QPushButton(QStringLiteral("E&xit"), this);
    buttonEsci->setObjectName(QStringLiteral("buttonEsci"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    defaultButton_ = buttonTrova;

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(buttonTrova);
    buttons->addWidget(buttonEsci);
    grid->addLayout(buttons, 0, 2, 2, 1);
    grid->addWidget(Image1, 0, 3, 2, 1);

    connect(buttonTrova, &QPushButton::clicked, this, [this] { buttonTrova_Click(); });
    connect(buttonEsci, &QPushButton::clicked, this, [this] { buttonEsci_Click(); });
}

// The title names the pane held in GoToLineTarget.
void FormTrovaRiga::Form_Load() {
    setWindowTitle(SearchTargetCaption(QStringLiteral("Find Line number"), Module1().GoToLineTarget,
                                       QStringLiteral("Find Line number")));
    Text1->setFocus();
}

// A text that is not a number shows an error and leaves the dialog open with focus in the box. A
// valid number selects that whole line from position 0 to its length, and then the dialog always
// closes, even when no pane is found.
void FormTrovaRiga::buttonTrova_Click() {
    if (!IsNumberText(Text1->text())) {
        MsgBox(QStringLiteral("No valid Line number!"), 48, QStringLiteral("Error"));
        Text1->setFocus();
        return;
    }
    const int line = LineNumberOf(Text1->text());
    if (LeditControl* pane = SearchTargetPane(Module1().GoToLineTarget)) {
        pane->StartLine = line;
        pane->EndLine = line;
        pane->StartPos = 0;
        const int length = pane->GetLineLength(line);
        // The length was a 16-bit value: a longer line gets the caret at its start.
        pane->EndPos = length > 32767 ? 0 : length;
        pane->SetSelection();
        pane->SetFocus();
    }
    // Closing goes through the Exit handler, which focuses the pane again and unloads the dialog.
    buttonEsci_Click();
}

// Focus goes back to the target pane before the unload, so the editor keeps the keyboard after the
// dialog closes.
void FormTrovaRiga::buttonEsci_Click() {
    if (LeditControl* pane = SearchTargetPane(Module1().GoToLineTarget)) pane->SetFocus();
    Unload(UnloadMode::User);
}

}  // namespace zs
