// File-type associations: the class keys in the settings store's classes root and the
// desktop's own association, written and removed together.
#include "app/modAssociate.h"

#include <QCoreApplication>

#include "platform/desktop/DesktopAssociation.h"
#include "platform/files/Paths.h"
#include "platform/settings/Registry.h"

namespace zs {

namespace {
// Every key this file writes or deletes lies under the classes root.
constexpr RegRoot kClasses = RegRoot::ClassesRoot;

// Gives the program's folder with exactly one trailing slash, so an executable name can be
// appended directly. The open command and the desktop entry both append one.
QString ProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// Deletes a key that exists; refused only when it is still there afterwards.
bool DeleteClassKey(const QString& key) {
    // A key that is already missing counts as deleted, so unregistering a type that was never
    // registered succeeds.
    if (!Registry::KeyExists(kClasses, key)) return true;
    // The second existence check accepts a delete that reported failure when the key is
    // nevertheless gone.
    return Registry::DeleteKey(kClasses, key) || !Registry::KeyExists(kClasses, key);
}
}  // namespace

// Builds the list afresh on each call. Every type opens with the same executable name, and each
// icon path is resolved through paths::ProgramDataFile under Icons/.
std::vector<CsoundFileType> CsoundFileTypes() {
    const QString exe = QStringLiteral("ZolvaneStudio");
    auto icon = [](const char* name) {
        return paths::ProgramDataFile(QStringLiteral("Icons/") + QLatin1String(name));
    };
    return {
        {QStringLiteral("CSoundCSD"), QStringLiteral(".csd"), QStringLiteral("CSound CSD file"),
         icon("csd.svg"), exe},
        {QStringLiteral("CSoundORC"), QStringLiteral(".orc"), QStringLiteral("CSound ORC file"),
         icon("orc.svg"), exe},
        {QStringLiteral("CSoundSCO"), QStringLiteral(".sco"), QStringLiteral("CSound SCO file"),
         icon("sco.svg"), exe},
    };
}

// Example: folder "/opt/zs/", exeName "ZolvaneStudio" and empty params give
// "/opt/zs/ZolvaneStudio" in quotes followed by "%1" in quotes. Params " -x %1 " give the quoted
// program followed by -x %1.
QString AssociationOpenCommand(const QString& folder, const QString& exeName,
                               const QString& params) {
    const QString program = u'"' + folder + exeName + u'"';
    if (params.isEmpty()) return program + QStringLiteral(" \"%1\"");
    return program + u' ' + params.trimmed();
}

bool RegisterFileType(const QString& ProgID, const QString& Ext, const QString& Description,
                      const QString& IconPath, const QString& ExeName, const QString& Params) {
    if (ProgID.isEmpty()) return true;
    const QString folder = ProgramFolder();
    // The steps run in this order: description, extension pointing at the class, open command,
    // icon. The extension's default value written here is the ProgID that UnregisterFileType later
    // compares before deleting that key.
    if (!Registry::WriteString(kClasses, ProgID, QString(), Description)) return false;
    if (!Registry::WriteString(kClasses, Ext, QString(), ProgID)) return false;
    if (!Registry::WriteString(kClasses, ProgID + QStringLiteral("\\shell\\open\\command"),
                               QString(), AssociationOpenCommand(folder, ExeName, Params)))
        return false;
    // An empty icon path writes no DefaultIcon key, yet the desktop side below still receives the
    // empty path.
    if (!IconPath.isEmpty() &&
        !Registry::WriteString(kClasses, ProgID + QStringLiteral("\\DefaultIcon"), QString(),
                               IconPath))
        return false;

    desktop::FileTypeAssociation type;
    type.mimeType = desktop::MimeTypeFor(ProgID, Ext);
    type.extension = Ext;
    type.description = Description;
    type.iconFile = IconPath;
    // The desktop side gets the bare program path, with no quotes and no parameters.
    type.program = folder + ExeName;
    if (!desktop::InstallAssociation(type)) return false;
    return desktop::NotifyAssociationsChanged();
}

bool UnregisterFileType(const QString& ProgID, const QString& Ext) {
    // Without a class name the paths below would name keys of the root itself.
    if (ProgID.isEmpty()) return true;
    // The extension may meanwhile belong to another program: its key stays then.
    const auto owner = Registry::ReadString(kClasses, Ext, QString());
    // The comparison ignores case. A missing extension value skips the deletion and does not count
    // as a refusal.
    if (owner && owner->compare(ProgID, Qt::CaseInsensitive) == 0 && !DeleteClassKey(Ext))
        return false;
    // Subkeys are deleted innermost first so that each parent is removed after its children. The
    // empty suffix deletes the class key itself.
    for (const char* sub :
         {"\\DefaultIcon", "\\Shell\\Open\\Command", "\\Shell\\Open", "\\Shell", ""})
        if (!DeleteClassKey(ProgID + QLatin1String(sub))) return false;
    // MimeTypeFor gets the same arguments as at registration, so it names the same desktop type.
    if (!desktop::RemoveAssociation(desktop::MimeTypeFor(ProgID, Ext))) return false;
    return desktop::NotifyAssociationsChanged();
}

bool RegisterCsoundFileTypes() {
    // The empty Params give each type the default open command with "%1".
    for (const CsoundFileType& t : CsoundFileTypes())
        if (!RegisterFileType(t.ProgID, t.Ext, t.Description, t.IconPath, t.ExeName, QString()))
            return false;
    return true;
}

// Stops at the first refusal. Types earlier in the list are left unregistered, and later ones are
// left as they were.
bool UnregisterCsoundFileTypes() {
    for (const CsoundFileType& t : CsoundFileTypes())
        if (!UnregisterFileType(t.ProgID, t.Ext)) return false;
    return true;
}

}  // namespace zs
