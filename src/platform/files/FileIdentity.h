// Which file a path names and the state it is in, told without reading it: device and inode,
// size, and modification time to the nanosecond.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct stat;

namespace zs {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // since the epoch
    bool operator==(const FileIdentity&) const = default;
};

// The identity a file's status gives.
FileIdentity IdentityOf(const struct stat& st);

// The file at path as it is now (symbolic links followed); nullopt when there is none, or it
// cannot be looked at.
std::optional<FileIdentity> CurrentFileIdentity(const QString& path);

}  // namespace zs
