// Fuzz target of the settings-store parser: any bytes parse in one pass; what is written back
// parses to a store that writes the same bytes again (parse, write, parse is a fixed point); a
// line that no reading takes for a value or a section comes back as the bytes it was; a file in
// the written form reads and writes back byte for byte; and the store as the program reads it
// from its file answers look-ups and takes a change.
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FuzzSupport.h"
#include "platform/RegistryStore.h"
#include "platform/TextCodec.h"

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

// Whether every line of bytes that no reading takes for a value or a section is in written as
// the bytes it was, its line end included: a line that starts with neither a bracket, a quote
// nor an @ and goes on no line before it (one ending with a backslash), and is not the header.
bool KeptAsItWas(const QByteArray& bytes, const QByteArray& written) {
    if (bytes.startsWith("\xFF\xFE")) return true;  // a UTF-16 export goes as UTF-8
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool first = true;
    bool afterBackslash = false;
    while (pos < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        QByteArray line = bytes.mid(pos, next - pos);
        pos = next;
        QByteArray content = line;
        while (content.endsWith('\n') || content.endsWith('\r')) content.chop(1);
        const QString text =
            (zs::IsValidUtf8(content) ? QString::fromUtf8(content) : zs::FromAnsi(content))
                .trimmed();
        const bool goesOnHere = afterBackslash;
        afterBackslash = text.endsWith(u'\\');
        if (text.isEmpty()) continue;
        if (first) {
            first = false;
            if (text == QStringLiteral("Windows Registry Editor Version 5.00") ||
                text == QStringLiteral("REGEDIT4"))
                continue;
        }
        if (goesOnHere || text.startsWith(u'[') || text.startsWith(u'"') || text.startsWith(u'@'))
            continue;
        if (!line.endsWith('\n')) line += '\n';
        if (!written.contains(line)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    for (const zs::RegRoot root : {zs::RegRoot::CurrentUser, zs::RegRoot::ClassesRoot}) {
        const QByteArray written = zs::RegistryStore::Parse(bytes, root).Serialise();
        const QByteArray again = zs::RegistryStore::Parse(written, root).Serialise();
        ZS_FUZZ_CHECK(again == written);
        ZS_FUZZ_CHECK(KeptAsItWas(bytes, written));
        // Nothing is lost: every line of a well-formed file (the written form) is kept.
        if (bytes == written) ZS_FUZZ_CHECK(again == bytes);
    }

    // The file in its place, read and changed as the program does it.
    const QString file = zs::Registry::FilePath(zs::RegRoot::CurrentUser);
    QDir().mkpath(QFileInfo(file).path());
    if (!zs::test::WriteFile(file, bytes)) return 0;
    const QString key = FirstKey(bytes);
    zs::Registry::KeyExists(zs::RegRoot::CurrentUser, key);
    zs::Registry::ReadString(zs::RegRoot::CurrentUser, key, QStringLiteral("LastFolder"));
    zs::Registry::ReadValue(zs::RegRoot::CurrentUser, key, QString());
    ZS_FUZZ_CHECK(zs::Registry::WriteString(zs::RegRoot::CurrentUser, key, QStringLiteral("Fuzz"),
                                            QStringLiteral("x")));
    ZS_FUZZ_CHECK(zs::Registry::ReadString(zs::RegRoot::CurrentUser, key, QStringLiteral("Fuzz")) ==
                  QStringLiteral("x"));
    // A changed file is a store in the written form: it parses to itself.
    const QByteArray changed = zs::test::ReadFile(file);
    ZS_FUZZ_CHECK(zs::RegistryStore::Parse(changed, zs::RegRoot::CurrentUser).Serialise() ==
                  changed);
    QFile::remove(file);
    return 0;
}
