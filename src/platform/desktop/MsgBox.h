// Message boxes with the classic style numbers and answer codes, scriptable by tests.
#pragma once

#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace zs {

// Answer codes.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// Styles used by the program: 0 plain, 16 critical, 33 OK/Cancel question,
// 48 exclamation, 49 OK/Cancel exclamation, 51 Yes/No/Cancel exclamation, 64 information.
// An empty title shows "ZolvaneStudio".
int MsgBox(const QString& text, int style = 0, const QString& title = QString());

struct ShownMessage {
    QString text;
    int style = 0;
    QString title;
};

// Test hook: while scripted, no box appears; each call records what would have been shown
// and returns the next scripted answer (the first button's answer when none is left).
namespace MsgBoxScript {
void Enable(bool on);
bool Enabled();
void Answers(std::deque<int> answers);
void Clear();
const std::vector<ShownMessage>& Shown();
}  // namespace MsgBoxScript

}  // namespace zs
