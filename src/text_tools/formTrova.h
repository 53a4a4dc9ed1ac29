// The find dialog of both editor windows: searches the pane named by FindTarget.
#pragma once

#include "text_tools/ToolDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zs {

class formTrova : public ToolDialog {
    Q_OBJECT
  public:
    formTrova();

    QLabel* labelTrova = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* Option1 = nullptr;  // Up
    QRadioButton* Option2 = nullptr;  // Down
    QRadioButton* Option3 = nullptr;  // Up/Down
    QCheckBox* Check1 = nullptr;      // Whole word
    QPushButton* Command1 = nullptr;  // Find
    QPushButton* Command4 = nullptr;  // Exit
    QLabel* Image1 = nullptr;

    void Command1_Click();
    void Command4_Click();

  protected:
    void Form_Load() override;
    void ExitCommand() override { Command4_Click(); }
};

}  // namespace zs
