// Message boxes over QMessageBox, with a scripted mode for tests.
#include "platform/desktop/MsgBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/windows/ModalReturn.h"

namespace zs {
namespace {
// State shared by MsgBox and MsgBoxScript: answers are used from the front, and the shown list
// keeps growing until Clear empties it.
bool g_scripted = false;
std::deque<int> g_answers;
std::vector<ShownMessage> g_shown;

// The low three bits of a style choose the buttons: 51 & 7 = 3 (Yes/No/Cancel) gives vbYes, and 33
// & 7 = 1 (OK/Cancel) falls to vbOK.
int FirstButtonAnswer(int style) {
    switch (style & 7) {
        case 3:  // Yes/No/Cancel
        case 4:  // Yes/No
            return vbYes;
        default:
            return vbOK;
    }
}
}  // namespace

namespace MsgBoxScript {
void Enable(bool on) {
    g_scripted = on;
}
bool Enabled() {
    return g_scripted;
}
void Answers(std::deque<int> answers) {
    g_answers = std::move(answers);
}
void Clear() {
    g_answers.clear();
    g_shown.clear();
}
const std::vector<ShownMessage>& Shown() {
    return g_shown;
}
}  // namespace MsgBoxScript

int MsgBox(const QString& text, int style, const QString& title) {
    const QString caption = title.isEmpty() ? QStringLiteral("ZolvaneStudio") : title;
    if (g_scripted) {
        // The caption recorded is the one that would be shown, so an empty title is recorded as
        // "ZolvaneStudio".
        g_shown.push_back({text, style, caption});
        if (g_answers.empty()) return FirstButtonAnswer(style);
        int a = g_answers.front();
        g_answers.pop_front();
        return a;
    }
    // Over the window that has the keyboard, which gets it back when the box closes.
    QMessageBox box(KeyboardWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // Bits 0x70 choose the icon: 51 & 0x70 = 48 gives Warning, and 33 & 0x70 = 32 gives Question.
    switch (style & 0x70) {
        case 16:
            box.setIcon(QMessageBox::Critical);
            break;
        case 32:
            box.setIcon(QMessageBox::Question);
            break;
        case 48:
            box.setIcon(QMessageBox::Warning);
            break;
        case 64:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    switch (style & 7) {
        case 1:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // Esc answers Cancel where the box has one; the Yes/No box sets no escape button.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case 3:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case 4:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    // The button chosen maps back to an answer code; any other result, OK included, gives vbOK.
    switch (ExecModal(box)) {
        case QMessageBox::Cancel:
            return vbCancel;
        case QMessageBox::Yes:
            return vbYes;
        case QMessageBox::No:
            return vbNo;
        default:
            return vbOK;
    }
}

}  // namespace zs
