// The CSoundAV launchers: start CSoundAV on the unified file, or on the orchestra and score
// with a stored list of flags, and close at once.
#pragma once

#include <memory>

#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"
#include "runs/RunWindowRows.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

class FlagListEditor;

// What both launchers share: the program row with Browse, Play and Exit, Esc and Enter, and
// the program path that a Browse choice replaces only while the window is open.
class CSoundAVLauncher : public Form {
    Q_OBJECT
  public:
    QLabel* Label1 = nullptr;  // "DirectCSound:"
    QLineEdit* dir_Csound = nullptr;
    QPushButton* CercaCsound = nullptr;  // "&Browse"
    QPushButton* Compila = nullptr;      // "&Play", pressed by Enter
    QPushButton* Command1 = nullptr;     // "E&xit"
    CommonDialog CommonDialog1;

    void CercaCsound_Click();
    virtual void Compila_Click() = 0;
    void Command1_Click();

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    CSoundAVLauncher();
    // Adds a button to the bottom row, left of Play and Exit.
    void AddButton(QPushButton* button);
    // Puts the setting's program path back.
    void RestoreCompilerPath();

    QString SavedCompilerPath;
    // The labelled rows, the program's first.
    RunWindowRows rows_;

  private:
    QHBoxLayout* buttons_ = nullptr;
    int leftButtons_ = 0;
};

// CSoundAV on the unified file of the unified-file editor.
class FormCSoundAV : public CSoundAVLauncher {
    Q_OBJECT
  public:
    FormCSoundAV();

    QLabel* Label2 = nullptr;  // "CSD File:"
    QLineEdit* Orchestra = nullptr;

    void Compila_Click() override;

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
};

// CSoundAV on the orchestra and score of the project editor, with flags.
class FormCSoundAVORC : public CSoundAVLauncher {
    Q_OBJECT
  public:
    FormCSoundAVORC();
    ~FormCSoundAVORC() override;

    QLabel* Label2 = nullptr;  // "Orchestra:"
    QLineEdit* Orchestra = nullptr;
    QLabel* Label3 = nullptr;  // "Score:"
    QLineEdit* Score = nullptr;
    QLabel* Label5 = nullptr;  // "Flags:"
    QComboBox* Flags = nullptr;
    QPushButton* Command2 = nullptr;  // "&Add Flags"
    QPushButton* Command4 = nullptr;  // "&Remove Flags"
    QPushButton* Command5 = nullptr;  // "&Flags"

    void Compila_Click() override;
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    std::unique_ptr<FlagListEditor> flagList_;
};

}  // namespace zs
