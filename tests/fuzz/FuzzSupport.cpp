// Shared support of the fuzz targets.
#include "FuzzSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "TestSupport.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/windows/Form.h"

namespace zs::fuzz {

namespace {
// In memory where the system offers it: the writers sync their files, which on a disk would
// make each input cost a flush. Named as a test program's folder, so that the folder of a
// target that crashed is removed when the next test program starts; removed at the end.
QTemporaryDir& ScratchDir() {
    static QTemporaryDir dir = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable()
                   ? QTemporaryDir(QFile::decodeName(test::TestProgramFolderPattern(
                         QStringLiteral("/dev/shm"), QStringLiteral("fuzz"))))
                   : QTemporaryDir();
    }();
    return dir;
}
}  // namespace

void Init() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the target puts in the temporary folder goes with it at its end.
    static const test::TestProgramFolder temporary;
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
