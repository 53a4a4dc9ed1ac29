// Giving the keyboard back to the window a modal box or dialog was shown over.
#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

namespace zs {

// Remembers the active window when made; when it goes and no window is active any more (the
// modal one has closed and nothing else took its place), it activates the remembered window
// again, so its menu keys and shortcuts work at once. Window managers usually do this; the
// program does not rely on one being there.
class ActiveWindowReturn {
  public:
    ActiveWindowReturn();
    ~ActiveWindowReturn();
    ActiveWindowReturn(const ActiveWindowReturn&) = delete;
    ActiveWindowReturn& operator=(const ActiveWindowReturn&) = delete;

  private:
    QPointer<QWidget> previous_;
};

// dialog.exec(), then the keyboard back to the window that had it.
int ExecModal(QDialog& dialog);

}  // namespace zs
