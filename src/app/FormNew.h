// The new-document chooser: a unified file or an orchestra and score project.
#pragma once

#include <QLabel>

#include "app/PictureButtonForm.h"

namespace zs {

// Shown modally by the New commands of the editor windows; answers in NewDocumentKind
// ("NEWCSD", "NEWORCSCO", or empty when closed without a choice).
class FormNew : public PictureButtonForm {
    Q_OBJECT
  public:
    FormNew();

    void OpenNewCsd() override;
    void OpenNewOrcSco() override;
    void picChiudi_Click() override;

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    QLabel* picDecoration = nullptr;

  protected:
    void Form_Load() override;
    void ControlMouseMove(QWidget* control, QMouseEvent* event) override;
};

}  // namespace zs
