// The Winsound compile window: renders the orchestra and score with Winsound in a window of
// its own and plays the result; no log, no summary, no error search.
#pragma once

#include "runs/ProjectCompileWindow.h"

namespace zs {

class FormWinsound : public ProjectCompileWindow {
    Q_OBJECT
  public:
    FormWinsound();

    void Compila_Click() override;
    void Command1_Click() override;

  protected:
    void Form_Unload(bool& cancel) override;
};

}  // namespace zs
