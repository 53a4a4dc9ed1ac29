// The rows, flag list, realtime box, player and shared commands of the project compile
// windows.
#include "runs/ProjectCompileWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"
#include "platform/windows/NamedControl.h"
#include "platform/windows/Twips.h"
#include "runs/FlagLists.h"
#include "runs/MySlider.h"
#include "runs/RunJobs.h"
#include "runs/RunWindowRows.h"
#include "runs/WavePlayerPanel.h"

namespace zs {

// program_ carries the row label, the Browse title and filter, and a pointer to the SharedState
// member that holds this window's program path.
ProjectCompileWindow::ProjectCompileWindow(Program program) : program_(std::move(program)) {
    // Key preview lets Form_KeyDown catch Escape before the focused control does.
    SetKeyPreview(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The rows are stacked in order: program, orchestra, score, wave with the realtime box, then
    // the flags.
    RunWindowRows rows;
    rows.Grid()->setVerticalSpacing(2);
    layout->addLayout(rows.Grid());
    rows.AddProgram(this, program_.label, Label1, dir_Csound, CercaCsound);
    rows.AddDocument(this, "Label2", QStringLiteral("Orchestra:"), "Orchestra", Label2, Orchestra);
    rows.AddDocument(this, "Label3", QStringLiteral("Score:"), "Score", Label3, Score);
    Label4 = NewNamed<QLabel>(this, "Label4", QStringLiteral("Wave:"));
    Wave = NewNamed<QLineEdit>(this, "Wave");
    CheckRealTime = NewNamed<QCheckBox>(this, "CheckRealTime", QStringLiteral("Realtime"));
    rows.Add(Label4, Wave, CheckRealTime);
    rows.AddFlags(this, "CommandFlags", "Command3", Label5, Flags, CommandFlags, Command2,
                  Command3);
    auto* listButtons = new QHBoxLayout();
    listButtons->addWidget(Command2);
    listButtons->addWidget(Command3);
    listButtons->addStretch(1);
    rows.AddUnderFields(listButtons);
    Frame1 = new WavePlayerPanel(this);
    Compila = NewNamed<QPushButton>(this, "Compila", QStringLiteral("&Compile"));
    EditorFileWave = NewNamed<QPushButton>(this, "EditorFileWave", QStringLiteral("&Wave Editor"));
    Command1 = NewNamed<QPushButton>(this, "Command1", QStringLiteral("E&xit"));
    // flagList_ edits the items of the Flags combo; SaveFlagList writes them back.
    flagList_ = std::make_unique<FlagListEditor>(Flags, FlagListEditor::CompileWindowStyle());
    // The program, orchestra and score rows are shown, not edited.
    for (QLineEdit* shown : {dir_Csound, Orchestra, Score}) shown->setReadOnly(true);

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(Frame1, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(Compila);
    right->addWidget(EditorFileWave);
    right->addWidget(Command1);
    right->addStretch(1);
    bottom->addLayout(right);
    layout->addLayout(bottom, 1);

    Frame1->SetOwnerButtons(
        {Compila, CercaCsound, EditorFileWave, Command2, Command3, CommandFlags});
    connect(CercaCsound, &QPushButton::clicked, this, &ProjectCompileWindow::CercaCsound_Click);
    connect(CheckRealTime, &QCheckBox::toggled, this, &ProjectCompileWindow::CheckRealTime_Click);
    connect(Command2, &QPushButton::clicked, this, &ProjectCompileWindow::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ProjectCompileWindow::Command3_Click);
    connect(CommandFlags, &QPushButton::clicked, this, &ProjectCompileWindow::CommandFlags_Click);
    // Compila_Click and Command1_Click are virtual, so through these lambdas the derived window's
    // overrides run.
    connect(Compila, &QPushButton::clicked, this, [this] { Compila_Click(); });
    connect(EditorFileWave, &QPushButton::clicked, this,
            &ProjectCompileWindow::EditorFileWave_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

ProjectCompileWindow::~ProjectCompileWindow() = default;

void ProjectCompileWindow::Form_Load() {
    SharedState& m = Module1();
    // Max 1 before value 0 puts the knob at the left edge; with a max of 0 SetValue would leave it
    // where it stands.
    Frame1->MySlider1()->SetMax(1);
    Frame1->MySlider1()->SetValue(0);
    // The path is saved before anything can change it; RestoreCompilerPath writes it back on
    // unload, so a Browse choice lasts only while the window is open.
    SavedCompilerPath = CompilerPath();
    Orchestra->setText(m.OrcFilePath);
    Score->setText(m.ScoFilePath);
    // The last four characters of the orchestra path are replaced, so "song.orc" gives "song.wav";
    // an empty orchestra gives an empty wave.
    Wave->setText(m.OrcFilePath.isEmpty()
                      ? QString()
                      : m.OrcFilePath.left(m.OrcFilePath.size() - 4) + QStringLiteral(".wav"));
    dir_Csound->setText(CompilerPath());
    flagList_->SetItems(ReadCSFlags(paths::UserDataFile(kCSFlagsFile)));
    if (!Wave->text().isEmpty()) {
        WaveDevice& device = Frame1->MMControl1();
        device.Notify = false;
        device.Wait = true;
        device.Shareable = false;
        device.DeviceType = QStringLiteral("WaveAudio");
        device.TimeFormat = 0;
        LoadWaveIntoPlayer();
        // After loading, the knob is set back to the start of the wave.
        Frame1->MySlider1()->SetValue(0);
    }
    // The layout keeps the window no smaller than its controls need.
    resize(TwipsToPx(kRestWidthTw), TwipsToPx(kRestHeightTw));
    // The flags are what one types here.
    Flags->setFocus();
}

QString ProjectCompileWindow::WavePath() const {
    return ProjectWavePath(Wave->text(), Orchestra->text());
}

void ProjectCompileWindow::LoadWaveIntoPlayer() {
    const QString wave = WavePath();
    // The sound card is no file to play.
    if (IsRealtimeOutputName(wave)) return;
    Frame1->LoadWaveIntoPlayer(wave);
}

void ProjectCompileWindow::CercaCsound_Click() {
    const QString program =
        BrowseForProgram(CommonDialog1, this, program_.browseTitle, program_.browseFilter);
    if (program.isEmpty()) return;
    // CompilerPath is a reference into the shared state, so the chosen program is written straight
    // into the setting that the run jobs read.
    CompilerPath() = program;
    dir_Csound->setText(program);
}

QString& ProjectCompileWindow::CompilerPath() {
    // The pointer to member picks the field. With &SharedState::WinsoundExePath, for example, this
    // returns Module1().WinsoundExePath.
    return Module1().*program_.setting;
}

void ProjectCompileWindow::CheckRealTime_Click() {
    // This runs on toggled, so it fires for any change of the box, including one made from code.
    // Unchecking restores the name typed before and reloads it into the player.
    if (CheckRealTime->isChecked()) {
        WaveBeforeRealtime = TrimBlanks(Wave->text());
        Wave->setText(QStringLiteral("devaudio"));
    } else {
        Wave->setText(WaveBeforeRealtime);
        LoadWaveIntoPlayer();
    }
}

void ProjectCompileWindow::Command2_Click() {
    flagList_->Add();
}

void ProjectCompileWindow::Command3_Click() {
    flagList_->Remove();
}

void ProjectCompileWindow::CommandFlags_Click() {
    flagList_->Help(CommonDialog1, this, Module1().CsoundHelpFile);
}

bool ProjectCompileWindow::RefuseFlag(const QString& flags, const QString& flag) {
    // This is a plain substring test, so any flags text containing the flag anywhere is refused;
    // "-W -oout.wav" is refused for "-o".
    if (!flags.contains(flag)) return false;
    MsgBox(QStringLiteral("Don't use '") + flag + QStringLiteral("' flag in Zolvane!"), 48,
           QStringLiteral("Error"));
    return true;
}

bool ProjectCompileWindow::PrepareWave() {
    const QString wave = WavePath();
    // An empty wave path stops the compile before anything is closed or deleted.
    if (wave.isEmpty()) return false;
    // Only an existing file name asks before the overwrite. A realtime name, or a file that is not
    // there yet, only closes the player.
    if (!IsRealtimeOutputName(wave) && QFileInfo::exists(wave)) {
        if (MsgBox(QStringLiteral("File Wave already exists!\r\n\r\nDo you want to overwrite it?"),
                   49, QStringLiteral("CSound Compiler")) != vbOK)
            return false;
        // The player is closed before the remove so the wave is no longer loaded in it.
        Frame1->MMControl1().Command(QStringLiteral("Close"));
        // A wave that cannot be deleted stays; the program then reports what it cannot write.
        QFile::remove(wave);
        return true;
    }
    Frame1->MMControl1().Command(QStringLiteral("Close"));
    return true;
}

void ProjectCompileWindow::EditorFileWave_Click() {
    // The window closes only when the wave editor was opened; otherwise it stays.
    if (OpenInWaveEditor(WavePath(), QStringLiteral("No wave file generated!")))
        Unload(UnloadMode::User);
}

void ProjectCompileWindow::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        // Escape goes through the virtual Exit handler, so a derived window's own Exit steps run
        // as well.
        Command1_Click();
    }
}

void ProjectCompileWindow::SaveFlagList() {
    // The flag list goes back to the same user data file that Form_Load reads it from.
    WriteCSFlags(paths::UserDataFile(kCSFlagsFile), flagList_->Items());
}

void ProjectCompileWindow::ClosePlayer() {
    Frame1->MMControl1().Command(QStringLiteral("Close"));
}

void ProjectCompileWindow::RestoreCompilerPath() {
    // This undoes any Browse choice made while the window was open.
    CompilerPath() = SavedCompilerPath;
}

}  // namespace zs
