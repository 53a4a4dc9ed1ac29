// The go-to-line dialog of both editor windows: selects a line of the pane named by
// GoToLineTarget.
#pragma once

#include "text_tools/ToolDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

class FormTrovaRiga : public ToolDialog {
    Q_OBJECT
  public:
    FormTrovaRiga();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* buttonTrova = nullptr;
    QPushButton* buttonEsci = nullptr;
    QLabel* Image1 = nullptr;

    void buttonTrova_Click();
    void buttonEsci_Click();

  protected:
    void Form_Load() override;
    void ExitCommand() override { buttonEsci_Click(); }
};

}  // namespace zs
