// Fuzz target of the flag-list readers (CSFlags.dat and DSFlags.dat): any bytes give a list (the
// second file keeps one item per whole record); the list written and read again is the same
// list, a file in the written form reads and writes back byte for byte, and so does any file
// laid out as the program writes it.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"
#include "runs/FlagLists.h"

namespace {

using Reader = QStringList (*)(const QString&);
using Writer = bool (*)(const QString&, const QStringList&);
using Layout = bool (*)(const QByteArray&);

// A record text as a hand-made file may hold it: Windows-1252 that reads back to the same
// bytes, without blanks at its end (which the reader drops).
bool PlainText(const QByteArray& text) {
    const QString read = zs::FromAnsi(text);
    return zs::ToAnsi(read) == text && zs::RTrimBlanks(read) == read;
}

// CSFlags.dat: type code 8, a length of 1 to 46, that many bytes of text, zeros after.
bool CSFlagsRecord(const QByteArray& record) {
    const int length = static_cast<quint8>(record[2]) | (static_cast<quint8>(record[3]) << 8);
    if (record[0] != 8 || record[1] != 0 || length < 1 || length > zs::kFlagTextMax) return false;
    const QByteArray text = record.mid(4, length);
    return PlainText(text) &&
           record.mid(4 + length) == QByteArray(zs::kFlagRecordLength - 4 - length, '\0');
}

// DSFlags.dat: the text, then blanks to the end of the record.
bool DSFlagsRecord(const QByteArray& record) {
    qsizetype end = record.size();
    while (end > 0 && record[end - 1] == ' ') --end;
    return PlainText(record.left(end));
}

// A file whose every record has the layout the program writes: what it reads from such a file
// it writes back byte for byte.
bool WellFormed(const QByteArray& bytes, Layout record) {
    if (bytes.size() % zs::kFlagRecordLength != 0 ||
        bytes.size() / zs::kFlagRecordLength > zs::kMaxFlagRecords)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += zs::kFlagRecordLength)
        if (!record(bytes.mid(at, zs::kFlagRecordLength))) return false;
    return true;
}

// The written form is the well-formed one: read back it gives the same list, and that list
// written again gives the same bytes.
void RoundTrip(const QByteArray& bytes, Reader read, Writer write, bool keepsEveryRecord,
               Layout layout) {
    const QString path = zs::fuzz::Scratch(QStringLiteral("flags.dat"));
    const QString saved = zs::fuzz::Scratch(QStringLiteral("saved.dat"));
    if (!zs::test::WriteFile(path, bytes)) return;
    const QStringList items = read(path);
    const qsizetype records =
        std::min<qsizetype>(bytes.size() / zs::kFlagRecordLength, zs::kMaxFlagRecords);
    ZS_FUZZ_CHECK(keepsEveryRecord ? items.size() == records : items.size() <= records);
    ZS_FUZZ_CHECK(write(saved, items));
    const QByteArray written = zs::test::ReadFile(saved);
    ZS_FUZZ_CHECK(read(saved) == items);
    ZS_FUZZ_CHECK(write(saved, items) && zs::test::ReadFile(saved) == written);
    if (WellFormed(bytes, layout)) ZS_FUZZ_CHECK(written == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    RoundTrip(bytes, &zs::ReadCSFlags, &zs::WriteCSFlags, false, &CSFlagsRecord);
    RoundTrip(bytes, &zs::ReadDSFlags, &zs::WriteDSFlags, true, &DSFlagsRecord);
    return 0;
}
