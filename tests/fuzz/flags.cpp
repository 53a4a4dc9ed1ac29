// Fuzz target of the flag-list readers (CSFlags.dat and DSFlags.dat): any bytes give a list (the
// second file keeps one item per whole record); the list written and read again is the same
// list, and a file in the written form reads and writes back byte for byte.
#include <algorithm>

#include "FuzzSupport.h"
#include "runs/FlagLists.h"

namespace {

using Reader = QStringList (*)(const QString&);
using Writer = bool (*)(const QString&, const QStringList&);

// The written form is the well-formed one: read back it gives the same list, and that list
// written again gives the same bytes.
void RoundTrip(const QByteArray& bytes, Reader read, Writer write, bool keepsEveryRecord) {
    const QString path = zs::fuzz::Scratch(QStringLiteral("flags.dat"));
    const QString saved = zs::fuzz::Scratch(QStringLiteral("saved.dat"));
    if (!zs::fuzz::WriteInput(path, bytes)) return;
    const QStringList items = read(path);
    const qsizetype records =
        std::min<qsizetype>(bytes.size() / zs::kFlagRecordLength, zs::kMaxFlagRecords);
    ZS_FUZZ_CHECK(keepsEveryRecord ? items.size() == records : items.size() <= records);
    ZS_FUZZ_CHECK(write(saved, items));
    const QByteArray written = zs::fuzz::ReadAll(saved);
    ZS_FUZZ_CHECK(read(saved) == items);
    ZS_FUZZ_CHECK(write(saved, items) && zs::fuzz::ReadAll(saved) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    RoundTrip(bytes, &zs::ReadCSFlags, &zs::WriteCSFlags, false);
    RoundTrip(bytes, &zs::ReadDSFlags, &zs::WriteDSFlags, true);
    return 0;
}
