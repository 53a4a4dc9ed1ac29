// The first-run question whether unified files, orchestras and scores open with this program.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <array>

#include "platform/windows/Form.h"

namespace zs {

class FormAssociate : public Form {
    Q_OBJECT
  public:
    FormAssociate();

    // No: asked no more. Yes: the three associations made, then asked no more.
    void Command1_Click();
    void Command2_Click();

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    QLabel* Label1 = nullptr;  // heading
    QLabel* Label2 = nullptr;  // question
    QLabel* Label3 = nullptr;  // note
    std::array<QLabel*, 3> Image{};
    QPushButton* Command1 = nullptr;  // No
    QPushButton* Command2 = nullptr;  // Yes

  protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool busy_ = false;
};

}  // namespace zs
