// What the two project compile windows share: the program, orchestra, score, wave and flag
// rows, the saved flag list, the realtime box, the wave player, the overwrite prompt, the
// wave editor hand-over and the program path that a Browse choice replaces only while the
// window is open.
#pragma once

#include <memory>

#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"
#include "runs/RunAndWait.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

struct SharedState;
class FlagListEditor;
class WavePlayerPanel;

class ProjectCompileWindow : public Form {
    Q_OBJECT
  public:
    ~ProjectCompileWindow() override;

    QLabel* Label1 = nullptr;  // "CSound:" or "Winsound:"
    QLineEdit* dir_Csound = nullptr;
    QPushButton* CercaCsound = nullptr;  // "&Browse"
    QLabel* Label2 = nullptr;            // "Orchestra:"
    QLineEdit* Orchestra = nullptr;
    QLabel* Label3 = nullptr;  // "Score:"
    QLineEdit* Score = nullptr;
    QLabel* Label4 = nullptr;  // "Wave:"
    QLineEdit* Wave = nullptr;
    QCheckBox* CheckRealTime = nullptr;  // "Realtime"
    QLabel* Label5 = nullptr;            // "Flags:"
    QComboBox* Flags = nullptr;
    QPushButton* CommandFlags = nullptr;    // "&Flags"
    QPushButton* Command2 = nullptr;        // "&Add Flags"
    QPushButton* Command3 = nullptr;        // "&Remove Flags"
    WavePlayerPanel* Frame1 = nullptr;      // "Wave Player"
    QPushButton* Compila = nullptr;         // "&Compile"
    QPushButton* EditorFileWave = nullptr;  // "&Wave Editor"
    QPushButton* Command1 = nullptr;        // "E&xit"
    CommonDialog CommonDialog1;

    // The window at rest, in twips.
    static constexpr int kRestWidthTw = 9600;
    static constexpr int kRestHeightTw = 3960;

    const RunState& Run() const { return *run_; }
    QString SavedCompilerPath;
    QString WaveBeforeRealtime;

    // The wave file as every step uses it (see ProjectWavePath).
    QString WavePath() const;
    // Opens the wave in the player when it is a file that exists and is not empty.
    void LoadWaveIntoPlayer();

    void CercaCsound_Click();
    void CheckRealTime_Click();
    void Command2_Click();
    void Command3_Click();
    void CommandFlags_Click();
    virtual void Compila_Click() = 0;
    void EditorFileWave_Click();
    virtual void Command1_Click() = 0;

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    // The program a window runs: its row label, the Browse dialog's title and filter, and
    // the setting that holds its path.
    struct Program {
        QString label;
        QString browseTitle;
        QString browseFilter;
        QString SharedState::*setting;
    };
    explicit ProjectCompileWindow(Program program);

    // The setting this window runs: CsoundExePath or WinsoundExePath.
    QString& CompilerPath();

    // Load steps shared by both windows.
    void Form_Load() override;
    // True, after the message, when the flag text holds the flag (exact case, anywhere): the
    // window writes that option itself.
    static bool RefuseFlag(const QString& flags, const QString& flag);
    // A run may start: false when the wave box is empty or the user keeps an existing wave.
    // The player's device is closed either way before a run; an existing wave is deleted.
    bool PrepareWave();
    // Close steps.
    void SaveFlagList();
    void ClosePlayer();
    void RestoreCompilerPath();

    std::shared_ptr<RunState> run_ = std::make_shared<RunState>();

  private:
    Program program_;
    std::unique_ptr<FlagListEditor> flagList_;
};

}  // namespace zs
