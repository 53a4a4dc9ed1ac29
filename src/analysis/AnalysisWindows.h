// The analysis windows as the editor windows open them: one call per window kind, each shown
// modally, owned by the calling window, and released when it closes.
#pragma once

#include <optional>

class QString;
class QWidget;

namespace zs {

enum class AnalysisWindow { Launcher, Hetro, LPAnal, PVAnal, PVLook, CVAnal, DNoise, SndInfo };

void ShowAnalysisWindow(AnalysisWindow which, QWidget* owner);

// The analysis window an entry of the editor windows' toolbar drop-down names ("buttonHetro" to
// "buttonSndInfo"); none for any other key.
std::optional<AnalysisWindow> AnalysisWindowOfButton(const QString& key);

}  // namespace zs
