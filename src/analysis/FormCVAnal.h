// The cvanal dialog: an impulse response analysed into one Fourier transform frame.
#pragma once

#include "analysis/AnalysisToolDialog.h"

namespace zs {

class FormCVAnal : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormCVAnal();

    QString CvanalFlagHelp(int item) { return FlagHelp(item); }
    QString CvanalFlagDefault(int field) const { return FlagDefault(field); }

    void CommandRevert_Click() override;

  protected:
    ShellJob UtilityJob(const QString& csoundExe) const override;
    // The started command line becomes the window's caption until it is unloaded.
    void AfterStart(const ShellJob& job) override;
    int HelpPanelTop() const override;
};

}  // namespace zs
