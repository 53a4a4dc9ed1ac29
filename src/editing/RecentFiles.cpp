// The recent-files list in the settings store.
#include "editing/RecentFiles.h"

#include "app/modRegistry.h"
#include "platform/settings/RegistryStore.h"
#include "platform/text/TextRules.h"

namespace zs {

namespace {
QString ValueName(int i) {
    return QStringLiteral("File") + QString::number(i + 1);
}

RegValue TextValue(const QString& text) {
    RegValue value;
    value.type = RegType::String;
    value.text = text;
    return value;
}
}  // namespace

std::array<QString, kRecentFileCount> ReadRecentFiles() {
    std::array<QString, kRecentFileCount> entries;
    for (int i = 0; i < kRecentFileCount; ++i)
        entries[i] = GetRegString(HKEY_CURRENT_USER, kRecentFilesKey, ValueName(i), QString());
    return entries;
}

bool PushRecentFile(const QString& path) {
    const QString trimmed = TrimBlanks(path);
    const QString key = RegistryStore::NormalisePath(kRecentFilesKey).value_or(QString());
    // The list is read and rewritten in one step under the store's lock: another instance
    // opening a file at the same moment cannot push between the read and the writes and lose
    // either path. A refused write is not fatal: the list simply stays as the store has it.
    return Registry::Transact(RegRoot::CurrentUser, [&](RegistryStore& store) {
        std::array<QString, kRecentFileCount> entries;
        for (int i = 0; i < kRecentFileCount; ++i)
            entries[i] = RegStringText(store.Value(key, ValueName(i)), QString());
        for (const QString& e : entries)
            if (TrimBlanks(e) == trimmed) return false;
        for (int i = kRecentFileCount - 1; i >= 1; --i)
            store.SetValue(key, ValueName(i), TextValue(entries[i - 1]));
        store.SetValue(key, ValueName(0), TextValue(trimmed));
        return true;
    });
}

}  // namespace zs
