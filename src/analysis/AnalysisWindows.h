// The analysis windows as the editor windows open them: one call per window kind, each shown
// modally, owned by the calling window, and released when it closes.
#pragma once

class QWidget;

namespace zs {

enum class AnalysisWindow { Launcher, Hetro, LPAnal, PVAnal, PVLook, CVAnal, DNoise, SndInfo };

void ShowAnalysisWindow(AnalysisWindow which, QWidget* owner);

}  // namespace zs
