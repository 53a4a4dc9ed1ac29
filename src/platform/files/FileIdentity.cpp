// File identities from the system's file status.
#include "platform/files/FileIdentity.h"

#include <sys/stat.h>

#include <QFile>

namespace zs {

FileIdentity IdentityOf(const struct stat& st) {
    // The time is counted in nanoseconds: whole seconds times 10^9 plus the nanosecond part, so 2
    // s and 5 ns give 2000000005.
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<FileIdentity> CurrentFileIdentity(const QString& path) {
    struct stat st {};
    // An empty path gives nullopt without calling stat; so does any failed stat.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return IdentityOf(st);
}

}  // namespace zs
