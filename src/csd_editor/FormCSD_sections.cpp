// The unified-file editor window: the section tree and the modified mark.
#include <QTimer>
#include <QTreeWidget>
#include <limits>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"

namespace zs {

namespace {

const QString kEmptyRow = QStringLiteral("...");
constexpr int kDocumentFlag = 2;
constexpr int kSectionTimerInterval = 100;

// The tags the tree has rows for: the items of the tag list after its empty first one.
QStringList RowTags() {
    return Module1().CsdKeywords.mid(1);
}

// Reads the pane's text where it lies, for the tag counts.
TagCounts::Reader ReaderOf(const LeditControl& pane) {
    return [&pane](std::int64_t start, std::int64_t end) {
        const auto [before, after] = pane.BytesInPlace(long(start), long(end));
        return TextPieces{before, after};
    };
}

}  // namespace

void FormCSD::ConnectSections() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kSectionTimerInterval);
    connect(Timer1, &QTimer::timeout, this, [this] { TrackCsdSections(); });

    // The counts follow every edit of the main pane, from its empty start on.
    SectionTags.SetTags(RowTags());
    connect(LEDIT1, &LeditControl::Editing, this, [this](const LeditControl::TextEdit& edit) {
        SectionTags.BeforeEdit(edit.position, edit.removed, edit.inserted, ReaderOf(*LEDIT1));
    });
    // What a tick shows can be out of date after a change of the text or of its modified
    // flags, a new caption or rows written by others: each of them wakes the timer.
    connect(LEDIT1, &LeditControl::Modified, this, &FormCSD::WakeSections);
    connect(this, &QWidget::windowTitleChanged, this, &FormCSD::WakeSections);
    if (Tree) {
        connect(Tree, &QTreeWidget::itemChanged, this, &FormCSD::WakeSections);
        connect(Tree, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* node) { Tree_NodeClick(node); });
    }
    WakeSections();
}

void FormCSD::WakeSections() {
    if (Timer1 && !Timer1->isActive()) Timer1->start();
}

void FormCSD::TrackCsdSections() {
    SharedState& m = Module1();
    if (!LEDIT1) return;
    // Whatever this tick finds, it leaves nothing for the next one to do.
    Timer1->stop();
    const bool modified = LEDIT1->IsModified(kDocumentFlag);
    // A new, untouched document: nothing to track yet.
    if (LEDIT1->IsEmpty() && !modified) return;

    // A tag list read anew since the counts began is counted afresh, once.
    const TagCounts::Reader read = ReaderOf(*LEDIT1);
    if (SectionTags.Tags() != RowTags()) {
        SectionTags.SetTags(RowTags());
        SectionTags.Recount(read(0, std::numeric_limits<long>::max()));
    }
    SectionTags.Settle(read);

    m.CsdTreeNodeCount = Tree ? Tree->topLevelItemCount() : 0;
    const int upper = int(m.CsdKeywords.size()) - 1;
    int cursor = m.TagTimerCursor + 1;
    if (cursor > upper) cursor = 1;
    m.TagTimerCursor = static_cast<int16_t>(cursor);

    // Every tag, from the cursor on: its row shows it while the text holds it, "..."
    // otherwise (a tag the list repeats is shown by one row only).
    for (int step = 0; Tree && step < upper; ++step) {
        const int k = (cursor - 1 + step) % upper + 1;
        const QString& tag = m.CsdKeywords[k];
        QTreeWidgetItem* row = Tree->topLevelItem(k - 1);
        const int count = m.CsdTreeNodeCount;
        if (!SectionTags.Holds(k - 1)) {
            for (int i = 0; i < count; ++i) {
                QTreeWidgetItem* other = Tree->topLevelItem(i);
                if (other && row && other->text(0) == tag) row->setText(0, kEmptyRow);
            }
        } else {
            bool shown = false;
            for (int i = 0; i < count && !shown; ++i) {
                QTreeWidgetItem* other = Tree->topLevelItem(i);
                shown = other && other->text(0) == tag;
            }
            if (!shown && row) row->setText(0, tag);
        }
    }

    if (modified && !windowTitle().endsWith(QLatin1Char('*')))
        setWindowTitle(windowTitle() + QLatin1Char('*'));
    // The rows and the caption written here woke the timer again: it rests all the same.
    Timer1->stop();
}

void FormCSD::Tree_NodeClick(QTreeWidgetItem* node) {
    if (node && node->text(0) != kEmptyRow) {
        LEDIT1->SearchDirection = kSearchWhole;
        LEDIT1->SearchWholeWords = true;
        LEDIT1->SearchFindString = node->text(0);
        LEDIT1->Find();
        LEDIT1->SearchWholeWords = false;
    }
    LEDIT1->SetFocus();
}

}  // namespace zs
