// Documents past a limit of the documents a window opens, refused cheaply, written as files, and
// the second line of the message that refuses each: one refused by its size before a byte of it
// is read, one refused once it is read and measured. The edges of every limit are tested where
// documents are measured; these go through each way a document reaches a window.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "TestSupport.h"

namespace zs::test {

struct DocumentRefusal {
    const char* kind = "";
    std::function<bool(const QString&)> write;
    QString why;  // after "The file is too large to open!" and the path
};

// A sparse file just past the size limit, which takes no room and is never read, and a few
// kilobytes of one character too many.
inline std::vector<DocumentRefusal> DocumentRefusals() {
    QByteArray manyCharacters;
    for (char32_t c = 0x4E00; c <= 0x4E00 + 2048; ++c)
        manyCharacters += QString::fromUcs4(&c, 1).toUtf8();
    return {
        {"size", [](const QString& path) { return WriteSparseFile(path, (qint64(256) << 20) + 1); },
         "Its size is 257 MB; the largest document ZolvaneStudio opens is 256 MB."},
        {"characters",
         [manyCharacters](const QString& path) { return WriteFile(path, manyCharacters + "\n"); },
         "It uses 2,049 different characters; the most different characters ZolvaneStudio opens "
         "is 2,048."},
    };
}

inline QString RefusalMessage(const QString& path, const DocumentRefusal& refusal) {
    return "The file is too large to open!\r\n" + path + "\r\n" + refusal.why;
}

}  // namespace zs::test
