// The analysis launcher: one button per analysis tool, a help paragraph per tool, and Exit.
#pragma once

#include <vector>

#include "platform/windows/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace zs {

class FormAnalisi : public Form {
    Q_OBJECT
  public:
    FormAnalisi();

    QPushButton* CommandHETRO = nullptr;
    QPushButton* CommandLPANAL = nullptr;
    QPushButton* CommandPVANAL = nullptr;
    QPushButton* CommandPVLOOK = nullptr;
    QPushButton* CommandCVANAL = nullptr;
    QPushButton* CommandDNOISE = nullptr;
    QPushButton* CommandSNDINFO = nullptr;
    QPushButton* Command12 = nullptr;  // Exit
    std::vector<QToolButton*> ImageHelp;
    QGroupBox* Frame1 = nullptr;  // the help panel
    QLabel* LabelHelp = nullptr;
    QPushButton* Command1 = nullptr;  // Close of the help panel

    void ImageHelp_Click(int item);
    void Command1_Click();
    void CommandHETRO_Click();
    void CommandLPANAL_Click();
    void CommandPVANAL_Click();
    void CommandCVANAL_Click();
    void CommandSNDINFO_Click();
    void Command12_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;
};

}  // namespace zs
