// Start-up with a large settings store: time from the start of the program's start-up until its
// first window is loaded, for stores of many keys and one of a single very large value, against
// reading the same store file raw.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/Registry.h"
#include "project_editor/FormORCSCO.h"

namespace {

// A store as another tool might leave it: many keys of a few values each, the program's own
// settings among them, and optionally one value of valueBytes characters.
QByteArray StoreFile(int keys, qint64 valueBytes) {
    QByteArray out = "Windows Registry Editor Version 5.00\r\n\r\n";
    // The first-run question is answered, so the start window opens without waiting for it.
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\InstallPath]\r\n\"First\"=\"0\"\r\n\r\n";
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n\"TabSize\"=\"4\"\r\n";
    if (valueBytes > 0) out += "\"Huge\"=\"" + QByteArray(valueBytes, 'v') + "\"\r\n";
    out += "\r\n";
    for (int i = 0; i < keys; ++i) {
        out += "[HKEY_CURRENT_USER\\Software\\Vendor" + QByteArray::number(i % 97) + "\\Item" +
               QByteArray::number(i) + "]\r\n";
        out += "\"Name\"=\"item number " + QByteArray::number(i) + "\"\r\n";
        out += "\"Count\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
        out += "\"Path\"=\"/home/composer/pieces/piece" + QByteArray::number(i) + ".csd\"\r\n\r\n";
    }
    return out;
}

bool WriteStore(int keys, qint64 valueBytes) {
    const QString path = zs::Registry::FilePath(zs::RegRoot::CurrentUser);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = StoreFile(keys, valueBytes);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void UnloadAll() {
    if (auto* f = zs::FormInstance<zs::FormCSD>::Peek()) f->Unload();
    if (auto* f = zs::FormInstance<zs::FormORCSCO>::Peek()) f->Unload();
    if (auto* f = zs::FormInstance<zs::Form1>::Peek()) f->Unload();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    zs::bench::PointXdgFoldersAt(root.path() + "/warm-up");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zs::Form::SetLastWindowHandler([] {});

    // One start on a store of the program's own settings first, so that the figures below hold
    // the other keys alone.
    if (!WriteStore(0, 0)) return 1;
    zs::ResetModule1();
    zs::FormInstance<zs::Form1>::Get();
    UnloadAll();

    struct Case {
        const char* name;
        int keys;
        qint64 valueBytes;
    };
    const Case cases[] = {
        {"1,000 keys", 1000, 0},
        {"4,000 keys", 4000, 0},
        {"16,000 keys", 16000, 0},
        {"one 10 MB value", 0, 10 * 1000 * 1000},
    };
    std::printf("%-18s %10s %14s %12s %8s\n", "store", "file MB", "first window ms", "raw read ms",
                "ratio");
    int n = 0;
    for (const Case& c : cases) {
        zs::bench::PointXdgFoldersAt(root.path() + "/case" + QString::number(n++));
        if (!WriteStore(c.keys, c.valueBytes)) return 1;
        const QString path = zs::Registry::FilePath(zs::RegRoot::CurrentUser);

        QElapsedTimer raw;
        raw.start();
        QFile again(path);
        if (!again.open(QIODevice::ReadOnly)) return 1;
        const qint64 rawBytes = again.readAll().size();
        const double rawMs = raw.nsecsElapsed() / 1e6;

        zs::ResetModule1();
        QElapsedTimer start;
        start.start();
        zs::FormInstance<zs::Form1>::Get();
        const double startMs = start.nsecsElapsed() / 1e6;
        UnloadAll();
        std::printf("%-18s %10.2f %14.1f %12.2f %8.1f\n", c.name, rawBytes / 1e6, startMs, rawMs,
                    startMs / std::max(rawMs, 0.001));
    }
    return 0;
}
