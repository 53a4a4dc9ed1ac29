// Helpers of the start-up and settings tests: acting inside a window shown modally.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "app/FormImpostazioni.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Form.h"
#include "project_editor/FormORCSCO.h"

namespace zs::test {

// Acts once on the window of kind F as soon as it is shown modally (the modal showing runs
// its own event loop, so the act comes from inside it).
template <class F>
void WhenModal(std::function<void(F&)> act) {
    When(
        QStringLiteral("the window %1 shown modally").arg(F::staticMetaObject.className()),
        [] {
            F* f = FormInstance<F>::Peek();
            return f && f->IsModalShown() && f->isVisible();
        },
        [act] { act(*FormInstance<F>::Peek()); });
}

// Closes the settings dialog and both editor windows, their texts counted as unchanged.
inline void UnloadSettingsAndEditors() {
    if (auto* f = FormInstance<FormImpostazioni>::Peek()) f->Unload();
    for (Form* f : std::initializer_list<Form*>{FormInstance<FormCSD>::Peek(),
                                                FormInstance<FormORCSCO>::Peek()})
        if (f) {
            for (LeditControl* pane : f->findChildren<LeditControl*>()) pane->ClearModify(2);
            f->Unload();
        }
    Pump();
}

}  // namespace zs::test
