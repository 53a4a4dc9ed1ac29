// The pvanal dialog: phase-vocoder analysis of a sound file, with .pv or .pvx output.
#pragma once

#include "analysis/AnalysisToolDialog.h"

class QComboBox;
class QRadioButton;

namespace zs {

class FormPVAnal : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormPVAnal();

    QComboBox* Combo1 = nullptr;  // window overlap or hopsize
    QRadioButton* OptionPV = nullptr;
    QRadioButton* OptionPVX = nullptr;
    QCheckBox* CheckLatch = nullptr;
    QCheckBox* CheckText = nullptr;
    QCheckBox* CheckGraphic = nullptr;
    QCheckBox* CheckVerbose = nullptr;

    QString PvanalFlagHelp(int item) { return FlagHelp(item); }
    QString PvanalFlagDefault(int field) const { return FlagDefault(field); }
    QString FlagDefault(int field) const override;

    void Combo1_Click();
    void OptionPV_Click();
    void OptionPVX_Click();
    void CheckLatch_Click();
    void CheckText_Click();
    void CommandRevert_Click() override;

  protected:
    void InputChosen(const QString& path) override;
    // The text file is an output too: it must not overwrite the input either.
    QString OverwriteRefusal() const override;
    QStringList OutputFiles() const override;
    ShellJob UtilityJob(const QString& csoundExe) const override;

  private:
    QString OutputLetters() const;
};

}  // namespace zs
