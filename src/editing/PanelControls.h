// Panel controls both editor windows build: caption banners, bookmark and tag trees, the
// opcode bar's two boxes and the instrument search.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QLabel;
class QObject;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace zs {

// A caption picture: our own artwork, a banner with its text.
QLabel* CaptionPicture(QWidget* parent, const QString& name, const QString& text);

// A one-column list tree without header or root decoration.
QTreeWidget* MakeTree(QWidget* parent, const QString& name);

// The opcode bar's two read-only boxes, TextOpcode "(Opcode)" and TextParametri
// "(Parameters)".
void MakeOpcodeBar(QWidget* parent, QLineEdit*& opcode, QLineEdit*& parameters);

// Shows or hides the controls of a panel.
void ShowControls(std::initializer_list<QWidget*> controls, bool shown);
// Inverts a panel flag and shows or hides the panel's controls with it.
void TogglePanel(bool& flag, std::initializer_list<QWidget*> controls);

// The instrument search inside its frame: the banner ImageINSTR "Instrument Search", the
// navigation toolbar Toolbar_INSTR with its four buttons (first, previous, next, last), the
// label Label1 "Go to:", the number box TextInstr and the toolbar of the go button (named as
// the window names it), each at its place in the frame.
struct InstrumentSearchControls {
    QLabel* image = nullptr;
    QToolBar* navigation = nullptr;
    QLabel* label = nullptr;
    QLineEdit* number = nullptr;
    QToolBar* go = nullptr;
};
InstrumentSearchControls BuildInstrumentSearch(QWidget* frame, const QString& goToolbarName);

// Reports a click on a navigation button and on the go button by the button's position (from
// 1), each to its toolbar's click handler.
void ConnectInstrumentToolbars(const InstrumentSearchControls& controls, QObject* context,
                               const std::function<void(int)>& navigationClick,
                               const std::function<void(int)>& goClick);
// Reports Enter in a box to the box's key handler, as the key code Return without shift.
void ConnectEnterKey(QLineEdit* box, QObject* context,
                     const std::function<void(int&, int)>& keyDown);

}  // namespace zs
