// The sound-file information dialog: a WAV file's format, sizes and duration from its header.
#pragma once

#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"

class QLabel;
class QPushButton;

namespace zs {

class FormSNDInfo : public Form {
    Q_OBJECT
  public:
    FormSNDInfo();

    QLabel* Label1 = nullptr;
    QLabel* LabelInput = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelInfo = nullptr;
    QPushButton* Command1 = nullptr;  // Browse
    QPushButton* CommandExit = nullptr;
    QWidget* Image1 = nullptr;
    CommonDialog CommonDialog1;

    // The report of the file's header in LabelInfo (its lines end in CRLF).
    void ShowWaveInfo(const QString& fileName);
    // The text LabelInfo shows, line ends as composed.
    QString InfoText() const { return infoText_; }

    void Command1_Click();
    void CommandExit_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

  protected:
    void Form_Load() override;

  private:
    void SetInfo(const QString& text);
    QString infoText_;
};

}  // namespace zs
