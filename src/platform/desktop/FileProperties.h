// The file properties sheet: the file manager's properties window over D-Bus, or a small
// read-only dialog of our own where no file manager answers.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class QDialog;

namespace zs {

class FileProperties {
  public:
    // Returns at once; a missing file or a refused request shows nothing and reports nothing.
    static void Show(const QString& fileName, QWidget* owner);

    // Our own sheet for one file (null when the file does not exist).
    static QDialog* CreateFallbackDialog(const QString& fileName, QWidget* owner);

    // Test hook: when set, replaces the D-Bus call; returns true when a file manager answered.
    static void SetFileManagerHook(std::function<bool(const QString& uri)> hook);
};

}  // namespace zs
