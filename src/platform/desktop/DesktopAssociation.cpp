// The desktop's side of a file-type association, in the user's own XDG folders.
#include "platform/desktop/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamWriter>
#include <cstdio>

#include "platform/files/Paths.h"
#include "platform/processes/Shell.h"

namespace zs::desktop {

namespace {
const QByteArray kDefaultSection = QByteArrayLiteral("[Default Applications]");
const QByteArray kEntrySection = QByteArrayLiteral("[Desktop Entry]");
// A database refresh that takes longer than this is counted as failed.
constexpr int kRefreshTimeoutMs = 60000;

QString IconName(const QString& mimeType) {
    QString name = mimeType;
    name.replace(u'/', u'-');
    return name;
}

bool WriteWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The bytes of a file (empty when the file is missing); false when it exists but cannot be
// read. The desktop's files are edited as bytes, so a line of another program's comes back
// exactly as it was, whatever its encoding.
bool ReadBytes(const QString& path, QByteArray* bytes) {
    bytes->clear();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    *bytes = file.readAll();
    return true;
}

bool RemoveIfPresent(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(path);
}

bool IsSection(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

QByteArray KeyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

// Items of a ";"-separated list, without empty ones.
QByteArrayList ListItems(const QByteArray& value) {
    QByteArrayList items;
    for (const QByteArray& item : value.split(';')) {
        const QByteArray t = item.trimmed();
        if (!t.isEmpty()) items << t;
    }
    return items;
}

QByteArray ValueOf(const QByteArray& line) {
    return line.mid(line.indexOf('=') + 1);
}

QByteArray JoinList(const QByteArrayList& items) {
    return items.join(';') + ';';
}

// Line range [first, end) of the body of a section, or first = -1 when it is missing.
void FindSection(const QByteArrayList& lines, const QByteArray& header, int* first, int* end) {
    *first = -1;
    *end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (*first < 0) {
            if (lines[i].trimmed() == header) *first = i + 1;
        } else if (IsSection(lines[i])) {
            *end = i;
            return;
        }
    }
    if (*first >= 0) *end = static_cast<int>(lines.size());
}

int FindKey(const QByteArrayList& lines, int first, int end, const QByteArray& key) {
    for (int i = first; i >= 0 && i < end; ++i)
        if (KeyOf(lines[i]) == key) return i;
    return -1;
}

QByteArrayList SplitLines(const QByteArray& text) {
    QByteArrayList lines = text.split('\n');
    // A text ending with a line break gives one empty last item, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray JoinLines(const QByteArrayList& lines) {
    return lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n';
}

// Escapes a desktop entry string value: backslash and control characters.
QString EscapeValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QByteArray MimePackage(const FileTypeAssociation& type) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), type.mimeType);
    w.writeEmptyElement(QStringLiteral("sub-class-of"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("text/plain"));
    w.writeTextElement(QStringLiteral("comment"), type.description);
    w.writeEmptyElement(QStringLiteral("icon"));
    w.writeAttribute(QStringLiteral("name"), IconName(type.mimeType));
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), u'*' + type.extension);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The desktop entry's MimeType list, empty when the entry or the key is missing.
QByteArrayList EntryTypes(const QByteArray& entryText) {
    const QByteArrayList lines = SplitLines(entryText);
    int first = 0;
    int end = 0;
    FindSection(lines, kEntrySection, &first, &end);
    const int at = FindKey(lines, first, end, QByteArrayLiteral("MimeType"));
    return at < 0 ? QByteArrayList() : ListItems(ValueOf(lines[at]));
}

QByteArray EntryText(const QString& execTarget, const QByteArrayList& types) {
    return QStringLiteral(
               "[Desktop Entry]\nType=Application\nName=ZolvaneStudio\nExec=%1\n"
               "NoDisplay=true\nTerminal=false\nMimeType=")
               .arg(DesktopExecLine(execTarget))
               .toUtf8() +
           JoinList(types) + '\n';
}

// The entry with its MimeType list replaced, other lines kept.
QByteArray WithEntryTypes(const QByteArray& entryText, const QByteArrayList& types) {
    QByteArrayList lines = SplitLines(entryText);
    int first = 0;
    int end = 0;
    FindSection(lines, kEntrySection, &first, &end);
    const QByteArray line = QByteArrayLiteral("MimeType=") + JoinList(types);
    const int at = FindKey(lines, first, end, QByteArrayLiteral("MimeType"));
    if (at >= 0)
        lines[at] = line;
    else if (first >= 0)
        lines.insert(end, line);
    return JoinLines(lines);
}

bool RunRefresh(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir()) return true;
    ShellJob job;
    job.program = program;
    job.arguments = {folder};
    job.hidden = true;
    auto run = Shell::StartRun(job);
    if (!run) return false;
    if (!run->WaitFor(kRefreshTimeoutMs)) {
        run->Terminate();
        return false;
    }
    return run->ExitCode() == 0;
}

// Whether Exec can name the path as it stands: the simple launcher of xdg-open outside a
// desktop session takes Exec's first word literally, so a quoted or escaped program is never
// found there.
bool BareInExec(const QString& path) {
    return DesktopExecLine(path) == path + QStringLiteral(" %f");
}

// Takes away the link at ProgramLinkPath when one stands there (only this program makes one
// there); anything else in its place is left alone.
bool RemoveOurLink() {
    const QString link = ProgramLinkPath();
    return !QFileInfo(link).isSymLink() || QFile::remove(link);
}

// What Exec names for program: the program itself when its path can stand bare; otherwise a
// link to it whose path can, made (or pointed at the program again) here; the program in
// quotes when even the link's path could not stand bare. A link no longer needed is taken
// away. False when the link is needed and cannot be made, or something not ours stands in
// its place.
bool PrepareExecTarget(const QString& program, QString* target) {
    const QString link = ProgramLinkPath();
    *target = program;
    if (BareInExec(program) || !BareInExec(link)) return RemoveOurLink();
    const QFileInfo present(link);
    if (present.exists() && !present.isSymLink()) return false;
    if (present.isSymLink() && present.symLinkTarget() == program) {
        *target = link;
        return true;
    }
    // Made beside its place and renamed over it, so the link is never missing.
    const QString fresh = link + QStringLiteral(".new");
    if (!QDir().mkpath(QFileInfo(link).absolutePath()) || !RemoveIfPresent(fresh) ||
        !QFile::link(program, fresh))
        return false;
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(fresh);
        return false;
    }
    *target = link;
    return true;
}
}  // namespace

QString MimeTypeFor(const QString& progId, const QString& ext) {
    const QString id = progId.toLower();
    QString letters = ext.toLower();
    while (letters.startsWith(u'.')) letters.remove(0, 1);
    if (!letters.isEmpty() && id.size() > letters.size() && id.endsWith(letters))
        return QStringLiteral("text/x-") + id.left(id.size() - letters.size()) + u'-' + letters;
    return QStringLiteral("text/x-") + id;
}

QString DesktopExecLine(const QString& program) {
    // A program path with a character the Exec syntax reserves goes in double quotes, where
    // '"', '`', '$' and '\' take a backslash; a plain path stays bare, which every launcher
    // (also the simple one of xdg-open outside a desktop session) reads. A literal '%' is
    // written twice. Then the whole value is escaped as a string.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = program.isEmpty();
    for (const QChar c : program) quote = quote || reserved.contains(c);
    QString word;
    for (const QChar c : program) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) word += u'\\';
        if (c == u'%') word += u'%';
        word += c;
    }
    if (quote) word = u'"' + word + u'"';
    return EscapeValue(word) + QStringLiteral(" %f");
}

QByteArray WithDefaultApp(const QByteArray& listText, const QString& mimeType,
                          const QString& desktopId) {
    const QByteArray type = mimeType.toUtf8();
    const QByteArray id = desktopId.toUtf8();
    QByteArrayList lines = SplitLines(listText);
    int first = 0;
    int end = 0;
    FindSection(lines, kDefaultSection, &first, &end);
    if (first < 0) {
        lines << kDefaultSection << type + '=' + id + ';';
        return JoinLines(lines);
    }
    const int at = FindKey(lines, first, end, type);
    if (at < 0) {
        // After the section's last line that is not blank.
        int insert = end;
        while (insert > first && lines[insert - 1].trimmed().isEmpty()) --insert;
        lines.insert(insert, type + '=' + id + ';');
        return JoinLines(lines);
    }
    QByteArrayList items = ListItems(ValueOf(lines[at]));
    items.removeAll(id);
    items.prepend(id);
    lines[at] = type + '=' + JoinList(items);
    return JoinLines(lines);
}

QByteArray WithoutDefaultApp(const QByteArray& listText, const QString& mimeType,
                             const QString& desktopId) {
    const QByteArray type = mimeType.toUtf8();
    const QByteArray id = desktopId.toUtf8();
    QByteArrayList lines = SplitLines(listText);
    int first = 0;
    int end = 0;
    FindSection(lines, kDefaultSection, &first, &end);
    const int at = FindKey(lines, first, end, type);
    if (at < 0) return listText;
    QByteArrayList items = ListItems(ValueOf(lines[at]));
    if (!items.contains(id)) return listText;
    items.removeAll(id);
    if (items.isEmpty())
        lines.removeAt(at);
    else
        lines[at] = type + '=' + JoinList(items);
    return JoinLines(lines);
}

QString MimePackagePath(const QString& mimeType) {
    return paths::DataHome() + QStringLiteral("/mime/packages/zolvanestudio-") +
           IconName(mimeType) + QStringLiteral(".xml");
}

QString IconThemePath(const QString& mimeType, const QString& iconSuffix) {
    const QString suffix = iconSuffix.toLower();
    const QString size =
        suffix == QLatin1String("svg") ? QStringLiteral("scalable") : QStringLiteral("48x48");
    return paths::DataHome() + QStringLiteral("/icons/hicolor/") + size +
           QStringLiteral("/mimetypes/") + IconName(mimeType) + u'.' + suffix;
}

QString DesktopEntryPath() {
    return paths::DataHome() + QStringLiteral("/applications/") + kDesktopEntryName;
}

QString MimeAppsListPath() {
    return paths::ConfigHome() + QStringLiteral("/mimeapps.list");
}

QString ProgramLinkPath() {
    return paths::DataHome() + QStringLiteral("/ZolvaneStudio/zolvanestudio");
}

bool InstallAssociation(const FileTypeAssociation& type) {
    if (!WriteWhole(MimePackagePath(type.mimeType), MimePackage(type))) return false;

    const QFileInfo icon(type.iconFile);
    if (!type.iconFile.isEmpty() && icon.isFile()) {
        QFile source(type.iconFile);
        if (!source.open(QIODevice::ReadOnly)) return false;
        if (!WriteWhole(IconThemePath(type.mimeType, icon.suffix()), source.readAll()))
            return false;
    }

    QString execTarget;
    if (!PrepareExecTarget(type.program, &execTarget)) return false;
    QByteArray entry;
    if (!ReadBytes(DesktopEntryPath(), &entry)) return false;
    QByteArrayList types = EntryTypes(entry);
    if (!types.contains(type.mimeType.toUtf8())) types << type.mimeType.toUtf8();
    if (!WriteWhole(DesktopEntryPath(), EntryText(execTarget, types))) return false;

    QByteArray list;
    if (!ReadBytes(MimeAppsListPath(), &list)) return false;
    return WriteWhole(MimeAppsListPath(), WithDefaultApp(list, type.mimeType, kDesktopEntryName));
}

bool RemoveAssociation(const QString& mimeType) {
    if (!RemoveIfPresent(MimePackagePath(mimeType))) return false;
    for (const QString& suffix : {QStringLiteral("svg"), QStringLiteral("png")})
        if (!RemoveIfPresent(IconThemePath(mimeType, suffix))) return false;

    QByteArray entry;
    if (!ReadBytes(DesktopEntryPath(), &entry)) return false;
    QByteArrayList types = EntryTypes(entry);
    if (types.contains(mimeType.toUtf8())) {
        types.removeAll(mimeType.toUtf8());
        const bool done = types.isEmpty()
                              ? RemoveIfPresent(DesktopEntryPath())
                              : WriteWhole(DesktopEntryPath(), WithEntryTypes(entry, types));
        if (!done) return false;
    }
    // The link served only the entry.
    if (!QFileInfo::exists(DesktopEntryPath()) && !RemoveOurLink()) return false;

    QByteArray list;
    if (!ReadBytes(MimeAppsListPath(), &list)) return false;
    const QByteArray changed = WithoutDefaultApp(list, mimeType, kDesktopEntryName);
    if (changed == list) return true;
    return WriteWhole(MimeAppsListPath(), changed);
}

bool NotifyAssociationsChanged() {
    const bool mime = RunRefresh(QStringLiteral("update-mime-database"),
                                 paths::DataHome() + QStringLiteral("/mime"));
    const bool apps = RunRefresh(QStringLiteral("update-desktop-database"),
                                 paths::DataHome() + QStringLiteral("/applications"));
    return mime && apps;
}

}  // namespace zs::desktop
