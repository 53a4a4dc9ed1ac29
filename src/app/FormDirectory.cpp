// The working-directory chooser.
#include "app/FormDirectory.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/windows/FolderLists.h"

namespace zs {

// Shows a drive list and a folder list. Every folder change is written at once to DefaultDirectory
// and echoed in a read-only box. Form_Load starts from DefaultDirectory, or the home folder when
// that is empty, and points the drive list at that folder's drive. Changing the drive moves the
// folder list to it, or sets the drive back when the move fails. OK and Esc both just unload, so
// there is nothing to cancel.
FormDirectory::FormDirectory() {
    setObjectName(QStringLiteral("FormDirectory"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Working Directory"));
    SetKeyPreview(true);
    Drive1 = new DriveListBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // Until the load moves it, the folder list shows the program's current folder.
    Dir1->SetPath(CommonDialog::CurrentFolder());
    Label1 = new QLabel(QStringLiteral("Selected Directory:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // OK does not become the default button when it takes the focus, so Enter is not turned into a
    // press of OK.
    Command1->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addWidget(Command1, 0, Qt::AlignRight);

    connect(Dir1, &DirListBox::Change, this, &FormDirectory::Dir1_Change);
    connect(Drive1, &DriveListBox::Change, this, &FormDirectory::Drive1_Change);
    connect(Command1, &QPushButton::clicked, this, &FormDirectory::Command1_Click);
    resize(420, 400);
}

void FormDirectory::Form_Load() {
    SharedState& m = Module1();
    // An empty setting is replaced with the home folder in the shared state itself, before the
    // user moves anywhere.
    if (m.DefaultDirectory.isEmpty()) m.DefaultDirectory = QDir::homePath();
    Dir1->SetPath(m.DefaultDirectory);
    // The drive list is set from the folder list's resulting path, so it follows the folder rather
    // than the other way round.
    Drive1->SetDriveOf(Dir1->Path());
    Text1->setText(m.DefaultDirectory);
    CentreOnScreen();
    Dir1->setFocus();
}

void FormDirectory::Dir1_Change() {
    SharedState& m = Module1();
    // There is no Cancel: each move in the folder list replaces DefaultDirectory for good.
    m.DefaultDirectory = Dir1->Path();
    Text1->setText(m.DefaultDirectory);
}

void FormDirectory::Drive1_Change() {
    // A volume that cannot be read leaves the folder where it was, and the list says so.
    if (!Dir1->SetPath(Drive1->Drive())) Drive1->SetDriveOf(Dir1->Path());
}

void FormDirectory::Command1_Click() {
    Unload(UnloadMode::Program);
}

void FormDirectory::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        // Esc closes the dialog exactly as OK does, keeping whatever folder was reached.
        keyCode = 0;
        Command1_Click();
    }
}

}  // namespace zs
