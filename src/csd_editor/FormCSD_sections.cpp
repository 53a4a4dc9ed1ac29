// The unified-file editor window: the section tree and the modified mark.
#include <QTimer>
#include <QTreeWidget>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"

namespace zs {

namespace {

const QString kEmptyRow = QStringLiteral("...");
constexpr int kDocumentFlag = 2;
constexpr int kSectionTimerInterval = 100;
// Modified flags of the main pane kept by the section tree, one per tag.
constexpr int kTagFlagBase = 1000;

}  // namespace

void FormCSD::ConnectSections() {
    // The section timer runs from the window's creation until it goes.
    auto* timer = findChild<QTimer*>(QStringLiteral("Timer1"));
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer1"));
        timer->setInterval(kSectionTimerInterval);
    }
    connect(timer, &QTimer::timeout, this, [this] { TrackCsdSections(); });
    timer->start();

    if (Tree)
        connect(Tree, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* node) { Tree_NodeClick(node); });
}

void FormCSD::TrackCsdSections() {
    SharedState& m = Module1();
    if (!LEDIT1) return;
    const bool modified = LEDIT1->IsModified(kDocumentFlag);
    // A new, untouched document: nothing to track yet.
    if (LEDIT1->IsEmpty() && !modified) return;

    m.CsdTreeNodeCount = Tree ? Tree->topLevelItemCount() : 0;
    const int upper = int(m.CsdKeywords.size()) - 1;
    int k = m.TagTimerCursor + 1;
    if (k > upper) k = 1;
    m.TagTimerCursor = static_cast<int16_t>(k);

    // One tag per tick: its row shows it while the text holds it, "..." otherwise.
    if (Tree && k <= upper) {
        const QString tag = m.CsdKeywords[k];
        QTreeWidgetItem* row = Tree->topLevelItem(k - 1);
        const int count = m.CsdTreeNodeCount;
        // Each tag has its own modified flag of the pane: set by any change since the tag
        // was last searched for.
        const int flag = kTagFlagBase + k;
        if (int(TagPresence.size()) <= k) TagPresence.resize(k + 1, -1);
        if (TagPresence[k] < 0 || LEDIT1->IsModified(flag)) {
            TagPresence[k] = LEDIT1->Contains(tag) ? 1 : 0;
            LEDIT1->ClearModify(flag);
        }
        if (TagPresence[k] == 0) {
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
