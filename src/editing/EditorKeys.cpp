// Search keys and help-file check of the editor panes.
#include "editing/EditorKeys.h"

#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"

namespace zs {

// The shift argument sums 1 for Shift, 2 for Ctrl and 4 for Alt. The accepted sums 2, 3, 5, 6 and
// 7 leave out no modifier (0), Shift alone (1) and Alt alone (4).
std::optional<SearchDialog> SearchKeyDialog(int keyCode, int shift) {
    const bool searchShift = shift == 2 || shift == 3 || shift == 5 || shift == 6 || shift == 7;
    if (!searchShift) return std::nullopt;
    switch (keyCode) {
        case Qt::Key_F:
            return SearchDialog::Find;
        case Qt::Key_H:
            return SearchDialog::Replace;
        case Qt::Key_G:
            return SearchDialog::GoToLine;
        default:
            return std::nullopt;
    }
}

bool HelpFileSetForKeys() {
    if (!Module1().CsoundHelpFile.isEmpty()) return true;
    MsgBox(kNoHelpFileForKeys, 48);
    return false;
}

bool HandleCommonPaneKey(LeditControl& pane, int& keyCode, int shift, CommonDialog& dialog,
                         QWidget* owner) {
    // F2 counts as handled whether or not the help file is set; when it is not, only the message
    // appears. Unlike Ctrl+Alt+Z, keyCode is left as it was.
    if (keyCode == Qt::Key_F2) {
        if (HelpFileSetForKeys()) ShowCsoundHelp(dialog, kHelpContents, QString(), owner);
        return true;
    }
    // A shift of 6 is Ctrl+Alt; keyCode is zeroed so the caller does not process the key again
    // after the redo.
    if (keyCode == Qt::Key_Z && shift == 6) {
        keyCode = 0;
        pane.Redo();
        return true;
    }
    return false;
}

}  // namespace zs
