// Dropped files of the editor windows.
#include "editing/FileDrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace zs {

namespace {

// One filter instance serves every target control. It is parented to the context object, so it is
// deleted along with it.
class DropFilter : public QObject {
  public:
    DropFilter(QObject* context, std::function<void(const QString&)> open,
               std::function<bool(QWidget*, const QPoint&)> refuse)
        : QObject(context), context_(context), open_(std::move(open)), refuse_(std::move(refuse)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                // A drag with no local file is not handled here, so the control's own drag
                // handling still sees it.
                if (DroppedFile(drag->mimeData()).isEmpty()) return false;
                // A refused place rejects the drag and consumes the event, so the control
                // underneath does not accept it either.
                if (Refused(watched, drag->position().toPoint())) {
                    drag->ignore();
                    return true;
                }
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString path = DroppedFile(drop->mimeData());
                if (path.isEmpty()) return false;
                if (Refused(watched, drop->position().toPoint())) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                // Opened once the drop is over: a prompt or a hand-over must not run inside
                // the drag and drop machinery.
                const auto open = open_;
                QMetaObject::invokeMethod(
                    context_, [open, path] { open(path); }, Qt::QueuedConnection);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    bool Refused(QObject* watched, const QPoint& at) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Without a refuse function, or when the watched object is not a widget, no place is
        // refused.
        return refuse_ && widget && refuse_(widget, at);
    }

    QObject* context_;
    std::function<void(const QString&)> open_;
    std::function<bool(QWidget*, const QPoint&)> refuse_;
};

}  // namespace

QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

void AcceptFileDrops(QObject* context, const QList<QWidget*>& targets,
                     const std::function<void(const QString&)>& open,
                     const std::function<bool(QWidget*, const QPoint&)>& refuse) {
    // Each call creates and installs its own new filter; null targets are skipped.
    auto* filter = new DropFilter(context, open, refuse);
    for (QWidget* w : targets) {
        if (!w) continue;
        w->setAcceptDrops(true);
        w->installEventFilter(filter);
    }
}

}  // namespace zs
