// Fuzz target of the bookmark side-file reader: any bytes give fifteen slots; the slots written
// back and read again are the same slots, and a side file in the written form, or laid out as
// the program writes one, reads and writes back byte for byte. The file also loads into a pane and
// its list as the window loads it.
#include "editing/Bookmarks.h"

#include <QRegularExpression>
#include <QTreeWidget>

#include "FuzzSupport.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace {

bool SameEntries(const zs::BookmarkEntries& a, const zs::BookmarkEntries& b) {
    for (int i = 0; i < zs::kBookmarkSlotCount; ++i) {
        if (a[i].used() != b[i].used()) return false;
        if (a[i].used() && (a[i].line != b[i].line || a[i].nodeText != b[i].nodeText)) return false;
    }
    return true;
}

// A field: the text, then blanks to its width.
QByteArray Padded(const QByteArray& text) {
    return text + QByteArray(zs::kBookmarkFieldLength - text.size(), ' ');
}

// A record of a bookmarked line: its number as the program writes numbers (a blank or "-",
// digits without leading zeros, within 32 bits), and a list text of Windows-1252 that reads
// back to the same bytes and is not the free mark.
bool UsedRecord(const QByteArray& record) {
    const QByteArray line = record.left(zs::kBookmarkFieldLength);
    const QByteArray node = record.mid(zs::kBookmarkFieldLength);
    static const QRegularExpression number(QStringLiteral("^(?: 0|[ -][1-9][0-9]{0,9}) *$"));
    if (!number.match(QString::fromLatin1(line)).hasMatch()) return false;
    bool fits = false;
    line.trimmed().toInt(&fits);
    const QString text = zs::FromAnsi(node);
    return fits && zs::ToAnsi(text) == node && zs::TrimBlanks(text) != zs::kNoBookmark;
}

// A side file laid out as the program writes one: fifteen records, each a bookmarked line or
// the free mark after the free text ("[NONE]" in every free record, or "---" in every one).
bool WellFormed(const QByteArray& bytes, const QByteArray& freeText) {
    if (bytes.size() != zs::kBookmarkSlotCount * zs::kBookmarkRecordLength) return false;
    const QByteArray free = Padded(freeText) + Padded("[NONE]");
    for (qsizetype at = 0; at < bytes.size(); at += zs::kBookmarkRecordLength) {
        const QByteArray record = bytes.mid(at, zs::kBookmarkRecordLength);
        if (record != free && !UsedRecord(record)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    const zs::BookmarkEntries entries = zs::ParseBookmarkFile(bytes);
    // A document's side file marks free slots "[NONE]", a score's "---": both read back.
    for (const QString& freeText : {zs::kNoBookmark, QStringLiteral("---")}) {
        const QByteArray written = zs::BookmarkFileBytes(entries, freeText);
        ZS_FUZZ_CHECK(written.size() == zs::kBookmarkSlotCount * zs::kBookmarkRecordLength);
        const zs::BookmarkEntries again = zs::ParseBookmarkFile(written);
        ZS_FUZZ_CHECK(SameEntries(entries, again));
        ZS_FUZZ_CHECK(zs::BookmarkFileBytes(again, freeText) == written);
        if (WellFormed(bytes, freeText.toLatin1())) ZS_FUZZ_CHECK(written == bytes);
    }

    // Through the window's own path: the side file on disk, a pane of twenty lines, the list.
    static zs::LeditControl* pane = [] {
        auto* p = new zs::LeditControl;
        QString text;
        for (int i = 1; i <= 20; ++i) text += QStringLiteral("line %1\n").arg(i);
        p->SetText(text);
        return p;
    }();
    static QTreeWidget* tree = [] {
        auto* t = new QTreeWidget;
        for (int i = 0; i < zs::kBookmarkSlotCount; ++i) new QTreeWidgetItem(t);
        return t;
    }();
    const QString path = zs::fuzz::Scratch(QStringLiteral("x.bkm"));
    if (!zs::test::WriteFile(path, bytes)) return 0;
    zs::BookmarkList list(pane, tree);
    ZS_FUZZ_CHECK(list.Load(path));
    for (int slot = 1; slot <= zs::kBookmarkSlotCount; ++slot) {
        const zs::BookmarkEntry& e = entries[slot - 1];
        const bool shown = e.used() && e.line >= 1 && e.line <= pane->LineCount();
        ZS_FUZZ_CHECK(list.IsFree(slot) == !shown);
        if (shown) ZS_FUZZ_CHECK(list.LineOf(slot) == e.line);
    }
    ZS_FUZZ_CHECK(list.Save(zs::fuzz::Scratch(QStringLiteral("saved.bkm"))));
    list.Clear();
    return 0;
}
