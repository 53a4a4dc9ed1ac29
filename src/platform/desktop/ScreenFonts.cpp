// Font list through the font database, with a list a test can put in its place.
#include "platform/desktop/ScreenFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace zs {

namespace {
std::optional<QStringList> g_testFamilies;
}

QStringList ScreenFonts::Families() {
    if (g_testFamilies) return *g_testFamilies;
    return QFontDatabase::families();
}

QString ScreenFonts::FaceInUse(const QString& name) {
    // Asked as the editor panes ask: a fixed-pitch face is preferred as the substitute.
    QFont font;
    font.setFamilies({name});
    font.setStyleHint(QFont::TypeWriter);
    const QString family = QFontInfo(font).family();
    return family.isEmpty() ? name : family;
}

bool ScreenFonts::IsInstalled(const QString& name) {
    return FaceInUse(name).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

void ScreenFonts::SetForTest(std::optional<QStringList> families) {
    g_testFamilies = std::move(families);
}

}  // namespace zs
