// Helpers shared by every test program: temporary folders, the isolated environment, files.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace zs::test {

// A fresh temporary folder for one test; removed when it goes out of scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    QString path() const;
    // Absolute path of a name inside the folder.
    QString file(const QString& name) const;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Writes bytes to a file (creating folders), returns false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at fresh empty
// folders of the test program's own temporary tree (called before each test).
void ResetEnvironment();

// Runs the event loop for the given milliseconds.
void Pump(int ms = 0);

// Pumps events until the condition holds; the generous bound only stops a hung test.
bool WaitUntil(const std::function<bool()>& condition, int ms = 60000);

}  // namespace zs::test
