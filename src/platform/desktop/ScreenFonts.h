// The screen's font list and the face the system really draws for a name; scriptable by tests.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zs {

class ScreenFonts {
  public:
    // The families installed for the screen, as the font system names them.
    static QStringList Families();
    // The family the font system draws when an editor pane asks for name (the name itself
    // when installed; otherwise the substitute it maps the name to).
    static QString FaceInUse(const QString& name);
    // True when the face in use for name is name itself (letter case aside).
    static bool IsInstalled(const QString& name);

    // Test hook: while set, Families gives this list instead of the system's.
    static void SetForTest(std::optional<QStringList> families);
};

}  // namespace zs
