// Files dropped onto an editor window: the first local file of the drag is opened once the
// drop is over, never inserted as text.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

class QMimeData;
class QObject;
class QWidget;

namespace zs {

// The first local file a drag carries; empty when it carries none.
QString DroppedFile(const QMimeData* data);

// Makes each control a target for dropped files: a drop calls `open` with the first file,
// after the drag and drop machinery has finished, while `context` lives. `refuse`, when given,
// names the places of a control (point in its own coordinates) where files are not taken.
void AcceptFileDrops(QObject* context, const QList<QWidget*>& targets,
                     const std::function<void(const QString&)>& open,
                     const std::function<bool(QWidget*, const QPoint&)>& refuse = {});

}  // namespace zs
