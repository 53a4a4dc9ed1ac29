// The recent-files list in the settings store.
#include "csd_editor/RecentFiles.h"

#include "app/modRegistry.h"
#include "platform/TextRules.h"

namespace zs {

namespace {
QString ValueName(int i) {
    return QStringLiteral("File") + QString::number(i + 1);
}
}  // namespace

std::array<QString, kRecentFileCount> ReadRecentFiles() {
    std::array<QString, kRecentFileCount> entries;
    for (int i = 0; i < kRecentFileCount; ++i)
        entries[i] = GetRegString(HKEY_CURRENT_USER, kRecentFilesKey, ValueName(i), QString());
    return entries;
}

bool PushRecentFile(const QString& path) {
    const std::array<QString, kRecentFileCount> entries = ReadRecentFiles();
    const QString trimmed = TrimBlanks(path);
    for (const QString& e : entries)
        if (TrimBlanks(e) == trimmed) return false;
    // A refused write is not fatal: the list simply stays as the store has it.
    for (int i = kRecentFileCount - 1; i >= 1; --i)
        SetRegString(HKEY_CURRENT_USER, kRecentFilesKey, ValueName(i), entries[i - 1]);
    SetRegString(HKEY_CURRENT_USER, kRecentFilesKey, ValueName(0), trimmed);
    return true;
}

}  // namespace zs
