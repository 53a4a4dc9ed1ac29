// The start window; its load handler is the program's start-up.
#pragma once

#include <QLabel>
#include <QPoint>
#include <array>

#include "app/PictureButtonForm.h"
#include "platform/desktop/CommonDialog.h"

namespace zs {

class Form1 : public PictureButtonForm {
    Q_OBJECT
  public:
    Form1();

    // The program's command line: its arguments joined with blanks (set by main).
    static void SetCommandLine(const QString& commandLine);
    static QString CommandLine();

    // Shows the start window centred on the screen (when the start-up kept it).
    void ShowCentred();
    // Opens the command-line file in the editor window of its kind.
    void OpenCommandLineFile();
    // Fills OpcodeLetterIndex from OpcodeNames.
    void BuildOpcodeLetterIndex();

    // A new untitled unified file, or a new untitled project, in its editor window.
    void OpenNewCsd() override;
    void OpenNewOrcSco() override;
    void picChiudi_Click() override;
    void picInfo_Click();
    // A recent file (0 to 3) or the open command (4).
    void LabelFiles_Click(int index);

    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    PictureBox* picInfo = nullptr;
    std::array<QLabel*, 5> LabelFiles{};
    std::array<QLabel*, 4> Label{};  // Label1 to Label4
    QLabel* labelBAR = nullptr;
    CommonDialog CommonDialog1;

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    // Every picture button normal and every label transparent.
    void Reset() override;
    // The labels transparent, one picture button in its hover look and the others normal.
    void HoverOnly(PictureBox* button) override;
    bool LooksNormal() const override;
    void ControlMouseMove(QWidget* control, QMouseEvent* event) override;
    void ControlPress(QWidget* control, QMouseEvent* event) override;
    void ControlClick(QWidget* control) override;

  private:
    void ReadSettings();
    void ReadColors();
    void ReadDataFiles();
    void ChooseWhatToOpen();
    void BuildControls();
    void SetHighlighted(QLabel* label, bool on);
    void OpenDocument(const QString& path);

    QPoint dragOffset_;
};

}  // namespace zs
