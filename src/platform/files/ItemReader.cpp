// Sequential reader of comma and line-end separated items from a Windows-1252 text file.
#include "platform/files/ItemReader.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {

bool ItemReader::Open(const QString& path) {
    Close();
    // A file that cannot be read leaves the reader empty, because Close has already cleared it.
    auto bytes = ReadRegularFile(path);
    if (!bytes) return false;
    bytes_ = std::move(*bytes);
    return true;
}

void ItemReader::SetBytes(const QByteArray& bytes) {
    bytes_ = bytes;
    pos_ = 0;
}

void ItemReader::Close() {
    bytes_.clear();
    pos_ = 0;
}

TextItem ItemReader::Read() {
    TextItem item;
    const qsizetype n = bytes_.size();
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (pos_ < n && bytes_[pos_] == ' ') ++pos_;

    if (pos_ < n && bytes_[pos_] == '"') {
        item.quoted = true;
        const qsizetype start = ++pos_;
        while (pos_ < n && bytes_[pos_] != '"') ++pos_;
        item.text = FromAnsi(bytes_.mid(start, pos_ - start));
        if (pos_ < n) ++pos_;  // closing quote
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
        qsizetype end = pos_;
        while (end > start && bytes_[end - 1] == ' ') --end;
        item.text = FromAnsi(bytes_.mid(start, end - start));
    }

    // The separator belongs to the item just read.
    if (pos_ < n) {
        // A CRLF is taken as one separator, so no empty item appears between its CR and LF.
        if (bytes_[pos_] == '\r') {
            ++pos_;
            if (pos_ < n && bytes_[pos_] == '\n') ++pos_;
        } else {
            ++pos_;  // ',' or LF
        }
    }
    // Past the end every call returns an empty, unquoted item.
    return item;
}

QString ItemReader::ReadValue() {
    const TextItem item = Read();
    // Quoted items keep their text; unquoted ones have their numbers rewritten.
    return item.quoted ? item.text : ItemValueText(item.text);
}

QString ItemValueText(const QString& item) {
    static const QRegularExpression kNumber(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    // Accepted forms include "1.", ".5" and "+3e2"; text such as "0x1" or " 1" is returned
    // unchanged.
    if (!kNumber.match(item).hasMatch()) return item;
    bool ok = false;
    const double value = item.toDouble(&ok);
    // A number out of range, such as "1e999", stays as written.
    if (!ok || !std::isfinite(value)) return item;
    return LTrimBlanks(NumText(value == 0 ? 0.0 : value));  // "-0" reads as 0
}

}  // namespace zs
