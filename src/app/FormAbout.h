// The about window: the program's version and the opcode table's.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/windows/Form.h"

namespace zs {

class FormAbout : public Form {
    Q_OBJECT
  public:
    FormAbout();

    void Command1_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    QLabel* Label1 = nullptr;  // program name
    QLabel* Label2 = nullptr;  // "Version 2.3.0"
    QLabel* Label3 = nullptr;  // what the program is
    QLabel* lbl_Aggiornamento = nullptr;
    QPushButton* Command1 = nullptr;

  protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
};

// A flat button that shows only its picture (the close buttons of the about and help windows).
QPushButton* NewPictureButton(QWidget* parent, const QString& name, const QPixmap& picture);

}  // namespace zs
