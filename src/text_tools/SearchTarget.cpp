// Target pane look-up and the number rules of the search dialogs.
#include "text_tools/SearchTarget.h"

#include "csd_editor/FormCSD.h"
#include "platform/Form.h"
#include "platform/LeditControl.h"
#include "platform/TextRules.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

LeditControl* SearchTargetPane(const QString& target) {
    if (target == QLatin1String("CSD")) {
        FormCSD* csd = FormInstance<FormCSD>::Peek();
        return csd ? csd->LEDIT1 : nullptr;
    }
    if (target == QLatin1String("ORCHESTRA") || target == QLatin1String("SCORE")) {
        FormORCSCO* project = FormInstance<FormORCSCO>::Peek();
        if (!project) return nullptr;
        return target == QLatin1String("ORCHESTRA") ? project->LEDIT1 : project->LEDIT2;
    }
    return nullptr;
}

QString SearchTargetCaption(const QString& base, const QString& target, const QString& other) {
    if (target == QLatin1String("CSD")) return base;
    if (target == QLatin1String("ORCHESTRA")) return base + QStringLiteral(" (Orchestra)");
    if (target == QLatin1String("SCORE")) return base + QStringLiteral(" (Score)");
    return other;
}

int LineNumberOf(const QString& text) {
    bool ok = false;
    const double v = TrimBlanks(text).toDouble(&ok);
    if (!ok) return 0;
    return ToInt32(v).value_or(0);
}

}  // namespace zs
