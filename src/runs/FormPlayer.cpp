// The wave player dialog and its commands.
#include "runs/FormPlayer.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "runs/MySlider.h"
#include "runs/WavePlayerPanel.h"

namespace zs {

FormPlayer::FormPlayer() {
    setObjectName(QStringLiteral("FormPlayer"));
    setWindowTitle(QStringLiteral("Wave Player"));
    // Key preview is on so that Form_KeyDown below gets keys first; that is where Escape closes
    // the player.
    SetKeyPreview(true);

    wave_ = new QLabel(this);
    wave_->setObjectName(QStringLiteral("Wave"));
    // Plain text keeps a chosen path from being read as rich text or markup.
    wave_->setTextFormat(Qt::PlainText);
    panel_ = new WavePlayerPanel(this);
    command2_ = new QPushButton(QStringLiteral("&Open Wave"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    editorFileWave_ = new QPushButton(QStringLiteral("&Wave Editor"), this);
    editorFileWave_->setObjectName(QStringLiteral("EditorFileWave"));
    command1_ = new QPushButton(QStringLiteral("E&xit"), this);
    command1_->setObjectName(QStringLiteral("Command1"));

    // The file name spans the top row, the player panel fills column 0 over three rows with the
    // three buttons stacked in column 1 beside it, and only column 0 grows with the window.
    auto* grid = new QGridLayout(this);
    grid->addWidget(wave_, 0, 0, 1, 2);
    grid->addWidget(panel_, 1, 0, 3, 1);
    grid->addWidget(command2_, 1, 1);
    grid->addWidget(editorFileWave_, 2, 1);
    grid->addWidget(command1_, 3, 1);
    grid->setColumnStretch(0, 1);

    panel_->SetOwnerButtons({editorFileWave_, command2_});
    connect(command2_, &QPushButton::clicked, this, &FormPlayer::Command2_Click);
    connect(editorFileWave_, &QPushButton::clicked, this, &FormPlayer::EditorFileWave_Click);
    connect(command1_, &QPushButton::clicked, this, &FormPlayer::Command1_Click);
}

void FormPlayer::Form_Load() {
    wave_->setText(QString());
    // Max goes to 1 before the value: with a max of 0 SetValue would leave the knob where it
    // stands, while 0 of 1 puts its left edge at 0 * travel / 1 = 0.
    panel_->MySlider1()->SetMax(1);
    panel_->MySlider1()->SetValue(0);
    // What one does first here is choose a file; a caret in the time box would blink for ever.
    command2_->setFocus();
}

void FormPlayer::Command2_Click() {
    CommonDialog1.InitDir = CommonDialog::CurrentFolder();
    CommonDialog1.DialogTitle = QStringLiteral("Open Wave File (*.WAV)");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 4;
    // The name is cleared first so that a cancelled dialog leaves it empty and is not taken for
    // the previous choice.
    CommonDialog1.FileName = QString();
    CommonDialog1.Filter = QStringLiteral("Wave files |*.wav");
    CommonDialog1.ShowOpen(this);
    if (CommonDialog1.FileName.isEmpty()) return;
    wave_->setText(CommonDialog1.FileName);
    // The loaded wave is closed and the slider and time are set back to the start before the new
    // file is loaded.
    panel_->MMControl1().Command(QStringLiteral("Close"));
    panel_->MySlider1()->SetMax(1);
    panel_->MySlider1()->SetValue(0);
    panel_->TextTime()->setText(QStringLiteral("00:00"));
    LoadWaveIntoPlayer();
}

void FormPlayer::LoadWaveIntoPlayer() {
    panel_->LoadWaveIntoPlayer(wave_->text());
}

void FormPlayer::EditorFileWave_Click() {
    // The player closes only when OpenInWaveEditor reports success; otherwise it stays open on the
    // same file.
    if (OpenInWaveEditor(wave_->text(), QStringLiteral("No wave file!"))) Unload();
}

void FormPlayer::Command1_Click() {
    Unload();
}

void FormPlayer::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        // Setting the code to 0 marks the key as handled.
        keyCode = 0;
        Unload();
    }
}

void FormPlayer::Form_Unload(bool& cancel) {
    (void)cancel;
    // Every way out (Exit, Escape, Wave Editor) passes through here, so the wave device is closed
    // in each case.
    panel_->MMControl1().Command(QStringLiteral("Close"));
}

void ShowPlayerFor(QWidget* owner) {
    // Show waits while the modal window is open; afterwards Peek finds any instance still held,
    // and it is unloaded so the next call starts from a new one.
    FormInstance<FormPlayer>::Get().Show(true, owner);
    if (FormPlayer* player = FormInstance<FormPlayer>::Peek()) player->Unload();
}

}  // namespace zs
