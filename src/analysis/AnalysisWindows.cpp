// The analysis windows as the editor windows open them.
#include "analysis/AnalysisWindows.h"

#include <QString>

#include "analysis/FormAnalisi.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/FormSNDInfo.h"
#include "runs/RunChecks.h"

namespace zs {

// Each kind maps to one form type, which is passed to ShowRunWindow with the caller as owner;
// Launcher opens FormAnalisi, the window listing the other tools.
void ShowAnalysisWindow(AnalysisWindow which, QWidget* owner) {
    switch (which) {
        case AnalysisWindow::Launcher:
            return ShowRunWindow<FormAnalisi>(owner);
        case AnalysisWindow::Hetro:
            return ShowRunWindow<FormHetro>(owner);
        case AnalysisWindow::LPAnal:
            return ShowRunWindow<FormLPAnal>(owner);
        case AnalysisWindow::PVAnal:
            return ShowRunWindow<FormPVAnal>(owner);
        case AnalysisWindow::PVLook:
            return ShowRunWindow<FormPVLook>(owner);
        case AnalysisWindow::CVAnal:
            return ShowRunWindow<FormCVAnal>(owner);
        case AnalysisWindow::DNoise:
            return ShowRunWindow<FormDNoise>(owner);
        case AnalysisWindow::SndInfo:
            return ShowRunWindow<FormSNDInfo>(owner);
    }
}

// Keys are compared exactly, case included, against a table built once. "buttonPVLook" gives
// PVLook, while "buttonpvlook" gives none, and no key names the launcher.
std::optional<AnalysisWindow> AnalysisWindowOfButton(const QString& key) {
    static const struct {
        const char* key;
        AnalysisWindow window;
    } buttons[] = {
        {"buttonHetro", AnalysisWindow::Hetro},    {"buttonLPAnal", AnalysisWindow::LPAnal},
        {"buttonPVAnal", AnalysisWindow::PVAnal},  {"buttonPVLook", AnalysisWindow::PVLook},
        {"buttonCVAnal", AnalysisWindow::CVAnal},  {"buttonDNoise", AnalysisWindow::DNoise},
        {"buttonSndInfo", AnalysisWindow::SndInfo}};
    for (const auto& b : buttons)
        if (key == QLatin1String(b.key)) return b.window;
    return std::nullopt;
}

}  // namespace zs
