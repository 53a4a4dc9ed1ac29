// The editor-font chooser: picks the face the editor windows show (EditorFontName).
#pragma once

#include "app/FontChooser.h"

class QPushButton;

namespace zs {

class FormFont : public FontChooser {
    Q_OBJECT
  public:
    FormFont();

    QLabel* Label3 = nullptr;     // "Current Font:"
    QLabel* lblActual = nullptr;  // the face in use
    QLabel* Label5 = nullptr;     // "Default Font:"
    QLabel* lblDefault = nullptr;
    QPushButton* Command1 = nullptr;  // Apply and Exit
    QPushButton* Command2 = nullptr;  // Cancel
    QPushButton* Command3 = nullptr;  // Restore Default Font

    void List1_Click() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;
};

}  // namespace zs
