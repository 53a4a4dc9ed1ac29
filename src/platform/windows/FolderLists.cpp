// Drive and folder lists over the mounted volumes and the file system.
#include "platform/windows/FolderLists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

namespace zs {

namespace {
// While set, MountedVolumes returns this list exactly as given: it is not sorted and "/" is not
// added. Setting std::nullopt goes back to asking the system.
std::optional<QStringList> g_testVolumes;
// Each list entry keeps its full folder path under this role. The shown text is only the indented
// last name.
constexpr int kPathRole = Qt::UserRole;

// Relative paths are resolved against the current directory before "." and ".." segments and
// doubled separators are removed.
QString Clean(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Compares whole path components. "/mnt/usb2" is not within "/mnt/usb", because the root must be
// followed by a slash. "/" needs its own case, since adding a slash to it would give "//".
bool IsWithin(const QString& path, const QString& root) {
    if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
}  // namespace

QStringList MountedVolumes() {
    if (g_testVolumes) return *g_testVolumes;
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        // A mount point reported more than once is kept once.
        if (!roots.contains(root)) roots << root;
    }
    std::sort(roots.begin(), roots.end());
    // After sorting, "/" is taken out and put first, so it leads the list even when the system did
    // not report it.
    roots.removeAll(QStringLiteral("/"));
    roots.prepend(QStringLiteral("/"));
    return roots;
}

void SetMountedVolumesForTest(std::optional<QStringList> volumes) {
    g_testVolumes = std::move(volumes);
}

QString VolumeOf(const QString& path, const QStringList& volumes) {
    const QString clean = Clean(path);
    QString best = QStringLiteral("/");
    for (const QString& root : volumes) {
        const QString r = Clean(root);
        // The longest matching root wins. For "/mnt/usb/docs" with "/", "/mnt" and "/mnt/usb", the
        // result is "/mnt/usb". The result is the cleaned root, and "/" comes back even when it is
        // not in the list.
        if (IsWithin(clean, r) && r.size() > best.size()) best = r;
    }
    return best;
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    // Text and data are both the mount point, and Drive reads the data.
    for (const QString& root : MountedVolumes()) addItem(root, root);
    // activated fires only on a user's choice, not on setCurrentIndex, so SetDriveOf raises
    // nothing.
    connect(this, &QComboBox::activated, this, [this] { emit Change(); });
}

QString DriveListBox::Drive() const {
    return currentData().toString();
}

void DriveListBox::SetDriveOf(const QString& path) {
    QStringList roots;
    for (int i = 0; i < count(); ++i) roots << itemData(i).toString();
    const QString root = VolumeOf(path, roots);
    for (int i = 0; i < count(); ++i)
        if (Clean(itemData(i).toString()) == root) {
            setCurrentIndex(i);
            return;
        }
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SetPath(item->data(kPathRole).toString()); });
}

bool DirListBox::SetPath(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // The folder must be listable (readable) and enterable (executable) for Fill to read its
    // subfolders.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    const QString clean = Clean(path);
    // The cleaned form is compared, so "/home/x/" and "/home/x" count as the same folder: nothing
    // refills and nothing is raised.
    if (clean == path_) return true;
    path_ = clean;
    Fill();
    emit Change();
    return true;
}

QString DirListBox::EntryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}

void DirListBox::Fill() {
    clear();
    // The chain from the root down to the folder shown, each one indented under its parent.
    QStringList chain;
    // Walks up to the root, prepending each level, so the chain runs root first. "/home/ann" gives
    // "/", "/home", "/home/ann". A failed cdUp also ends the walk.
    for (QDir dir(path_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // The root has no file name, so it is shown as "/".
        const QString name = folder == QLatin1String("/") ? folder : QFileInfo(folder).fileName();
        auto* entry = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                          QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(kPathRole, folder);
        // Each level is indented two spaces more than its parent. After the loop, depth equals the
        // chain length, so subfolders sit one level under the current folder.
        ++depth;
    }
    // The current folder is the last chain entry; it is selected once the subfolders are added.
    const int current = count() - 1;
    const QStringList subfolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* entry = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirClosedIcon),
                                          QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(kPathRole, QDir(path_).filePath(name));
    }
    setCurrentRow(current);
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // Enter is consumed even when SetPath refuses the entry; other keys go to the list.
        SetPath(currentItem()->data(kPathRole).toString());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace zs
