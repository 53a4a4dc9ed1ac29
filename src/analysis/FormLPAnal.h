// The lpanal dialog: linear-prediction and pitch-tracking analysis of a sound file.
#pragma once

#include "analysis/AnalysisToolDialog.h"

class QComboBox;

namespace zs {

class FormLPAnal : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormLPAnal();

    QComboBox* Combo1 = nullptr;  // verbosity
    QCheckBox* CheckGraphic = nullptr;
    QCheckBox* CheckPoles = nullptr;

    QString LpanalFlagHelp(int item) { return FlagHelp(item); }
    QString LpanalFlagDefault(int field) const { return FlagDefault(field); }

    void CommandRevert_Click() override;

  protected:
    ShellJob UtilityJob(const QString& csoundExe) const override;
};

}  // namespace zs
