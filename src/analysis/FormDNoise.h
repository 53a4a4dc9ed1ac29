// The dnoise dialog: noise reduction of a sound file against a noise reference.
#pragma once

#include "analysis/AnalysisToolDialog.h"

class QComboBox;
class QRadioButton;

namespace zs {

class FormDNoise : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormDNoise();

    QLabel* LabelNoise = nullptr;
    QPushButton* Command2 = nullptr;  // Browse for the noise reference
    QComboBox* Combo1 = nullptr;      // filter overlap or window length
    QRadioButton* OptionWav = nullptr;
    QRadioButton* OptionAIFF = nullptr;
    QRadioButton* OptionIRCAM = nullptr;
    QLineEdit* TextSoundfileFlags = nullptr;
    QCheckBox* CheckRewrite = nullptr;
    QCheckBox* CheckHeartbeat = nullptr;
    QLineEdit* TextHeartbeat = nullptr;
    QCheckBox* CheckVerbose = nullptr;

    QString DnoiseFlagHelp(int item) { return FlagHelp(item); }
    QString DnoiseFlagDefault(int field) const { return FlagDefault(field); }
    QString FlagDefault(int field) const override;

    void Command2_Click();
    void Combo1_Click();
    void CheckHeartbeat_Click();
    void CommandRevert_Click() override;

  protected:
    // The file names are not checked: an empty one is passed as it stands.
    bool ChecksFileNames() const override { return false; }
    QStringList InputFiles() const override;
    QString OverwriteRefusal() const override;
    ShellJob UtilityJob(const QString& csoundExe) const override;
    int HelpPanelTop() const override;
};

}  // namespace zs
