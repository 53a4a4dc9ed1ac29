// The shortcut-help window: the editors' keys and mouse actions as formatted text.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/windows/Form.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

class FormHelp : public Form {
    Q_OBJECT
  public:
    FormHelp();

    void Command1_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    QLabel* Image1 = nullptr;
    RichTextBox* RichTextBox1 = nullptr;
    QPushButton* Command1 = nullptr;

  protected:
    void Form_Load() override;
};

// The shortcut list as rich text (HTML).
QString ShortcutHelpText();

}  // namespace zs
