// Menu caption of a recent-file entry.
#include "editing/RecentFileCaption.h"

#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"

namespace zs {

QString RecentFileCaption(const QString& entry) {
    const QString e = TrimBlanks(entry);
    if (e.isEmpty()) return QString();
    const QString name = paths::FileNameOf(e);
    // The folder the file is in says where it is; a file at the root or without a folder
    // shows its name alone.
    const QString folder = paths::FolderNameOf(e);
    QString caption =
        folder.isEmpty() ? name : QStringLiteral("[") + folder + QStringLiteral("] ") + name;
    if (caption.size() > 40) caption = caption.left(40);
    return caption;
}

}  // namespace zs
