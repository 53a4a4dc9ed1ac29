// Fuzz target of the bookmark side-file reader: any bytes give fifteen slots; the slots written
// back and read again are the same slots, and a side file in the written form reads and writes
// back byte for byte. The file also loads into a pane and its list as the window loads it.
#include "csd_editor/Bookmarks.h"

#include <QTreeWidget>

#include "FuzzSupport.h"
#include "platform/LeditControl.h"

namespace {

bool SameEntries(const zs::BookmarkEntries& a, const zs::BookmarkEntries& b) {
    for (int i = 0; i < zs::kBookmarkSlotCount; ++i) {
        if (a[i].used() != b[i].used()) return false;
        if (a[i].used() && (a[i].line != b[i].line || a[i].nodeText != b[i].nodeText)) return false;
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
    if (!zs::fuzz::WriteInput(path, bytes)) return 0;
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
