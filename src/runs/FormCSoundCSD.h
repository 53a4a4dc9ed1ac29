// The console compile window: runs Csound on the saved unified file, shows the progress, the
// run summary and the log, and stops the run on request.
#pragma once

#include <memory>

#include "platform/windows/Form.h"
#include "runs/RunAndWait.h"

class QPushButton;

namespace zs {

class RichTextBox;

class FormCSoundCSD : public Form {
    Q_OBJECT
  public:
    FormCSoundCSD();

    RichTextBox* TxtOutputs = nullptr;
    QPushButton* btnStop = nullptr;   // "&Stop Compiler"
    QPushButton* Command2 = nullptr;  // "&Compile"
    QPushButton* Command1 = nullptr;  // "E&xit"

    // Runs Csound on CsdFilePath and shows the outcome in TxtOutputs.
    void CompileCsdFile();
    const RunState& Run() const { return *run_; }

    void Command2_Click();
    void btnStop_Click();
    void Command1_Click();

  protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

  private:
    std::shared_ptr<RunState> run_ = std::make_shared<RunState>();
};

}  // namespace zs
