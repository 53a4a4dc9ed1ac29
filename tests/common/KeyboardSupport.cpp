// Keys where the keyboard is, and real boxes and dialogs for a test.
#include "KeyboardSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"

namespace zs::test {

bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) return false;
    QTest::keyClick(window, key, modifiers);
    return true;
}

bool TypeKeys(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) return false;
        QTest::keyClick(window, c.toLatin1());
    }
    return true;
}

RealDialogs::RealDialogs()
    : messagesScripted_(MsgBoxScript::Enabled()),
      dialogsScripted_(DialogScript::Enabled()),
      rescue_(std::make_unique<QTimer>()) {
    MsgBoxScript::Enable(false);
    DialogScript::Enable(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    rescue_->setInterval(100);
    QObject::connect(rescue_.get(), &QTimer::timeout, [clock] {
        if (clock->elapsed() < 60000) return;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    rescue_->start();
}

RealDialogs::~RealDialogs() {
    MsgBoxScript::Enable(messagesScripted_);
    DialogScript::Enable(dialogsScripted_);
}

}  // namespace zs::test
