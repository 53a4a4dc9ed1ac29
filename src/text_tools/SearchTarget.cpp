// Target pane look-up and the number rules of the search dialogs.
#include "text_tools/SearchTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Form.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

// Peek only finds a window that is already open, so a "CSD" target with its window closed gives
// null instead of opening the editor.
LeditControl* SearchTargetPane(const QString& target) {
    if (target == QLatin1String("CSD")) {
        FormCSD* csd = FormInstance<FormCSD>::Peek();
        return csd ? csd->LEDIT1 : nullptr;
    }
    // Both project targets live in the one project window: "ORCHESTRA" picks its LEDIT1 and
    // "SCORE" its LEDIT2, and with that window closed either one gives null.
    if (target == QLatin1String("ORCHESTRA") || target == QLatin1String("SCORE")) {
        FormORCSCO* project = FormInstance<FormORCSCO>::Peek();
        if (!project) return nullptr;
        return target == QLatin1String("ORCHESTRA") ? project->LEDIT1 : project->LEDIT2;
    }
    return nullptr;
}

// Examples: base "Find" with target "SCORE" gives "Find (Score)", with "CSD" just "Find", and with
// "" or any other value the `other` text unchanged.
QString SearchTargetCaption(const QString& base, const QString& target, const QString& other) {
    if (target == QLatin1String("CSD")) return base;
    if (target == QLatin1String("ORCHESTRA")) return base + QStringLiteral(" (Orchestra)");
    if (target == QLatin1String("SCORE")) return base + QStringLiteral(" (Score)");
    return other;
}

int LineNumberOf(const QString& text) {
    const double v = RoundHalfEven(Val(text));
    if (std::isnan(v)) return 0;
    // However many digits it has, a number past the last line stays past it.
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace zs
