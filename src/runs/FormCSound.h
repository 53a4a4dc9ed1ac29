// The project compile window: runs Csound on the orchestra and score into a wave, shows the
// log with the run summary over the window, offers the jump to the first error line in the
// project window, and plays the result.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

#include "runs/CompilerErrors.h"
#include "runs/ProjectCompileWindow.h"

class QFrame;

namespace zs {

class RichTextBox;

class FormCSound : public ProjectCompileWindow {
    Q_OBJECT
  public:
    FormCSound();

    QFrame* FrameCompiler = nullptr;  // the output panel, hidden at rest
    RichTextBox* TxtOutputs = nullptr;
    QPushButton* btnStop = nullptr;       // "&Stop Compiler"
    QPushButton* btnGoToError = nullptr;  // "Go to Line error -->>"
    QPushButton* btnClose = nullptr;      // "&Close"

    // The outcome of the last error scan (ErrorLineFound, ErrorLineNumber, ErrorLineTarget).
    const CompilerErrorScan& ErrorLine() const { return errorLine_; }
    bool OutputPanelShown() const { return panelShown_; }

    void Compila_Click() override;
    void btnStop_Click();
    void btnClose_Click();
    void btnGoToError_Click();
    void Command1_Click() override;

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void Form_Resize() override;

  private:
    void ShowOutputPanel();
    // Stop and Close: stop a run, put the window back at its rest size and fold the panel.
    void FoldOutputPanel();
    // The controls under the panel are hidden while it covers them: the panel's buttons alone
    // answer their access keys (Alt+C is Close, not the covered Compile), and Tab stays on it.
    void CoverControls(bool covered);
    void ScanCompilerErrors();

    CompilerErrorScan errorLine_;
    QList<QPointer<QWidget>> covered_;  // the controls the panel hid
    bool panelShown_ = false;
    int raisedBy_ = 0;  // pixels the window moved up when the panel was shown
};

}  // namespace zs
