// The desktop's side of a file-type association: a shared-mime-info type with its icon, the
// program's desktop entry and the user's default application, all in the user's own folders.
#pragma once

#include <QByteArray>
#include <QString>

namespace zs::desktop {

// The desktop entry every association of this program names.
inline const QString kDesktopEntryName = QStringLiteral("zolvanestudio.desktop");

struct FileTypeAssociation {
    QString mimeType;     // "text/x-csound-csd"
    QString extension;    // ".csd"
    QString description;  // shown by file managers as the type's name
    QString iconFile;     // copied into the user's icon theme; empty or missing: no icon
    QString program;      // absolute path of the program that opens the type
};

// The type name for a class name and extension: "CSoundCSD" and ".csd" give
// "text/x-csound-csd" (a class name ending in the extension's letters is split before them);
// any other class name gives "text/x-" and the class name, lower-cased.
QString MimeTypeFor(const QString& progId, const QString& ext);

// The value of a desktop entry's Exec key that opens one file with program: the program
// (in double quotes, escaped, when it holds a blank or another reserved character), then %f,
// the file as one argument.
QString DesktopExecLine(const QString& program);

// The [Default Applications] entry of a mimeapps.list text: WithDefaultApp puts desktopId
// first in the type's list (adding the section or the entry when missing); WithoutDefaultApp
// takes desktopId out of it and drops the entry when nothing is left. The text is bytes in
// whatever encoding its other programs wrote: every line but the type's own stays byte for
// byte.
QByteArray WithDefaultApp(const QByteArray& listText, const QString& mimeType,
                          const QString& desktopId);
QByteArray WithoutDefaultApp(const QByteArray& listText, const QString& mimeType,
                             const QString& desktopId);

// Where the pieces go: $XDG_DATA_HOME/mime/packages/zolvanestudio-<type>.xml, the icon
// <type>.svg (or .png) under $XDG_DATA_HOME/icons/hicolor, with "/" of the type name as "-";
// $XDG_DATA_HOME/applications/zolvanestudio.desktop and $XDG_CONFIG_HOME/mimeapps.list.
QString MimePackagePath(const QString& mimeType);
QString IconThemePath(const QString& mimeType, const QString& iconSuffix);
QString DesktopEntryPath();
QString MimeAppsListPath();
// $XDG_DATA_HOME/ZolvaneStudio/zolvanestudio: the link to the program that the desktop entry
// names when the program's own path cannot stand bare in Exec (a blank in it, for instance).
QString ProgramLinkPath();

// Installs the type, its icon, the type in the desktop entry's list (with the program link
// when needed) and the default application. Stops at the first file that cannot be written
// and returns false.
bool InstallAssociation(const FileTypeAssociation& type);
// Takes away what is still ours: the type's package and icon, the type from the desktop entry
// (the entry itself once it lists no type, and then the program link) and the default
// application when it still names this program's entry. False when a file of ours could not be
// changed or removed.
bool RemoveAssociation(const QString& mimeType);
// Tells the desktop that associations changed: update-mime-database and
// update-desktop-database on the user's folders, each when installed and its folder exists.
// False when one of them ran and failed.
bool NotifyAssociationsChanged();

}  // namespace zs::desktop
