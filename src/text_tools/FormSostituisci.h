// The find-and-replace dialog of both editor windows: works on the pane named by
// ReplaceTarget.
#pragma once

#include "text_tools/ToolDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

class FormSostituisci : public ToolDialog {
    Q_OBJECT
  public:
    FormSostituisci();

    QLabel* labelTrova = nullptr;
    QLineEdit* Text1 = nullptr;  // search text
    QLabel* labelSostituisci = nullptr;
    QLineEdit* Text2 = nullptr;       // replacement
    QCheckBox* Check1 = nullptr;      // Whole word
    QPushButton* Command5 = nullptr;  // Find
    QPushButton* Command2 = nullptr;  // Replace
    QPushButton* Command1 = nullptr;  // Replace from caret to end
    QPushButton* Command3 = nullptr;  // Replace All
    QPushButton* Command4 = nullptr;  // Exit
    QLabel* Image1 = nullptr;

    void Command5_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();

  protected:
    void Form_Load() override;
    void ExitCommand() override { Command4_Click(); }
};

}  // namespace zs
