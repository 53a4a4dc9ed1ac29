// The desktop's side of a file-type association, in the user's own XDG folders.
#include "platform/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamWriter>

#include "platform/Paths.h"
#include "platform/Shell.h"

namespace zs::desktop {

namespace {
// Section headers are matched after trimming the line, so indented headers are found too.
const QString kDefaultSection = QStringLiteral("[Default Applications]");
const QString kEntrySection = QStringLiteral("[Desktop Entry]");
// A database refresh that takes longer than this is counted as failed.
constexpr int kRefreshTimeoutMs = 60000;

// Turns a MIME type into a name usable in file names by replacing each '/' with '-': "text/x-abc"
// gives "text-x-abc". It names the icon, the package file and the icon file.
QString IconName(const QString& mimeType) {
    QString name = mimeType;
    name.replace(u'/', u'-');
    return name;
}

// Creates the parent folders, then writes through QSaveFile, so the target is replaced only on
// commit. A short write cancels, leaving any old file as it was. Any failed step returns false.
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

// The text of a file (empty when the file is missing); false when it exists but cannot be
// read.
bool ReadText(const QString& path, QString* text) {
    // Cleared first, so a caller sees empty text both for a missing file and after a failed open.
    text->clear();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// A missing path counts as removed. The symlink test catches a dangling link, which QFileInfo
// reports as not existing but which still has to be deleted.
bool RemoveIfPresent(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(path);
}

// Any line whose trimmed text starts with '[' starts a section and so ends the body FindSection is
// scanning.
bool IsSection(const QString& line) {
    return line.trimmed().startsWith(u'[');
}

// The key is the trimmed text before the first '='. A line without '=' gives an empty key, which
// never matches a non-empty key in FindKey.
QString KeyOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

// Items of a ";"-separated list, without empty ones.
QStringList ListItems(const QString& value) {
    // "a;;b ; " gives ["a", "b"].
    QStringList items;
    for (const QString& item : value.split(u';')) {
        const QString t = item.trimmed();
        if (!t.isEmpty()) items << t;
    }
    return items;
}

// Always ends with ';': ["a", "b"] gives "a;b;", and an empty list gives ";".
QString JoinList(const QStringList& items) {
    return items.join(u';') + u';';
}

// Line range [first, end) of the body of a section, or first = -1 when it is missing.
void FindSection(const QStringList& lines, const QString& header, int* first, int* end) {
    *first = -1;
    *end = -1;
    // Only the first matching header counts; a repeated header later on ends that body like any
    // other section line. For ["[Default Applications]", "x=y", "[Added]"], first is 1 and end is
    // 2.
    for (int i = 0; i < lines.size(); ++i) {
        if (*first < 0) {
            if (lines[i].trimmed() == header) *first = i + 1;
        } else if (IsSection(lines[i])) {
            *end = i;
            return;
        }
    }
    // A section that runs to the last line ends at the line count.
    if (*first >= 0) *end = static_cast<int>(lines.size());
}

int FindKey(const QStringList& lines, int first, int end, const QString& key) {
    // The i >= 0 test makes a missing section (first = -1) return -1 without touching lines.
    for (int i = first; i >= 0 && i < end; ++i)
        if (KeyOf(lines[i]) == key) return i;
    return -1;
}

QStringList SplitLines(const QString& text) {
    // "a\nb\n" gives ["a", "b"], and empty text gives no lines at all.
    QStringList lines = text.split(u'\n');
    // A text ending with a line break gives one empty last item, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString JoinLines(const QStringList& lines) {
    // An empty list gives empty text rather than a lone line break; otherwise the text ends with a
    // line break, so it splits back into the same lines.
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

// Escapes a desktop entry string value: backslash and control characters.
QString EscapeValue(const QString& value) {
    // Only backslash, LF, TAB and CR are escaped; every other character passes through unchanged.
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

// Builds a shared-mime-info package declaring the type as a subclass of text/plain, with its
// description, its icon name and one glob. The extension is used as given, so ".abc" gives the
// pattern "*.abc".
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
QStringList EntryTypes(const QString& entryText) {
    // When the section is missing, first is -1, so FindKey finds nothing and the list is empty.
    // The value is everything after the first '='.
    const QStringList lines = SplitLines(entryText);
    int first = 0;
    int end = 0;
    FindSection(lines, kEntrySection, &first, &end);
    const int at = FindKey(lines, first, end, QStringLiteral("MimeType"));
    return at < 0 ? QStringList() : ListItems(lines[at].mid(lines[at].indexOf(u'=') + 1));
}

// Builds the whole entry from scratch, so an existing entry's other lines are not kept. The
// MimeType value always ends with ';'.
QString EntryText(const QString& program, const QStringList& types) {
    return QStringLiteral(
               "[Desktop Entry]\nType=Application\nName=ZolvaneStudio\nExec=%1\n"
               "NoDisplay=true\nTerminal=false\nMimeType=%2\n")
        .arg(DesktopExecLine(program), JoinList(types));
}

// The entry with its MimeType list replaced, other lines kept.
QString WithEntryTypes(const QString& entryText, const QStringList& types) {
    // An existing MimeType line is replaced in place. A missing key is inserted at the end of the
    // section. A missing section leaves the lines as they are, only rejoined.
    QStringList lines = SplitLines(entryText);
    int first = 0;
    int end = 0;
    FindSection(lines, kEntrySection, &first, &end);
    const QString line = QStringLiteral("MimeType=") + JoinList(types);
    const int at = FindKey(lines, first, end, QStringLiteral("MimeType"));
    if (at >= 0)
        lines[at] = line;
    else if (first >= 0)
        lines.insert(end, line);
    return JoinLines(lines);
}

// A tool that is not installed, or a folder that does not exist, counts as success because there
// is nothing to refresh. Failing to start, timing out (the process is then terminated) or a
// non-zero exit counts as failure.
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
}  // namespace

// Both values are lowercased and leading dots are dropped from the extension. If the id is longer
// than those letters and ends with them, a '-' goes in before them: "AbcXyz" with ".xyz" gives
// "text/x-abc-xyz". Otherwise, or with an empty extension, it gives "text/x-" followed by the id.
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
    // An empty path is quoted, so it becomes "" rather than no word at all.
    bool quote = program.isEmpty();
    for (const QChar c : program) quote = quote || reserved.contains(c);
    QString word;
    for (const QChar c : program) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) word += u'\\';
        if (c == u'%') word += u'%';
        word += c;
    }
    // "/opt/my app/run" has a space and becomes "\"/opt/my app/run\" %f", while "/opt/50%/run"
    // stays bare as "/opt/50%%/run %f".
    if (quote) word = u'"' + word + u'"';
    return EscapeValue(word) + QStringLiteral(" %f");
}

// Handles three cases. With no section, the header and the entry are appended at the end. With the
// section but no key, the entry is inserted in the section. With the key, desktopId moves to the
// front and its duplicates are dropped: "t=other.desktop;ours.desktop;" becomes
// "t=ours.desktop;other.desktop;".
QString WithDefaultApp(const QString& listText, const QString& mimeType, const QString& desktopId) {
    QStringList lines = SplitLines(listText);
    int first = 0;
    int end = 0;
    FindSection(lines, kDefaultSection, &first, &end);
    if (first < 0) {
        lines << kDefaultSection << mimeType + u'=' + desktopId + u';';
        return JoinLines(lines);
    }
    const int at = FindKey(lines, first, end, mimeType);
    if (at < 0) {
        // After the section's last line that is not blank.
        int insert = end;
        while (insert > first && lines[insert - 1].trimmed().isEmpty()) --insert;
        lines.insert(insert, mimeType + u'=' + desktopId + u';');
        return JoinLines(lines);
    }
    QStringList items = ListItems(lines[at].mid(lines[at].indexOf(u'=') + 1));
    items.removeAll(desktopId);
    items.prepend(desktopId);
    lines[at] = mimeType + u'=' + JoinList(items);
    return JoinLines(lines);
}

// The list line is dropped once its last item goes.
QString WithoutDefaultApp(const QString& listText, const QString& mimeType,
                          const QString& desktopId) {
    QStringList lines = SplitLines(listText);
    int first = 0;
    int end = 0;
    FindSection(lines, kDefaultSection, &first, &end);
    const int at = FindKey(lines, first, end, mimeType);
    // The unchanged input is returned as it is, not rejoined, so RemoveAssociation can compare
    // texts to see whether anything changed.
    if (at < 0) return listText;
    QStringList items = ListItems(lines[at].mid(lines[at].indexOf(u'=') + 1));
    if (!items.contains(desktopId)) return listText;
    items.removeAll(desktopId);
    if (items.isEmpty())
        lines.removeAt(at);
    else
        lines[at] = mimeType + u'=' + JoinList(items);
    return JoinLines(lines);
}

QString MimePackagePath(const QString& mimeType) {
    return paths::DataHome() + QStringLiteral("/mime/packages/zolvanestudio-") +
           IconName(mimeType) + QStringLiteral(".xml");
}

// The suffix is lowercased; "svg" goes under scalable and any other suffix under 48x48.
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

// Writes in a fixed order: the MIME package, the icon (only when iconFile names an existing
// regular file), the desktop entry, then the default in mimeapps.list. It stops at the first
// failure and leaves the steps already done in place. The databases are refreshed only by
// NotifyAssociationsChanged.
bool InstallAssociation(const FileTypeAssociation& type) {
    if (!WriteWhole(MimePackagePath(type.mimeType), MimePackage(type))) return false;

    const QFileInfo icon(type.iconFile);
    if (!type.iconFile.isEmpty() && icon.isFile()) {
        QFile source(type.iconFile);
        // An icon that exists but cannot be read aborts the install.
        if (!source.open(QIODevice::ReadOnly)) return false;
        if (!WriteWhole(IconThemePath(type.mimeType, icon.suffix()), source.readAll()))
            return false;
    }

    QString entry;
    if (!ReadText(DesktopEntryPath(), &entry)) return false;
    QStringList types = EntryTypes(entry);
    // The entry keeps every type it already listed and gains this one only once.
    if (!types.contains(type.mimeType)) types << type.mimeType;
    if (!WriteWhole(DesktopEntryPath(), EntryText(type.program, types).toUtf8())) return false;

    QString list;
    if (!ReadText(MimeAppsListPath(), &list)) return false;
    return WriteWhole(MimeAppsListPath(),
                      WithDefaultApp(list, type.mimeType, kDesktopEntryName).toUtf8());
}

// Both the svg and the png icon are removed, whichever of them was installed. The desktop entry is
// deleted when its last type goes and is otherwise rewritten with its other lines kept.
bool RemoveAssociation(const QString& mimeType) {
    if (!RemoveIfPresent(MimePackagePath(mimeType))) return false;
    for (const QString& suffix : {QStringLiteral("svg"), QStringLiteral("png")})
        if (!RemoveIfPresent(IconThemePath(mimeType, suffix))) return false;

    QString entry;
    if (!ReadText(DesktopEntryPath(), &entry)) return false;
    QStringList types = EntryTypes(entry);
    // When the entry does not list the type, the entry file is left untouched.
    if (types.contains(mimeType)) {
        types.removeAll(mimeType);
        const bool done =
            types.isEmpty() ? RemoveIfPresent(DesktopEntryPath())
                            : WriteWhole(DesktopEntryPath(), WithEntryTypes(entry, types).toUtf8());
        if (!done) return false;
    }

    QString list;
    if (!ReadText(MimeAppsListPath(), &list)) return false;
    const QString changed = WithoutDefaultApp(list, mimeType, kDesktopEntryName);
    // Nothing is written when the list is unchanged, so a missing mimeapps.list is never created
    // here.
    if (changed == list) return true;
    return WriteWhole(MimeAppsListPath(), changed.toUtf8());
}

// Both refreshes run before the results are combined, so a failure of the first does not skip the
// second.
bool NotifyAssociationsChanged() {
    const bool mime = RunRefresh(QStringLiteral("update-mime-database"),
                                 paths::DataHome() + QStringLiteral("/mime"));
    const bool apps = RunRefresh(QStringLiteral("update-desktop-database"),
                                 paths::DataHome() + QStringLiteral("/applications"));
    return mime && apps;
}

}  // namespace zs::desktop
