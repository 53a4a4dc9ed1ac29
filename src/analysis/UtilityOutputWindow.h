// A small window of the program's own that runs one analysis utility and shows its messages as
// they come, then its exit status, so a failing analysis is seen. It outlives the dialog that
// started the run: when its owner closes it moves to the owner's own owner, and further.
#pragma once

#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/processes/Shell.h"

class QPlainTextEdit;
class QPushButton;

namespace zs {

class UtilityOutputWindow : public QWidget {
    Q_OBJECT
  public:
    // Starts the job and shows its window above owner, with the keyboard; the window releases
    // itself once the run has ended and the window is closed.
    static UtilityOutputWindow* Start(const ShellJob& job, const QString& title, QWidget* owner);

    QPlainTextEdit* TextOutput = nullptr;
    QPushButton* CommandClose = nullptr;

    bool Running() const { return run_ && !ended_; }
    bool Ended() const { return ended_; }
    // The utility's exit status; -1 when it did not start or did not end normally.
    int ExitStatus() const { return exitStatus_; }

  signals:
    void RunEnded(int exitStatus);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    UtilityOutputWindow(const QString& title, QWidget* owner);
    void Begin(const ShellJob& job);
    void Poll();
    void Append(const QString& text);
    void Finish(const QString& statusLine);
    void FollowOwner(QWidget* owner);

    std::unique_ptr<Shell::Run> run_;
    QTimer poll_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QPointer<QWidget> owner_;
    bool ended_ = false;
    int exitStatus_ = -1;
};

}  // namespace zs
