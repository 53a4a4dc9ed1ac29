// Settings store: registry-export files read afresh on every call and rewritten atomically
// under a lock file.
#include "platform/Registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <functional>
#include <vector>

#include "platform/TextCodec.h"

namespace zs {

namespace {

// A value of a type this store does not handle keeps its data text as read.
struct Entry {
    // An empty name stands for the key's default value: it is read from a line starting with @ and
    // written back as @.
    QString name;
    RegValue value;
    // False for a hex(N) value of a kind other than 1 or 2. Its data text stays in raw and is
    // written back after "name=" unchanged, and ReadValue reports no value for it.
    bool known = true;
    QString raw;
};

// Keys form a flat list in file order and are written back in that order. A parent is found by
// path prefix, not by a link, and a key with subkeys may have no entry of its own.
struct Key {
    QString path;  // normalised, in the case first written; "" is the root itself
    std::vector<Entry> values;
};

// The whole file in memory, built again from the file's bytes by every public call and never kept
// between calls.
struct Store {
    std::vector<Key> keys;
};

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
// The total time Modify waits for another holder of the lock file before giving up and returning
// false.
constexpr int kLockWaitMs = 30000;

QString RootName(RegRoot root) {
    return root == RegRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                        : QStringLiteral("HKEY_CURRENT_USER");
}

// Key paths and value names match regardless of case, as in the registry.
bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreakOrNul(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

// A key or value name must stand in one line of the UTF-8 file exactly as given.
bool UsableName(const QString& s) {
    return !HasLineBreakOrNul(s) && s.isValidUtf16();
}

// Key path without empty parts; nullopt when it cannot stand in one line of the file.
std::optional<QString> NormalisePath(const QString& keyPath) {
    if (!UsableName(keyPath)) return std::nullopt;
    // Empty parts are dropped. For example, "\A\\B\" becomes "A\B", and "" or "\\" becomes "", the
    // root.
    return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool IsBelow(const QString& path, const QString& ancestor) {
    // Every key except the root is below the root.
    if (ancestor.isEmpty()) return !path.isEmpty();
    // The backslash check keeps "AB" from counting as below "A". For example, path "A\B" with
    // ancestor "a": size 3 > 1, path[1] is a backslash, and "A" matches "a", so the result is
    // true.
    return path.size() > ancestor.size() && path[ancestor.size()] == u'\\' &&
           Same(path.left(ancestor.size()), ancestor);
}

Key* FindKey(Store& s, const QString& path) {
    for (Key& k : s.keys)
        if (Same(k.path, path)) return &k;
    return nullptr;
}

bool HasSubkeys(const Store& s, const QString& path) {
    for (const Key& k : s.keys)
        if (IsBelow(k.path, path)) return true;
    return false;
}

Entry* FindEntry(Key& k, const QString& name) {
    for (Entry& e : k.values)
        if (Same(e.name, name)) return &e;
    return nullptr;
}

// Finds the key, or adds it with every missing parent; parts that already exist keep the
// case they were first written with.
Key& AddKey(Store& s, const QString& path) {
    // Every part of path gets a key of its own, so each parent ends up with an entry and a section
    // line when written.
    if (Key* k = FindKey(s, path)) return *k;
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    QString built;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        const QString wanted = built.isEmpty() ? part : built + u'\\' + part;
        for (const Key& k : s.keys) {
            // A key at or below the wanted prefix lends its spelling of part i. For example, with
            // "Software\Foo" stored, AddKey("SOFTWARE\Bar") builds "Software" and then
            // "Software\Bar".
            if (Same(k.path, wanted) || IsBelow(k.path, wanted)) {
                part = k.path.split(u'\\').at(i);
                break;
            }
        }
        built = built.isEmpty() ? part : built + u'\\' + part;
        if (!FindKey(s, built)) s.keys.push_back({built, {}});
    }
    // For the root path, an entry with an empty path is added, which Serialise writes as the bare
    // root section.
    if (parts.isEmpty() && !FindKey(s, QString())) s.keys.push_back({QString(), {}});
    // The last key built matches path regardless of case, so this lookup finds it.
    return *FindKey(s, path);
}

// ---- Reading the file ----------------------------------------------------------------

// Reads a quoted text starting at pos (on the opening quote); pos ends after the closing one.
std::optional<QString> ParseQuoted(const QString& line, qsizetype& pos) {
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash takes the next character literally; a backslash at the very end of the line
        // is kept as a plain character.
        if (c == u'\\' && i + 1 < line.size()) {
            out += line[++i];
        } else if (c == u'"') {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    // No closing quote: the line is damaged.
    return std::nullopt;
}

std::optional<QByteArray> ParseHexBytes(const QString& text) {
    QByteArray out;
    const QString t = text.trimmed();
    // Blank data is zero bytes, so "hex:" reads as an empty binary value.
    if (t.isEmpty()) return out;
    for (const QString& item : t.split(u',')) {
        const QString p = item.trimmed();
        // Each item is one or two hex digits. For example, "1, ab" gives bytes 01 and ab, while
        // "100" or an empty item between two commas rejects the whole line.
        if (p.isEmpty() || p.size() > 2) return std::nullopt;
        bool ok = false;
        const uint b = p.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        out.append(static_cast<char>(b));
    }
    return out;
}

// UTF-16LE text of a registry value; one terminating NUL, as exports write it, is dropped.
std::optional<QString> Utf16Text(const QByteArray& bytes) {
    // An odd byte count cannot be UTF-16 and rejects the value.
    if (bytes.size() % 2 != 0) return std::nullopt;
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(static_cast<char16_t>(static_cast<quint8>(bytes[2 * i]) |
                                           (static_cast<quint8>(bytes[2 * i + 1]) << 8)));
    if (s.endsWith(QChar(0))) s.chop(1);
    return s;
}

// One value line; nullopt when it is damaged.
std::optional<Entry> ParseValueLine(const QString& line) {
    Entry e;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        auto name = ParseQuoted(line, pos);
        if (!name) return std::nullopt;
        e.name = *name;
    }
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    // A name must be followed by '=', with blanks allowed around it.
    if (pos >= line.size() || line[pos] != u'=') return std::nullopt;
    ++pos;
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    const QString data = line.mid(pos);

    if (data.startsWith(u'"')) {
        qsizetype p = 0;
        auto text = ParseQuoted(data, p);
        // After the closing quote only blanks may follow.
        if (!text || !data.mid(p).trimmed().isEmpty()) return std::nullopt;
        e.value.type = RegType::String;
        e.value.text = *text;
        return e;
    }
    if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        const uint v = digits.toUInt(&ok, 16);
        // At most eight digits keeps the value within 32 bits, and a leading sign is refused.
        if (!ok || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return std::nullopt;
        e.value.type = RegType::Dword;
        e.value.dword = v;
        return e;
    }
    if (data.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
        auto bytes = ParseHexBytes(data.mid(4));
        if (!bytes) return std::nullopt;
        e.value.type = RegType::Binary;
        e.value.binary = *bytes;
        return e;
    }
    if (data.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive)) {
        const qsizetype close = data.indexOf(QStringLiteral("):"));
        if (close < 0) return std::nullopt;
        bool ok = false;
        const uint kind = data.mid(4, close - 4).toUInt(&ok, 16);
        auto bytes = ParseHexBytes(data.mid(close + 2));
        if (!ok || !bytes) return std::nullopt;
        // Kind 1 becomes String and kind 2 ExpandString, both decoded from UTF-16LE. Any other
        // kind, such as "hex(7):41,00,00,00", is kept as raw text with known false.
        if (kind == 1 || kind == 2) {
            auto text = Utf16Text(*bytes);
            if (!text) return std::nullopt;
            e.value.type = kind == 1 ? RegType::String : RegType::ExpandString;
            e.value.text = *text;
        } else {
            e.known = false;
            e.raw = data.trimmed();
        }
        return e;
    }
    return std::nullopt;  // deletion marks and anything else
}

// Text of a store file: UTF-8 as written here; a UTF-16 export or an ANSI file is read too.
QString FileText(const QByteArray& bytes) {
    // A UTF-16LE byte-order mark; a trailing odd byte is dropped before decoding.
    if (bytes.startsWith("\xFF\xFE")) {
        QByteArray body = bytes.mid(2);
        if (body.size() % 2) body.chop(1);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                  body.size() / 2);
    }
    // A UTF-8 byte-order mark is skipped before the text is decoded.
    if (bytes.startsWith("\xEF\xBB\xBF")) return DecodeDocument(bytes.mid(3)).text;
    return DecodeDocument(bytes).text;
}

Store Parse(const QByteArray& bytes, RegRoot root) {
    Store s;
    const QString rootName = RootName(root);
    // Lines split on LF only; a CR before it goes with trimmed() below.
    QStringList lines = FileText(bytes).split(u'\n');
    Key* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            current = nullptr;  // until a good header, values have no key
            if (!line.endsWith(u']')) continue;
            QString inner = line.mid(1, line.size() - 2);
            // Deletion sections "[-...]" are ignored, and the values under them have no key.
            if (inner.startsWith(u'-')) continue;
            const qsizetype slash = inner.indexOf(u'\\');
            const QString first = slash < 0 ? inner : inner.left(slash);
            // The root's own name is stripped. For example, "[HKEY_CURRENT_USER\A]" gives "A",
            // another HKEY_ root's section is skipped, and a section with no HKEY_ prefix is taken
            // as a path under this root.
            if (Same(first, rootName)) {
                inner = slash < 0 ? QString() : inner.mid(slash + 1);
            } else if (first.startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive)) {
                continue;  // another root's key
            }
            auto path = NormalisePath(inner);
            if (path) current = &AddKey(s, *path);
            continue;
        }
        if (!line.startsWith(u'"') && !line.startsWith(u'@')) continue;
        // Hex data may go on over lines that end with a backslash.
        if (!line.endsWith(u'"')) {
            while (line.endsWith(u'\\') && i + 1 < lines.size()) {
                line.chop(1);
                line += lines[++i].trimmed();
            }
        }
        // Continuation lines are consumed even when there is no current key, so they are never
        // read as values of their own.
        if (!current) continue;
        auto entry = ParseValueLine(line);
        if (!entry) continue;
        // A name given twice in one key: the later value wins, under the name's first spelling.
        if (Entry* old = FindEntry(*current, entry->name)) {
            const QString name = old->name;
            *old = *entry;
            old->name = name;
        } else {
            current->values.push_back(*entry);
        }
    }
    return s;
}

// ---- Writing the file ----------------------------------------------------------------

QString Quoted(const QString& s) {
    // Backslash and quote are escaped, exactly the two that ParseQuoted undoes.
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Appends bytes as exports write them: two lowercase digits each, comma-separated, lines
// continued with a backslash so that none passes 80 columns.
void AppendHexBytes(QString& line, const QByteArray& bytes) {
    // The column starts at the length of the line's last row, so the prefix "name=hex:" counts
    // toward the 80.
    qsizetype column = line.size() - (line.lastIndexOf(u'\n') + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            line += u',';
            ++column;
            // For example, at column 77 after a comma, 77 + 4 = 81 > 80, so the row breaks and
            // continues after two spaces at column 2.
            if (column + 4 > 80) {  // room for "xx," and the backslash
                line += QStringLiteral("\\\n  ");
                column = 2;
            }
        }
        line += QStringLiteral("%1").arg(static_cast<quint8>(bytes[i]), 2, 16, QChar(u'0'));
        column += 2;
    }
}

QByteArray Utf16WithNul(const QString& text) {
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    // Low byte first, plus a terminating NUL, which Utf16Text drops again on reading.
    for (const QChar c : text + QChar(0)) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// One value's line (with its continuation lines), without the final line break.
QString ValueLine(const Entry& e) {
    QString line = (e.name.isEmpty() ? QStringLiteral("@") : Quoted(e.name)) + u'=';
    if (!e.known) return line + e.raw;
    const RegValue& v = e.value;
    switch (v.type) {
        case RegType::String:
            // A line break or NUL cannot stand in a quoted line; neither can a broken
            // surrogate in UTF-8. These texts go as UTF-16 bytes, exactly as given.
            if (HasLineBreakOrNul(v.text) || !v.text.isValidUtf16()) {
                line += QStringLiteral("hex(1):");
                AppendHexBytes(line, Utf16WithNul(v.text));
            } else {
                line += Quoted(v.text);
            }
            break;
        case RegType::ExpandString:
            line += QStringLiteral("hex(2):");
            AppendHexBytes(line, Utf16WithNul(v.text));
            break;
        case RegType::Dword:
            // Eight hex digits, zero-padded: 42 gives "dword:0000002a".
            line += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'));
            break;
        case RegType::Binary:
            line += QStringLiteral("hex:");
            AppendHexBytes(line, v.binary);
            break;
    }
    return line;
}

QByteArray Serialise(const Store& s, RegRoot root) {
    QString out = QString::fromLatin1(kHeader) + QStringLiteral("\n\n");
    for (const Key& k : s.keys) {
        // The root key's empty path gives the bare "[HKEY_CURRENT_USER]" or "[HKEY_CLASSES_ROOT]".
        out += u'[' + RootName(root) + (k.path.isEmpty() ? QString() : u'\\' + k.path) +
               QStringLiteral("]\n");
        for (const Entry& e : k.values) out += ValueLine(e) + u'\n';
        // A blank line ends each key's section.
        out += u'\n';
    }
    // Always UTF-8 without a byte-order mark, whatever encoding the file was read from.
    return out.toUtf8();
}

// ---- File access ------------------------------------------------------------------------

// The file's bytes; empty for a missing file, nullopt when it exists but cannot be read.
std::optional<QByteArray> ReadBytes(const QString& path) {
    QFile f(path);
    // A missing file reads as an empty store, so the first write creates it.
    if (!f.exists()) return QByteArray();
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

std::optional<Store> Load(RegRoot root) {
    auto bytes = ReadBytes(Registry::FilePath(root));
    if (!bytes) return std::nullopt;
    return Parse(*bytes, root);
}

QMutex& WriteMutex() {
    // The lock file orders processes; this mutex orders this process's threads, which all use the
    // same lock file path.
    static QMutex m;
    return m;
}

// Read-modify-write under the lock file. change() returns false to refuse; the file is then
// left as it is.
bool Modify(RegRoot root, const std::function<bool(Store&)>& change) {
    const QString path = Registry::FilePath(root);
    // The directory must exist before the lock file or the store file can be made in it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;

    QMutexLocker inProcess(&WriteMutex());
    QLockFile lock(path + QStringLiteral(".lock"));
    QDeadlineTimer deadline(kLockWaitMs);
    // tryLock(0) does not wait. Any error other than another holder ends at once; otherwise the
    // loop sleeps 500 to 2499 microseconds at random between tries until the deadline.
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) return false;
        QThread::usleep(500 + QRandomGenerator::global()->bounded(2000));
    }

    const auto before = ReadBytes(path);
    if (!before) return false;  // never replace a file that could not be read
    Store s = Parse(*before, root);
    // A refused change writes nothing and returns false.
    if (!change(s)) return false;
    const QByteArray after = Serialise(s, root);
    // Unchanged bytes are not rewritten, and this still counts as success.
    if (after == *before) return true;

    // QSaveFile writes to a temporary file and renames it on commit, so readers see either the old
    // file or the new one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(after) != after.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

QString Registry::FilePath(RegRoot root) {
    // XDG_CONFIG_HOME is used only when set to an absolute path; otherwise ~/.config is used. Each
    // root has its own file in a fixed subdirectory.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/ZolvaneStudio/") +
           (root == RegRoot::ClassesRoot ? QStringLiteral("classes.reg")
                                         : QStringLiteral("user.reg"));
}

std::optional<RegValue> Registry::ReadValue(RegRoot root, const QString& keyPath,
                                            const QString& valueName) {
    // Each read loads and parses the file again, so it sees other processes' writes.
    const auto path = NormalisePath(keyPath);
    if (!path) return std::nullopt;
    auto s = Load(root);
    if (!s) return std::nullopt;
    Key* k = FindKey(*s, *path);
    if (!k) return std::nullopt;
    const Entry* e = FindEntry(*k, valueName);
    // A value of an unhandled kind reads as absent.
    if (!e || !e->known) return std::nullopt;
    return e->value;
}

std::optional<QString> Registry::ReadString(RegRoot root, const QString& keyPath,
                                            const QString& valueName) {
    const auto v = ReadValue(root, keyPath, valueName);
    // An ExpandString value is not returned here, only String.
    if (!v || v->type != RegType::String) return std::nullopt;
    return v->text;
}

bool Registry::WriteValue(RegRoot root, const QString& keyPath, const QString& valueName,
                          const RegValue& value) {
    const auto path = NormalisePath(keyPath);
    // Names that cannot stand on one line are refused before any lock is taken or file is touched.
    if (!path || !UsableName(valueName)) return false;
    // Only the field of the value's type is kept.
    RegValue v;
    v.type = value.type;
    if (v.type == RegType::String || v.type == RegType::ExpandString) v.text = value.text;
    if (v.type == RegType::Dword) v.dword = value.dword;
    if (v.type == RegType::Binary) v.binary = value.binary;
    return Modify(root, [&](Store& s) {
        // The key and any missing parents are created as needed.
        Key& k = AddKey(s, *path);
        // An existing value keeps its name's first spelling and becomes a known value again.
        if (Entry* e = FindEntry(k, valueName)) {
            e->value = v;
            e->known = true;
            e->raw.clear();
        } else {
            k.values.push_back({valueName, v, true, {}});
        }
        return true;
    });
}

bool Registry::WriteString(RegRoot root, const QString& keyPath, const QString& valueName,
                           const QString& text) {
    RegValue v;
    v.type = RegType::String;
    v.text = text;
    return WriteValue(root, keyPath, valueName, v);
}

bool Registry::CreateKey(RegRoot root, const QString& keyPath) {
    const auto path = NormalisePath(keyPath);
    if (!path) return false;
    // The root is reported as created without touching the file.
    if (path->isEmpty()) return true;  // the root always exists
    // When the key and all its parents already exist, the written bytes match the file's and
    // nothing is rewritten.
    return Modify(root, [&](Store& s) {
        AddKey(s, *path);
        return true;
    });
}

bool Registry::KeyExists(RegRoot root, const QString& keyPath) {
    const auto path = NormalisePath(keyPath);
    if (!path) return false;
    if (path->isEmpty()) return true;
    auto s = Load(root);
    if (!s) return false;
    // A key counts as present with an entry of its own or as the parent of one.
    return FindKey(*s, *path) != nullptr || HasSubkeys(*s, *path);
}

bool Registry::DeleteKey(RegRoot root, const QString& keyPath) {
    const auto path = NormalisePath(keyPath);
    // The root cannot be deleted.
    if (!path || path->isEmpty()) return false;
    return Modify(root, [&](Store& s) {
        // A key with subkeys is refused and nothing is deleted, so keys must be deleted from the
        // deepest up.
        if (HasSubkeys(s, *path)) return false;
        for (auto it = s.keys.begin(); it != s.keys.end(); ++it) {
            if (Same(it->path, *path)) {
                s.keys.erase(it);
                return true;
            }
        }
        // No such key: false, and the file stays as it was.
        return false;
    });
}

bool Registry::DeleteValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    const auto path = NormalisePath(keyPath);
    if (!path) return false;
    return Modify(root, [&](Store& s) {
        // A missing key or value returns false and leaves the file unchanged. Names match
        // regardless of case, and "" is the default value.
        Key* k = FindKey(s, *path);
        if (!k) return false;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            if (Same(it->name, valueName)) {
                k->values.erase(it);
                return true;
            }
        }
        return false;
    });
}

}  // namespace zs
