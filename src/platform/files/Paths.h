// Program, user and private folders, and the parts of a path: folder, file name, partner names.
#pragma once

#include <QString>

namespace zs::paths {

// Read-only program data: beside the executable, else in the installed data folder; the first
// that exists, else the path beside the executable.
QString ProgramDataFile(const QString& name);

// The user's data and configuration homes: $XDG_DATA_HOME (default ~/.local/share) and
// $XDG_CONFIG_HOME (default ~/.config); only an absolute value counts. No trailing "/"; not
// created here.
QString DataHome();
QString ConfigHome();

// $XDG_DATA_HOME/ZolvaneStudio/ (default ~/.local/share), created on demand; ends with "/".
QString UserDataFolder();
QString UserDataFile(const QString& name);

// The running program's private folder, $XDG_RUNTIME_DIR/zolvanestudio/<pid>/ (under
// $XDG_CACHE_HOME, default ~/.cache, when XDG_RUNTIME_DIR is unset), mode 0700, ends with
// "/". Made again when the environment names another place. When that place is not safe
// (the folder or its parent belongs to another user, the parent is writable by others, the
// folder is not 0700, or either is a symbolic link), a fresh private folder with a random name
// is made in the system's temporary folder instead. Empty only when no private folder can be
// made at all; callers then write nothing. The usual folder is held (a shared lock) while the
// program runs, and making it also removes the folders beside it that killed or crashed
// instances left: only real folders of this user, held by no one and named by the id of a
// process that no longer exists, their links removed and never followed.
QString RootFolder();
// Removes every folder RootFolder made (and the emptied "zolvanestudio" parent); for exit.
void RemoveRootFolder();

// For start-up, before anything asks for the temporary folder: a TMPDIR that names no folder
// is not used (the system's temporary folder would become "", and what goes there would land
// in "/"). Says so on standard error and points TMPDIR at /tmp.
void UseExistingTemporaryFolder();

// The address of a local file as the desktop reads it: "file://" and the absolute path, with
// each character an address reserves percent-encoded ("/a b#c" is "file:///a%20b%23c").
QString FileUrl(const QString& path);

// Up to and including the last "/" (empty when there is none).
QString FolderOf(const QString& path);
// After the last "/" (the whole path when there is none).
QString FileNameOf(const QString& path);
// The name of the folder holding the file: "b" for "/a/b/c.csd"; empty for a file at the root
// or a bare name. Where a Windows caption showed the drive, this says where the file is.
QString FolderNameOf(const QString& path);
// Replaces the file name's last ".xxx" by newExt (which includes its dot); appends newExt when
// the file name has no dot. Dots in folder names never count. This is the one rule for the
// names that go with a file: its partner (orchestra and score), its side files, the names an
// import or export proposes.
QString ChangeLastExtension(const QString& path, const QString& newExt);
// Whether the file name has a dot, that is an extension ChangeLastExtension replaces.
bool HasExtension(const QString& path);
// The file at path, or, Linux names being case-sensitive, a file of the same name in another
// letter case in that folder; empty when there is neither. Hidden files count only when asked.
QString ExistingFileInAnyCase(const QString& path, bool hiddenCounts);

}  // namespace zs::paths
