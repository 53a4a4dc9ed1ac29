// The hetro dialog: heterodyne analysis of a sound file into partial tracks.
#pragma once

#include "analysis/AnalysisToolDialog.h"

namespace zs {

class FormHetro : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormHetro();

    QString HetroFlagHelp(int item) { return FlagHelp(item); }
    QString HetroFlagDefault(int field) const { return FlagDefault(field); }

    void CommandRevert_Click() override;

  protected:
    ShellJob UtilityJob(const QString& csoundExe) const override;
};

}  // namespace zs
