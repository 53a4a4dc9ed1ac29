// The analysis windows as the editor windows open them.
#include "analysis/AnalysisWindows.h"

#include "analysis/FormAnalisi.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/FormSNDInfo.h"

namespace zs {

void ShowAnalysisWindow(AnalysisWindow which, QWidget* owner) {
    switch (which) {
        case AnalysisWindow::Launcher:
            return ShowModalOnce<FormAnalisi>(owner);
        case AnalysisWindow::Hetro:
            return ShowModalOnce<FormHetro>(owner);
        case AnalysisWindow::LPAnal:
            return ShowModalOnce<FormLPAnal>(owner);
        case AnalysisWindow::PVAnal:
            return ShowModalOnce<FormPVAnal>(owner);
        case AnalysisWindow::PVLook:
            return ShowModalOnce<FormPVLook>(owner);
        case AnalysisWindow::CVAnal:
            return ShowModalOnce<FormCVAnal>(owner);
        case AnalysisWindow::DNoise:
            return ShowModalOnce<FormDNoise>(owner);
        case AnalysisWindow::SndInfo:
            return ShowModalOnce<FormSNDInfo>(owner);
    }
}

}  // namespace zs
