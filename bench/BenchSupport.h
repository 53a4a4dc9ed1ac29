// What every benchmark needs before it starts the program's code: fresh per-user folders, so a
// figure never depends on the settings or data of whoever runs it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zs::bench {

// Points the XDG folders at new private folders under root.
inline void PointXdgFoldersAt(const QString& root) {
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root + "/" + name;
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toUtf8());
    }
}

// What a benchmark of windows starts with: the offscreen platform, the settings and data
// folders in a fresh temporary folder (home), then the application.
struct OffscreenHome {
    OffscreenHome() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        PointXdgFoldersAt(home.path());
    }
    QTemporaryDir home;
};
class OffscreenApplication : public OffscreenHome, public QApplication {
  public:
    OffscreenApplication(int& argc, char** argv) : QApplication(argc, argv) {}
};

}  // namespace zs::bench
