// The default-font chooser of the settings dialog: picks DefaultFontNameSetting.
#pragma once

#include "app/FontChooser.h"

class QLineEdit;
class QPushButton;

namespace zs {

class FormDefaultFont : public FontChooser {
    Q_OBJECT
  public:
    FormDefaultFont();

    QLineEdit* TextFont = nullptr;    // the chosen name
    QLabel* lblInUse = nullptr;       // names the face drawn for a default that is not installed
    QPushButton* Command2 = nullptr;  // OK
    QPushButton* Command3 = nullptr;  // Cancel
    QPushButton* Command1 = nullptr;  // Restore Default
    QString SavedDefaultFontName;     // put back by Cancel

    void List1_Click() override;
    void Command2_Click();
    void Command3_Click();
    void Command1_Click();

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    // Names the face the editors draw for a name that is not installed (nothing otherwise).
    void NoteFaceInUse(const QString& name);
};

}  // namespace zs
