// The wave player dialog: choose any WAV file, play it in the player panel, or hand it to
// the wave editor.
#pragma once

#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"

class QLabel;
class QPushButton;

namespace zs {

class WavePlayerPanel;

class FormPlayer : public Form {
    Q_OBJECT
  public:
    FormPlayer();

    WavePlayerPanel* Frame1() const { return panel_; }
    QLabel* Wave() const { return wave_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* EditorFileWave() const { return editorFileWave_; }

    CommonDialog CommonDialog1;

    // Open Wave, Wave Editor and Exit.
    void Command2_Click();
    void EditorFileWave_Click();
    void Command1_Click();
    void LoadWaveIntoPlayer();

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    WavePlayerPanel* panel_ = nullptr;
    QLabel* wave_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* editorFileWave_ = nullptr;
};

// Shows the player modally, owned by the editor window, and releases it when it closes.
void ShowPlayerFor(QWidget* owner);

}  // namespace zs
