// The check before a document's file is saved over: is it still the file the window read or
// wrote?
#include "editing/DocumentFileState.h"

#include <QDir>

#include "platform/MsgBox.h"

namespace zs {

QString ChangedOnDiskMessage(const QString& path) {
    return QStringLiteral("The file\r\n") + path +
           QStringLiteral(
               "\r\nhas been changed by another program since ZolvaneStudio opened or saved "
               "it.\r\nDo you want to save over it?");
}

void DocumentFileState::Remember(const QString& path, const FileIdentity& identity) {
    path_ = path;
    identity_ = identity;
}

void DocumentFileState::Forget() {
    path_.clear();
    identity_.reset();
}

bool DocumentFileState::MaySaveOver(const QString& path, const QString& title) const {
    if (!identity_ || path.isEmpty() || QDir::cleanPath(path) != QDir::cleanPath(path_))
        return true;
    const std::optional<FileIdentity> now = CurrentFileIdentity(path);
    if (!now || *now == *identity_) return true;
    return MsgBox(ChangedOnDiskMessage(path), 4 + 48, title) == vbYes;
}

}  // namespace zs
