// The list of the four most recently opened documents, kept in the settings store and shown
// by both editor windows and the start window.
#pragma once

#include <QString>
#include <array>

namespace zs {

inline constexpr int kRecentFileCount = 4;
inline const QString kRecentFilesKey = QStringLiteral("Software\\Zolvane\\RecentFiles");

// File1 (newest) to File4 as stored; a missing value reads as an empty text.
std::array<QString, kRecentFileCount> ReadRecentFiles();

// Puts the path, trimmed of blanks, at the head of the list unless it is listed already
// (trimmed entries compared exactly, letter case counting); the oldest entry drops out.
// True when the list was rewritten.
bool PushRecentFile(const QString& path);

}  // namespace zs
