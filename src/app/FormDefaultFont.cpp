// The default-font chooser.
#include "app/FormDefaultFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/Module1.h"
#include "platform/desktop/ScreenFonts.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

// Lets the user pick DefaultFontNameSetting from the list supplied by FontChooser. Each pick is
// written straight into the shared state, and the name box and sample follow it. The value on
// entry is kept in SavedDefaultFontName: OK leaves the current value in place, while Cancel and
// the close box put the saved one back. Restore Default sets the fixed face and refreshes the
// selection, the name box and the sample in the same steps the load uses. A note under the list
// names the face actually drawn when the chosen name is not installed.
FormDefaultFont::FormDefaultFont() : FontChooser(QStringLiteral("FormDefaultFont")) {
    setWindowTitle(QStringLiteral("Default Font"));
    TextFont = new QLineEdit(this);
    TextFont->setObjectName(QStringLiteral("TextFont"));
    TextFont->setReadOnly(true);
    lblInUse = new QLabel(this);
    lblInUse->setObjectName(QStringLiteral("lblInUse"));
    lblInUse->setWordWrap(true);
    Command2 = MakeButton("Command2", QStringLiteral("&OK"));
    Command3 = MakeButton("Command3", QStringLiteral("&Cancel"));
    Command1 = MakeButton("Command1", QStringLiteral("&Restore Default"));

    // The name box sits above the list in column 0. The sample box spans rows 1 and 2 of column 1,
    // and column 1 takes all the spare width.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lblEsempio, 0, 1);
    grid->addWidget(TextFont, 1, 0);
    grid->addWidget(Text1, 1, 1, 2, 1);
    grid->addWidget(List1, 2, 0);
    grid->addWidget(lblInUse, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(Command2, &QPushButton::clicked, this, &FormDefaultFont::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormDefaultFont::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &FormDefaultFont::Command1_Click);
    resize(560, 340);
}

void FormDefaultFont::Form_Load() {
    SharedState& m = Module1();
    // The copy for Cancel comes first: looking the name up selects an entry, which makes
    // that entry the default while the chooser is open.
    SavedDefaultFontName = m.DefaultFontNameSetting;
    // The note is set from the saved value before the list is filled or anything is selected.
    NoteFaceInUse(m.DefaultFontNameSetting);
    FillList();
    SelectFont(m.DefaultFontNameSetting, false);
    TextFont->setText(m.DefaultFontNameSetting);
    SampleFont(m.DefaultFontNameSetting, true);
    CentreOnScreen();
    List1->setFocus();
}

void FormDefaultFont::List1_Click() {
    SharedState& m = Module1();
    // The shared setting changes on every click, not only on OK. SavedDefaultFontName is what lets
    // Cancel undo it.
    m.DefaultFontNameSetting = SelectedEntry();
    TextFont->setText(m.DefaultFontNameSetting);
    SampleFont(m.DefaultFontNameSetting, true);
}

void FormDefaultFont::Command2_Click() {
    // A face not listed stays as it is unless the user picked another.
    Module1().DefaultFontNameSetting = ChosenName();
    Unload(UnloadMode::Program);
}

void FormDefaultFont::Command3_Click() {
    // Cancel writes back the name taken at load, undoing clicks and Restore Default alike.
    Module1().DefaultFontNameSetting = SavedDefaultFontName;
    Unload(UnloadMode::Program);
}

void FormDefaultFont::Command1_Click() {
    SharedState& m = Module1();
    // Restore Default changes the shared setting at once, but Cancel or the close box still puts
    // the saved name back.
    m.DefaultFontNameSetting = QStringLiteral("Courier New");
    NoteFaceInUse(m.DefaultFontNameSetting);
    SelectFont(m.DefaultFontNameSetting, false);
    TextFont->setText(m.DefaultFontNameSetting);
    SampleFont(m.DefaultFontNameSetting, true);
    List1->setFocus();
}

void FormDefaultFont::NoteFaceInUse(const QString& name) {
    lblInUse->clear();
    // An empty name, or one that is installed, leaves the note blank after the clear above.
    if (!name.isEmpty() && !ScreenFonts::IsInstalled(name))
        lblInUse->setText(QStringLiteral("%1 is not installed: the editors show %2.")
                              .arg(name, ScreenFonts::FaceInUse(name)));
}

// OK and Cancel unload by program and have already set the value, so only other closes reach the
// restore below. The cancel flag is never set, so closing is never refused.
void FormDefaultFont::Form_Unload(bool& cancel) {
    (void)cancel;
    // The close box leaves as Cancel does: only OK keeps a face picked here.
    if (!UnloadingByProgram()) Module1().DefaultFontNameSetting = SavedDefaultFontName;
}

}  // namespace zs
