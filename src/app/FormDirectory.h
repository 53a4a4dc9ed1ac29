// The working-directory chooser: every folder moved to becomes DefaultDirectory at once.
#pragma once

#include "platform/windows/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

class DirListBox;
class DriveListBox;

class FormDirectory : public Form {
    Q_OBJECT
  public:
    FormDirectory();

    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QLabel* Label1 = nullptr;         // "Selected Directory:"
    QLineEdit* Text1 = nullptr;       // shows DefaultDirectory
    QPushButton* Command1 = nullptr;  // OK

    void Dir1_Change();
    void Drive1_Change();
    void Command1_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;
};

}  // namespace zs
