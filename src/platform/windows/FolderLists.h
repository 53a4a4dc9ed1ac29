// Drive and folder list controls: the mounted volumes ("/" first) and a folder list that
// shows a folder's ancestors and subfolders; volumes scriptable by tests.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <optional>

namespace zs {

// The mount points of the mounted, ready volumes, read from the system: "/" first, the others
// in name order.
QStringList MountedVolumes();
// Test hook: while set, MountedVolumes gives this list (as given) instead of the system's.
void SetMountedVolumesForTest(std::optional<QStringList> volumes);
// The volume of the list that holds path: the longest mount point that is path or one of
// its ancestors ("/" when none is).
QString VolumeOf(const QString& path, const QStringList& volumes);

// The drive list: one entry per mounted volume.
class DriveListBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The mount point shown.
    QString Drive() const;
    // Shows the volume that holds path, without raising Change.
    void SetDriveOf(const QString& path);

  signals:
    // The user picked a volume.
    void Change();
};

// The folder list: the chain of folders from "/" down to Path, then Path's subfolders (hidden
// ones left out). A double click or Enter on an entry moves the list there.
class DirListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit DirListBox(QWidget* parent = nullptr);
    QString Path() const { return path_; }
    // Moves to a folder and raises Change; false (nothing changes) when it is not a readable
    // folder. Moving to the folder shown raises nothing.
    bool SetPath(const QString& path);
    // The folder an entry stands for.
    QString EntryPath(int row) const;

  signals:
    void Change();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Fill();
    QString path_;
};

}  // namespace zs
