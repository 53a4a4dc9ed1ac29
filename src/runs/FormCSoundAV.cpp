// The CSoundAV launchers of the unified-file editor and of the project editor.
#include "runs/FormCSoundAV.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/windows/NamedControl.h"
#include "runs/FlagLists.h"
#include "runs/RunChecks.h"
#include "runs/RunJobs.h"
#include "runs/RunWindowRows.h"

namespace zs {

// ---- CSoundAVLauncher --------------------------------------------------------------------

CSoundAVLauncher::CSoundAVLauncher() {
    // Key preview sends Esc and Enter to Form_KeyDown before the focused control gets them.
    SetKeyPreview(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows_.Grid());
    layout->addStretch(1);
    rows_.AddProgram(this, QStringLiteral("DirectCSound:"), Label1, dir_Csound, CercaCsound);
    Compila = NewNamed<QPushButton>(this, "Compila", QStringLiteral("&Play"));
    Command1 = NewNamed<QPushButton>(this, "Command1", QStringLiteral("E&xit"));
    buttons_ = new QHBoxLayout();
    buttons_->addStretch(1);
    buttons_->addWidget(Compila);
    buttons_->addWidget(Command1);
    layout->addLayout(buttons_);
    // A height of 10 lets the layout's minimum size decide the real height.
    resize(560, 10);

    connect(CercaCsound, &QPushButton::clicked, this, &CSoundAVLauncher::CercaCsound_Click);
    connect(Compila, &QPushButton::clicked, this, [this] { Compila_Click(); });
    connect(Command1, &QPushButton::clicked, this, &CSoundAVLauncher::Command1_Click);
}

void CSoundAVLauncher::AddButton(QPushButton* button) {
    // Index 0 starts out as the stretch. Each added button goes before it, after the ones added
    // earlier, so added buttons line up on the left in order, while Play and Exit stay on the
    // right.
    buttons_->insertWidget(leftButtons_++, button);
}

void CSoundAVLauncher::RestoreCompilerPath() {
    // The path stored on load is put back, so a program chosen with Browse counts only while the
    // window is open.
    Module1().CSoundAVExePath = SavedCompilerPath;
}

void CSoundAVLauncher::CercaCsound_Click() {
    const QString program =
        BrowseForProgram(CommonDialog1, this, QStringLiteral("DirectCSound/CSoundAV Directory"),
                         QStringLiteral("DirectCSound.exe |*.exe"));
    // A cancelled dialog leaves both the setting and the field unchanged.
    if (program.isEmpty()) return;
    Module1().CSoundAVExePath = program;
    dir_Csound->setText(program);
}

void CSoundAVLauncher::Command1_Click() {
    Unload(UnloadMode::User);
}

void CSoundAVLauncher::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    if (keyCode == Qt::Key_Escape) {
        // Setting keyCode to 0 marks the key as handled, so the focused control does not get it as
        // well.
        keyCode = 0;
        Unload(UnloadMode::User);
        return;
    }
    // Play is the window's default button: Enter presses it, or the button that has the focus.
    if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) &&
        !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        keyCode = 0;
        if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            button && button->window() == this) {
            button->click();
        } else {
            Compila->click();
        }
    }
}

// ---- FormCSoundAV ------------------------------------------------------------------------

FormCSoundAV::FormCSoundAV() {
    setObjectName(QStringLiteral("FormCSoundAV"));
    setWindowTitle(QStringLiteral("CSoundAV"));
    rows_.AddDocument(this, "Label2", QStringLiteral("CSD File:"), "Orchestra", Label2, Orchestra);
}

void FormCSoundAV::Form_Load() {
    const SharedState& m = Module1();
    // Saved so that RestoreCompilerPath can undo a Browse when the window closes.
    SavedCompilerPath = m.CSoundAVExePath;
    dir_Csound->setText(m.CSoundAVExePath);
    Orchestra->setText(m.CsdFilePath);
}

void FormCSoundAV::Compila_Click() {
    const SharedState& m = Module1();
    // Not waited for; a start that fails is reported.
    StartReportingFailure(LauncherCsdJob(m.CSoundAVExePath, m.CsdFilePath));
    // The window closes right after the start, whether it succeeded or not.
    Unload(UnloadMode::Program);
}

void FormCSoundAV::Form_Unload(bool& cancel) {
    (void)cancel;
    RestoreCompilerPath();
}

// ---- FormCSoundAVORC ---------------------------------------------------------------------

FormCSoundAVORC::FormCSoundAVORC() {
    setObjectName(QStringLiteral("FormCSoundAVORC"));
    setWindowTitle(QStringLiteral("CSoundAV (Orc. & Sco.)"));
    rows_.AddDocument(this, "Label2", QStringLiteral("Orchestra:"), "Orchestra", Label2, Orchestra);
    rows_.AddDocument(this, "Label3", QStringLiteral("Score:"), "Score", Label3, Score);
    rows_.AddFlags(this, "Command5", "Command4", Label5, Flags, Command5, Command2, Command4);
    // Here the list's buttons sit in the bottom row, and Tab reaches them before the help.
    setTabOrder(Command4, Command5);
    // The CSoundAV style sets the duplicate message's title to "Error" and points help at the
    // directCsound flags page.
    flagList_ = std::make_unique<FlagListEditor>(Flags, FlagListEditor::CSoundAVStyle());
    // Add and Remove sit to the left of Play in the bottom row, with Add first.
    AddButton(Command2);
    AddButton(Command4);

    connect(Command2, &QPushButton::clicked, this, &FormCSoundAVORC::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &FormCSoundAVORC::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormCSoundAVORC::Command5_Click);
}

FormCSoundAVORC::~FormCSoundAVORC() = default;

void FormCSoundAVORC::Form_Load() {
    const SharedState& m = Module1();
    dir_Csound->setText(m.CSoundAVExePath);
    Orchestra->setText(m.OrcFilePath);
    Score->setText(m.ScoFilePath);
    SavedCompilerPath = m.CSoundAVExePath;
    // Loads the saved list, selecting its first flag, or leaves the box empty when there is no
    // file.
    flagList_->SetItems(ReadDSFlags(paths::UserDataFile(kDSFlagsFile)));
}

void FormCSoundAVORC::Compila_Click() {
    // The flags are taken from the box text, even a text that was never added to the list.
    StartReportingFailure(CSoundAVOrcScoJob(Module1().CSoundAVExePath, Flags->currentText(),
                                            Orchestra->text(), Score->text()));
    Unload(UnloadMode::Program);
}

void FormCSoundAVORC::Command2_Click() {
    flagList_->Add();
}
void FormCSoundAVORC::Command4_Click() {
    flagList_->Remove();
}
void FormCSoundAVORC::Command5_Click() {
    flagList_->Help(CommonDialog1, this, Module1().CsoundHelpFile);
}

void FormCSoundAVORC::Form_Unload(bool& cancel) {
    (void)cancel;
    RestoreCompilerPath();
    // Written on every close, also after Exit or Esc; an empty list removes the file. A list
    // that cannot be written leaves the old file as it was and is reported.
    const QString path = paths::UserDataFile(kDSFlagsFile);
    if (!WriteDSFlags(path, flagList_->Items())) MsgBox(CannotSaveMessage(path), 48);
}

}  // namespace zs
