// Shared test helpers.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace zs::test {

TempDir::TempDir() : dir_(std::make_unique<QTemporaryDir>()) {}
TempDir::~TempDir() = default;
QString TempDir::path() const {
    return dir_->path();
}
QString TempDir::file(const QString& name) const {
    return dir_->path() + "/" + name;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void ResetEnvironment() {
    static QTemporaryDir* root = nullptr;
    static int counter = 0;
    if (!root) root = new QTemporaryDir();
    const QString base = root->path() + "/env" + QString::number(++counter);
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    const char* folders[] = {"config", "data", "cache", "runtime"};
    for (int i = 0; i < 4; ++i) {
        const QString p = base + "/" + folders[i];
        QDir().mkpath(p);
        QFile::setPermissions(
            p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(names[i], p.toLocal8Bit());
    }
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0) QThread::msleep(2);
    } while (t.elapsed() < ms);
}

bool WaitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() >= ms) return false;
        Pump(10);
    }
    return true;
}

}  // namespace zs::test
