// Opening the search dialogs on a pane.
#include "text_tools/SearchLaunch.h"

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/FormTrovaRiga.h"
#include "text_tools/formTrova.h"

namespace zs {

// A null pane does nothing. An empty pane shows a message and gets focus back, and no dialog
// opens. Otherwise the target is stored in the shared field that the chosen dialog reads in its
// Form_Load, which is why the store comes before the dialog is shown.
void LaunchSearchDialog(SearchDialog dialog, LeditControl* pane, const QString& target,
                        QWidget* owner) {
    if (!pane) return;
    if (pane->IsEmpty()) {
        MsgBox(QStringLiteral("No Document loaded!"), 64);
        pane->SetFocus();
        return;
    }
    SharedState& m = Module1();
    switch (dialog) {
        case SearchDialog::Find:
            m.FindTarget = target;
            ShowToolDialog<formTrova>(owner);
            break;
        case SearchDialog::Replace:
            m.ReplaceTarget = target;
            ShowToolDialog<FormSostituisci>(owner);
            break;
        case SearchDialog::GoToLine:
            m.GoToLineTarget = target;
            ShowToolDialog<FormTrovaRiga>(owner);
            break;
    }
}

}  // namespace zs
