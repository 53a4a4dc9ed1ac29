// Shared support of the fuzz targets.
#include "FuzzSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "TestSupport.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"

namespace zs::fuzz {

namespace {
// In memory where the system offers it: the writers sync their files, which on a disk would
// make each input cost a flush.
QTemporaryDir& ScratchDir() {
    static QTemporaryDir* dir = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable())
            return new QTemporaryDir(QStringLiteral("/dev/shm/zs-fuzz-XXXXXX"));
        return new QTemporaryDir();
    }();
    return *dir;
}
}  // namespace

void Init() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::ResetEnvironment();
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    MsgBoxScript::Enable(true);
    DialogScript::Enable(true);
    Form::SetLastWindowHandler([] {});
}

QString Scratch(const QString& name) {
    return ScratchDir().filePath(name);
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace zs::fuzz
