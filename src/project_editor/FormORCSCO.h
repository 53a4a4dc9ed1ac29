// The orchestra/score project window: the orchestra in LEDIT1, the score in LEDIT2.
#pragma once

#include <QLabel>

#include "platform/CommonDialog.h"
#include "platform/Form.h"

class QTimer;

namespace zs {

class LeditControl;

class FormORCSCO : public Form {
    Q_OBJECT
  public:
    FormORCSCO();
    ~FormORCSCO() override;

    LeditControl* LEDIT1 = nullptr;  // orchestra
    LeditControl* LEDIT2 = nullptr;  // score
    QLabel* LabelOrchestra = nullptr;
    QLabel* LabelScore = nullptr;
    CommonDialog CommonDialog1;
    QTimer* Timer1 = nullptr;

    // Opens an orchestra or a score with its partner of the same base name.
    void OpenProjectFile(const QString& path);
    void TrovaPosForm();
    void Timer1_Timer();

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    // Saves one text under its path; false when it has no name or the save failed.
    bool SaveText(LeditControl* edit, const QString& path);
};

// The partner of an orchestra or score: the path less its last three characters plus
// newKind ("sco" or "orc"); an existing file of that name, or of that name in another
// letter case in the same folder; empty when there is none.
QString FindPartnerFile(const QString& path, const QString& newKind);

}  // namespace zs
