// Menu caption of a recent-file entry.
#include "csd_editor/RecentFileCaption.h"

#include "platform/TextRules.h"

namespace zs {

QString RecentFileCaption(const QString& entry) {
    const QString e = TrimBlanks(entry);
    if (e.isEmpty()) return QString();
    const qsizetype slash = e.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? e.mid(slash + 1) : e;
    // The folder the file is in says where it is; a file at the root or without a folder
    // shows its name alone.
    const QString folder = slash > 0 ? e.left(slash).section(QLatin1Char('/'), -1) : QString();
    QString caption =
        folder.isEmpty() ? name : QStringLiteral("[") + folder + QStringLiteral("] ") + name;
    if (caption.size() > 40) caption = caption.left(40);
    return caption;
}

}  // namespace zs
