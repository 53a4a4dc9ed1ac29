// The start window; its load handler is the program's start-up.
#pragma once

#include <QLabel>
#include <array>

#include "platform/CommonDialog.h"
#include "platform/Form.h"

namespace zs {

class Form1 : public Form {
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

    std::array<QLabel*, 5> LabelFiles{};
    CommonDialog CommonDialog1;

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    void ReadSettings();
    void ReadColors();
    void ReadDataFiles();
    void ChooseWhatToOpen();
};

}  // namespace zs
