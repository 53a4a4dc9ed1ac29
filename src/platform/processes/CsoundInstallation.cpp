// Finding the installed Csound program and its manual.
#include "platform/processes/CsoundInstallation.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace zs {

QString InstalledCsoundProgram() {
    // A relative folder on PATH names a different program from every working folder: the
    // recorded path must not depend on where the program was started.
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':')))
        if (QDir::isAbsolutePath(folder)) folders << folder;
    if (folders.isEmpty()) return QString();
    return QStandardPaths::findExecutable(QStringLiteral("csound"), folders);
}

QString InstalledCsoundManual() {
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("doc/csound-doc/html/index.html"));
}

}  // namespace zs
