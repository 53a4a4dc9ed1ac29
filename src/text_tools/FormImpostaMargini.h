// The print-margins dialog: edits the four print margins in millimetres (0 to 100).
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "platform/windows/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zs {

// The outcome of checking the four margin texts (order left, right, top, bottom): the error
// messages in the order they are shown, and the whole millimetres to store when none failed.
struct MarginCheck {
    std::vector<QString> messages;
    bool ok = false;
    std::array<int, 4> values{};  // left, right, top, bottom
};
// First every box must read as a number, then every value (its leading number) must lie in
// 0..100; each failure gives its box's message. Values round half to even.
MarginCheck CheckMargins(const QString& left, const QString& right, const QString& top,
                         const QString& bottom);

class FormImpostaMargini : public Form {
    Q_OBJECT
  public:
    FormImpostaMargini();

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtSuperiore = nullptr;
    QLineEdit* txtSinistro = nullptr;
    QLineEdit* txtDestro = nullptr;
    QLineEdit* txtInferiore = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // Cancel
    QPushButton* Command3 = nullptr;  // Default
    QLabel* Image1 = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;

  private:
    void ShowMargins();
    std::array<int, 4> SavedMargins{};  // left, right, top, bottom at load
};

}  // namespace zs
