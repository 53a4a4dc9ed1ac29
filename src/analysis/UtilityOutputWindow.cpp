// The output window of an analysis run.
#include "analysis/UtilityOutputWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "runs/RunChecks.h"

namespace zs {

UtilityOutputWindow* UtilityOutputWindow::Start(const ShellJob& job, const QString& title,
                                                QWidget* owner) {
    auto* window = new UtilityOutputWindow(title, owner);
    window->show();
    // It takes the keyboard from the dialog behind it, so Esc closes it and not the dialog.
    window->raise();
    window->activateWindow();
    window->Begin(job);
    return window;
}

UtilityOutputWindow::UtilityOutputWindow(const QString& title, QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Window) {
    setObjectName(QStringLiteral("UtilityOutputWindow"));
    setWindowTitle(title);
    TextOutput = new QPlainTextEdit(this);
    TextOutput->setObjectName(QStringLiteral("TextOutput"));
    TextOutput->setReadOnly(true);
    TextOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CommandClose = new QPushButton(QStringLiteral("&Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextOutput, 1);
    layout->addLayout(buttons);
    resize(640, 360);
    if (QWidget* above = parentWidget()) move(above->geometry().topLeft() + QPoint(40, 40));
    connect(CommandClose, &QPushButton::clicked, this, &QWidget::close);
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &UtilityOutputWindow::Poll);
    FollowOwner(parentWidget());
    // The program's end ends the run, as closing a compile window ends its compile: left
    // alone it would go on writing without anyone to see it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (run_ && !ended_) run_->Terminate();
    });
}

void UtilityOutputWindow::Begin(const ShellJob& job) {
    Append(job.commandLine + QStringLiteral("\n\n"));
    Shell::StartError error = Shell::StartError::None;
    run_ = Shell::StartRun(job, &error);
    if (!run_) {
        Finish(FailedStartMessage(error, job.program));
        return;
    }
    poll_.start();
}

void UtilityOutputWindow::Poll() {
    if (!run_ || ended_) return;
    const bool finished = run_->Finished();
    // What the program wrote before it ended is still waiting to be read.
    Append(decoder_.decode(run_->ReadOutput()));
    if (!finished) return;
    exitStatus_ = run_->ExitCode();
    Finish(exitStatus_ >= 0 ? QStringLiteral("Exit status: %1").arg(exitStatus_)
                            : QStringLiteral("The program ended abnormally."));
}

void UtilityOutputWindow::Append(const QString& text) {
    if (text.isEmpty()) return;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    TextOutput->moveCursor(QTextCursor::End);
    TextOutput->insertPlainText(plain);
    TextOutput->ensureCursorVisible();
}

void UtilityOutputWindow::Finish(const QString& statusLine) {
    ended_ = true;
    poll_.stop();
    const QString shown = TextOutput->toPlainText();
    Append((shown.endsWith(QLatin1Char('\n')) ? QStringLiteral("\n") : QStringLiteral("\n\n")) +
           statusLine + QLatin1Char('\n'));
    emit RunEnded(exitStatus_);
    if (!isVisible()) deleteLater();
}

void UtilityOutputWindow::closeEvent(QCloseEvent* event) {
    // A run goes on to its end without its window; the window is released after it.
    event->accept();
    hide();
    if (ended_) deleteLater();
}

void UtilityOutputWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes it, as it closes the dialogs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UtilityOutputWindow::FollowOwner(QWidget* owner) {
    if (owner_) owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner_) owner_->installEventFilter(this);
}

bool UtilityOutputWindow::eventFilter(QObject* watched, QEvent* event) {
    // The owner hidden by the program is the owner closing: the window moves to the owner's
    // own owner (or stands alone), where it stays usable while the run goes on.
    if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* above = owner_->parentWidget() ? owner_->parentWidget()->window() : nullptr;
        const QRect frame = geometry();
        const bool shown = isVisible();
        setParent(above, windowFlags());
        setGeometry(frame);
        if (shown) show();
        FollowOwner(above);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zs
