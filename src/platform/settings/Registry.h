// Settings store in place of the registry: one export-layout file per root, safe between
// running instances.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zs {

class RegistryStore;

enum class RegRoot { CurrentUser, ClassesRoot };
enum class RegType { String, ExpandString, Dword, Binary };
// How long a write waits while another holds the store's lock: a few seconds at most, or not at
// all (for a write that is merely tried again later, such as one of the start-up's).
enum class RegLockWait { Bounded, None };

struct RegValue {
    RegType type = RegType::String;
    QString text;       // String, ExpandString
    quint32 dword = 0;  // Dword
    QByteArray binary;  // Binary
};

// One value of several written in one step (Registry::WriteValues).
struct RegWrite {
    enum Mode {
        Always,
        WhereMissing,  // only where the store holds no value of that name that it reads
    };
    QString keyPath;
    QString valueName;
    RegValue value;
    Mode mode = Always;
};

// Each root is one file in the layout of a registry export: a header line, then for each key
// "[HKEY_CURRENT_USER\Key\Path]" followed by its values, "Name"="text" ('\' and '"' escaped
// with '\'), @= for the key's default value, dword:0000002a, hex:01,02 and hex(2): for an
// expandable text. A text holding a NUL, CR or LF (or a broken surrogate) is stored as hex(1):
// (UTF-16LE), so every text, embedded NULs included, reads back exactly as written.
//
// Key paths and value names compare without regard to case and keep the case first written;
// leading, trailing and doubled backslashes are dropped. A damaged line is skipped when reading;
// a write replaces or adds the lines of what it changes and keeps every other line as the bytes
// it was (RegistryStore holds the format). Reads take no lock and parse the file only when it
// changed since the last parse: every write replaces the file whole by rename, so a read sees
// one whole file however long another holds the lock.
// Each write takes an exclusive lock on "<file>.lock", reads, changes and replaces the file
// atomically, so concurrent writers in any number of processes never lose each other's values.
// A write waits at most about two seconds for the lock, then fails and leaves the file as it
// was; writes that follow such a failure within that time do not wait again while the lock is
// still held, so a burst of writes (a window's close) waits once in all.
// Writes return false when the store cannot be written, or when a key path or value name
// cannot stand in one line of the file (it holds CR, LF, NUL or a broken surrogate); a key
// path deeper than the registry's 512 levels is refused too, and its section line in a file is
// no key (kept as it was, as a damaged one). LastWriteError() tells the reason: the system's,
// or that another running instance holds the store.
class Registry {
  public:
    // Text of a plain text value; nullopt when the key or value is missing or the value is of
    // another type. valueName "" means the key's default value.
    static std::optional<QString> ReadString(RegRoot root, const QString& keyPath,
                                             const QString& valueName);
    static std::optional<RegValue> ReadValue(RegRoot root, const QString& keyPath,
                                             const QString& valueName);
    // The root's keys as the file holds them now, for several values read from one state;
    // null when the file exists but cannot be read (a missing file is an empty store).
    static std::shared_ptr<const RegistryStore> Read(RegRoot root);
    // Creates the key and its parents as needed.
    static bool WriteString(RegRoot root, const QString& keyPath, const QString& valueName,
                            const QString& text);
    static bool WriteValue(RegRoot root, const QString& keyPath, const QString& valueName,
                           const RegValue& value);
    // Writes every value of writes, in their order, as one step: one read-modify-write under
    // the exclusive lock and one replace of the file, however many values. The store as it was
    // then written (or found, when nothing changed); null when a key path or value name cannot
    // stand in the file (nothing is written then) or the store could not be written.
    static std::shared_ptr<const RegistryStore> WriteValues(RegRoot root,
                                                            const std::vector<RegWrite>& writes);
    // Intermediate keys are created. The root itself ("") always exists.
    static bool CreateKey(RegRoot root, const QString& keyPath);
    // True also for a key that is only implied as the parent of a stored key.
    static bool KeyExists(RegRoot root, const QString& keyPath);
    // Deletes a key with its values; refused (false) while it has subkeys, when it is missing,
    // and for the root.
    static bool DeleteKey(RegRoot root, const QString& keyPath);
    // False when the value (or its key) is missing.
    static bool DeleteValue(RegRoot root, const QString& keyPath, const QString& valueName);
    // Reads, changes and writes several values as one step: change runs over the root's keys
    // as the file holds them, under the exclusive lock, so no other writer in any process comes
    // between its reads and its writes. change returns false to leave the store as it was.
    // False when change refused or the store could not be written.
    static bool Transact(RegRoot root, const std::function<bool(RegistryStore&)>& change,
                         RegLockWait wait = RegLockWait::Bounded);
    // Why the last write of this thread failed: the system's words ("No space left on device"),
    // or "Another running ZolvaneStudio holds the settings store." when the lock stayed held;
    // empty after a write that succeeded or that its change refused.
    static QString LastWriteError();
    // $XDG_CONFIG_HOME/ZolvaneStudio/user.reg or classes.reg ($HOME/.config when unset).
    static QString FilePath(RegRoot root);
};

}  // namespace zs
