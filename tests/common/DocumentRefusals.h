// Documents past each limit a window opens documents within, written as files, and the second
// line of the message that refuses each.
#pragma once

#include <QByteArray>
#include <QFile>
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

// Writes what pieces give, in turn, until it has written `bytes`.
inline bool WriteRepeated(const QString& path, const QByteArray& piece, qint64 bytes,
                          const QByteArray& tail = QByteArray()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray block = piece.repeated(qMax<qsizetype>(1, (1 << 20) / piece.size()));
    for (qint64 left = bytes; left > 0; left -= block.size())
        if (file.write(block.constData(), qMin<qint64>(left, block.size())) < 0) return false;
    return file.write(tail) == tail.size();
}

// One document of each kind of refusal: too large to be read at all, too large as the text a
// Windows-1252 file becomes, too many lines, a line too long, too much in long lines, too many
// different characters.
inline std::vector<DocumentRefusal> DocumentRefusals() {
    constexpr qint64 MB = qint64(1) << 20;
    QByteArray manyCharacters;
    for (char32_t c = 0x4E00; c <= 0x4E00 + 2048; ++c)
        manyCharacters += QString::fromUcs4(&c, 1).toUtf8();
    return {
        {"size", [](const QString& path) { return WriteSparseFile(path, (qint64(256) << 20) + 1); },
         "Its size is 257 MB; the largest document ZolvaneStudio opens is 256 MB."},
        {"Windows-1252 text",
         [](const QString& path) {
             return WriteRepeated(path, QByteArray(99, '\x80') + '\n', 88 * MB);
         },
         "Read as Windows-1252, its text takes 263 MB; the largest document ZolvaneStudio opens "
         "is 256 MB."},
        {"lines", [](const QString& path) { return WriteRepeated(path, "\n", 16'000'000, "e"); },
         "It has 16,000,001 lines; the most lines ZolvaneStudio opens is 16,000,000."},
        {"longest line",
         [](const QString& path) { return WriteRepeated(path, "0.5 ", 8 * MB + 1, "\ne\n"); },
         "Its longest line is 9 MB; the longest line ZolvaneStudio opens is 8 MB."},
        {"long lines",
         [](const QString& path) {
             return WriteRepeated(path, QByteArray(3 * MB, '7') + '\n', 3 * (3 * MB + 1));
         },
         "Its lines of 4 KB or more hold 9 MB together; ZolvaneStudio opens at most 8 MB in "
         "such lines."},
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
