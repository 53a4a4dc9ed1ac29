// File properties through the desktop's file manager, with our own fallback sheet.
#include "platform/desktop/FileProperties.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "platform/files/Paths.h"
#include "platform/windows/ModalReturn.h"

namespace zs {

namespace {
// When set, replaces the D-Bus request in AskFileManager, so tests can decide whether a file
// manager "answered" without a session bus.
std::function<bool(const QString&)> g_hook;

// True only when the file manager replied without an error: no session bus, an error reply or a
// timeout all give false, which makes Show fall back to its own sheet.
bool AskFileManager(const QString& uri) {
    if (g_hook) return g_hook(uri);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // ShowItemProperties takes a list of file URIs and a startup id, and the startup id is left
    // empty here.
    call << QStringList{uri} << QString();
    // Blocks for up to three seconds; a timeout comes back as an error message, not a reply, so it
    // counts as no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Nine characters, owner then group then others, in the order ls uses: read and write for the
// owner and read for the rest gives "rw-r--r--".
QString PermissionText(QFile::Permissions p) {
    auto bit = [p](QFile::Permission f, char c) {
        return (p & f) ? QLatin1Char(c) : QLatin1Char('-');
    };
    QString s;
    s += bit(QFile::ReadOwner, 'r');
    s += bit(QFile::WriteOwner, 'w');
    s += bit(QFile::ExeOwner, 'x');
    s += bit(QFile::ReadGroup, 'r');
    s += bit(QFile::WriteGroup, 'w');
    s += bit(QFile::ExeGroup, 'x');
    s += bit(QFile::ReadOther, 'r');
    s += bit(QFile::WriteOther, 'w');
    s += bit(QFile::ExeOther, 'x');
    return s;
}
}  // namespace

void FileProperties::SetFileManagerHook(std::function<bool(const QString&)> hook) {
    g_hook = std::move(hook);
}

QDialog* FileProperties::CreateFallbackDialog(const QString& fileName, QWidget* owner) {
    const QFileInfo info(fileName);
    if (!info.exists()) return nullptr;
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("FilePropertiesDialog"));
    // The sheet frees itself once closed, so Show can drop its pointer after showing it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(info.fileName() + QStringLiteral(" Properties"));
    auto* form = new QFormLayout();
    auto add = [form](const QString& label, const QString& value) {
        auto* v = new QLabel(value);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, v);
    };
    add(QStringLiteral("Name:"), info.fileName());
    add(QStringLiteral("Folder:"), info.absolutePath());
    // The byte count is grouped by the current locale, for instance "12,345 bytes" in an English
    // locale.
    add(QStringLiteral("Size:"), QLocale().toString(info.size()) + QStringLiteral(" bytes"));
    add(QStringLiteral("Modified:"), QLocale().toString(info.lastModified(), QLocale::LongFormat));
    add(QStringLiteral("Permissions:"), PermissionText(info.permissions()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button reports itself as a reject; closing the dialog, rather than only hiding it,
    // lets WA_DeleteOnClose free it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    return dialog;
}

void FileProperties::Show(const QString& fileName, QWidget* owner) {
    const QFileInfo info(fileName);
    if (!info.exists()) return;
    // The desktop's own window comes first; our sheet appears only when no file manager answered.
    if (AskFileManager(paths::FileUrl(fileName))) return;
    QDialog* dialog = CreateFallbackDialog(fileName, owner);
    if (!dialog) return;
    // The sheet takes the keyboard, so Esc closes it (and the keyboard goes back to the owner).
    FollowKeyboardWindows();
    // Shown without a modal loop, so Show returns at once while the sheet stays open.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace zs
