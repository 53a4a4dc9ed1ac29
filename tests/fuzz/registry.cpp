// Fuzz target of the settings store: any bytes parse and write back as the very bytes; a value
// written adds its own line and leaves every other line as it was, in order; writing it again
// changes that line alone, and deleting it again gives back what was there; and the store as
// the program reads it from its file answers look-ups and takes a change.
#include "platform/settings/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "FuzzSupport.h"
#include "platform/settings/RegistryStore.h"

namespace {

// The first section line's key path, when there is one: the key a composer's program would
// look in.
QString FirstKey(const QByteArray& bytes) {
    const qsizetype open = bytes.indexOf("\n[");
    if (open < 0) return {};
    const qsizetype close = bytes.indexOf(']', open);
    const qsizetype slash = bytes.indexOf('\\', open);
    if (close < 0 || slash < 0 || slash > close) return {};
    const QString key = QString::fromUtf8(bytes.mid(slash + 1, close - slash - 1));
    return zs::RegistryStore::NormalisePath(key).value_or(QString());
}

// The lines of bytes, each with its line end (LF, CR LF or CR).
std::vector<QByteArray> Lines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(bytes.mid(begin, i + 1 - begin));
        begin = i + 1;
    }
    if (begin < bytes.size()) lines.push_back(bytes.mid(begin));
    return lines;
}

QByteArray Content(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return line;
}

// Whether written holds every line of bytes, byte for byte and in order (the last one with a
// line end it may have been given), and nothing else but lines a write of the value adds: the
// value's, section lines, empty lines and the header.
bool OnlyAdded(const QByteArray& bytes, const QByteArray& written, const QByteArray& value) {
    const std::vector<QByteArray> before = Lines(bytes);
    size_t kept = 0;
    for (const QByteArray& line : Lines(written)) {
        if (kept < before.size() && (line == before[kept] || (kept + 1 == before.size() &&
                                                              Content(line) == before[kept]))) {
            ++kept;
            continue;
        }
        const QByteArray content = Content(line);
        if (!content.isEmpty() && !content.startsWith('[') && content != value &&
            content != "Windows Registry Editor Version 5.00")
            return false;
    }
    return kept == before.size();
}

// Whether a and b are of one size and differ in one byte.
bool DifferInOneByte(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    int differences = 0;
    for (qsizetype i = 0; i < a.size(); ++i) differences += a[i] != b[i];
    return differences == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    const QString key = FirstKey(bytes);
    const QString name = QStringLiteral("zs-fuzz");
    zs::RegValue x;
    x.text = QStringLiteral("x");
    zs::RegValue y;
    y.text = QStringLiteral("y");
    for (const zs::RegRoot root : {zs::RegRoot::CurrentUser, zs::RegRoot::ClassesRoot}) {
        zs::RegistryStore store = zs::RegistryStore::Parse(bytes, root);
        ZS_FUZZ_CHECK(store.Serialise() == bytes);
        zs::RegistryStore probe = store;
        const bool had = probe.DeleteValue(key, name);  // a line of the value, in any form
        store.SetValue(key, name, x);
        ZS_FUZZ_CHECK(store.Value(key, name)->text == x.text);
        const QByteArray added = store.Serialise();
        ZS_FUZZ_CHECK(zs::RegistryStore::Parse(added, root).Value(key, name)->text == x.text);
        store.SetValue(key, name, y);
        ZS_FUZZ_CHECK(DifferInOneByte(added, store.Serialise()));
        ZS_FUZZ_CHECK(store.DeleteValue(key, name));
        // Line by line, in the store's own encoding.
        if (had || bytes.startsWith("\xFF\xFE")) continue;
        ZS_FUZZ_CHECK(OnlyAdded(bytes, added, "\"zs-fuzz\"=\"x\""));
        // Without the value, what is left of the write is a section line for a new key.
        ZS_FUZZ_CHECK(OnlyAdded(bytes, store.Serialise(), QByteArray()));
    }

    // The file in its place, read and changed as the program does it.
    const QString file = zs::Registry::FilePath(zs::RegRoot::CurrentUser);
    QDir().mkpath(QFileInfo(file).path());
    if (!zs::test::WriteFile(file, bytes)) return 0;
    zs::Registry::KeyExists(zs::RegRoot::CurrentUser, key);
    zs::Registry::ReadString(zs::RegRoot::CurrentUser, key, QStringLiteral("LastFolder"));
    zs::Registry::ReadValue(zs::RegRoot::CurrentUser, key, QString());
    ZS_FUZZ_CHECK(zs::Registry::WriteString(zs::RegRoot::CurrentUser, key, QStringLiteral("Fuzz"),
                                            QStringLiteral("x")));
    ZS_FUZZ_CHECK(zs::Registry::ReadString(zs::RegRoot::CurrentUser, key, QStringLiteral("Fuzz")) ==
                  QStringLiteral("x"));
    QFile::remove(file);
    return 0;
}
