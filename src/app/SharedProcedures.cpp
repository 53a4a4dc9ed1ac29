// Shared procedures of the program.
#include "app/SharedProcedures.h"

#include <QDir>

#include "platform/desktop/FileProperties.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"

namespace zs {

QString ExpandLongPath(const QString& path, const QString& startFolder) {
    if (path.isEmpty()) return path;
    // A path starting with two separators is returned as it stands.
    if (path.startsWith(QLatin1String("//"))) return path;
    if (QDir::isAbsolutePath(path)) return path;
    const QString base = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
    // With no current folder known, the path cannot be expanded and is returned unchanged.
    if (base.isEmpty()) return path;
    // cleanPath folds "." and ".." segments: base /home/a with ../b.csd gives /home/b.csd.
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

bool IsFlagNumberText(const QString& flagText) {
    bool result = true;
    int dotCount = 0;
    for (const QChar c : flagText) {
        const auto code = AnsiCode(c);
        // Codes 45 to 57 are "-", ".", "/" and the digits. The loop never breaks: result can only
        // turn false.
        if (!code || *code < 45 || *code > 57) result = false;
        if (c == QLatin1Char('.')) {
            ++dotCount;
            if (dotCount > 1) result = false;
        }
    }
    return result;
}

void ShowFileProperties(const QString& fileName, QWidget* ownerWindow) {
    FileProperties::Show(fileName, ownerWindow);
}

QString DocumentKindOf(const QString& path) {
    // For example, "song.orc" gives "ORC"; a path shorter than three characters comes back whole,
    // upper-cased.
    return path.right(3).toUpper();
}

QString CannotSaveMessage(const QString& path, const QString& firstLine) {
    const QString crLf = QStringLiteral("\r\n");
    QString message = firstLine + crLf + path;
    // The reason is taken from the last failed save, so the message must be built before another
    // save runs.
    const QString reason = LastSaveError();
    if (!reason.isEmpty()) message += crLf + reason;
    return message;
}

}  // namespace zs
