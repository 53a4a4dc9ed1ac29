// Panel controls of the editor windows.
#include "editing/PanelControls.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <utility>

#include "editing/EditorPlacement.h"
#include "editing/ToolbarIcons.h"

namespace zs {

QLabel* CaptionPicture(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A left-to-right gradient from dark to light blue behind white bold text, with a small left
    // padding.
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; padding-left: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f8f, stop:1 #8fb4d8); }"));
    return label;
}

QTreeWidget* MakeTree(QWidget* parent, const QString& name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(false);
    return tree;
}

void MakeOpcodeBar(QWidget* parent, QLineEdit*& opcode, QLineEdit*& parameters) {
    // These starting texts are the same ones ResetOpcodeBar restores.
    opcode = new QLineEdit(QStringLiteral("(Opcode)"), parent);
    opcode->setObjectName(QStringLiteral("TextOpcode"));
    // Read-only: the boxes only show hints and take no typing.
    opcode->setReadOnly(true);
    parameters = new QLineEdit(QStringLiteral("(Parameters)"), parent);
    parameters->setObjectName(QStringLiteral("TextParametri"));
    parameters->setReadOnly(true);
}

void ShowControls(std::initializer_list<QWidget*> controls, bool shown) {
    // Null entries are skipped, so a panel can list controls that were never built.
    for (QWidget* c : controls)
        if (c) c->setVisible(shown);
}

void TogglePanel(bool& flag, std::initializer_list<QWidget*> controls) {
    // The flag is inverted first, so the controls follow its new value.
    flag = !flag;
    ShowControls(controls, flag);
}

InstrumentSearchControls BuildInstrumentSearch(QWidget* frame, const QString& goToolbarName) {
    InstrumentSearchControls c;
    c.image =
        CaptionPicture(frame, QStringLiteral("ImageINSTR"), QStringLiteral("Instrument Search"));
    c.navigation = new QToolBar(frame);
    c.navigation->setObjectName(QStringLiteral("Toolbar_INSTR"));
    c.navigation->setMovable(false);
    c.label = new QLabel(QStringLiteral("Go to:"), frame);
    c.label->setObjectName(QStringLiteral("Label1"));
    c.number = new QLineEdit(frame);
    c.number->setObjectName(QStringLiteral("TextInstr"));
    c.go = new QToolBar(frame);
    c.go->setObjectName(goToolbarName);
    c.go->setMovable(false);
    // Standard style icons in button order: first, previous, next, last.
    const QStyle::StandardPixmap images[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward};
    for (int i = 0; i < 4; ++i)
        c.navigation->addAction(frame->style()->standardIcon(images[i]), QString())
            ->setObjectName(QStringLiteral("Toolbar_INSTR_%1").arg(i + 1));
    c.go->addAction(frame->style()->standardIcon(QStyle::SP_ArrowRight), QString())
        ->setObjectName(goToolbarName + QStringLiteral("_1"));
    // The instrument search keeps its own places inside the frame.
    PlaceControl(c.navigation, {45, 285, 2055, 495});
    PlaceControl(c.label, {135, 870, 555, 255});
    PlaceControl(c.number, {720, 840, 855, 285});
    PlaceControl(c.go, {1635, 810, 435, 360});
    // The two bars keep the places the frame gives them: their buttons fit those sizes.
    FitToolbarButtons(*c.navigation);
    // Both bars are fitted only after they are placed, so their buttons fit the frame's sizes.
    FitToolbarButtons(*c.go);
    return c;
}

void ConnectInstrumentToolbars(const InstrumentSearchControls& controls, QObject* context,
                               const std::function<void(int)>& navigationClick,
                               const std::function<void(int)>& goClick) {
    // Both toolbars are wired the same way, each paired with its own handler.
    for (const auto& toolbarClick :
         {std::pair{controls.navigation, navigationClick}, std::pair{controls.go, goClick}}) {
        const QList<QAction*> buttons = toolbarClick.first->actions();
        const std::function<void(int)>& click = toolbarClick.second;
        // The lambda copies click by value; the pairs die after the loop, so a reference would
        // dangle. A connection ends when context is destroyed.
        for (int i = 0; i < buttons.size(); ++i)
            QObject::connect(buttons[i], &QAction::triggered, context,
                             [click, i] { click(i + 1); });
    }
}

void ConnectEnterKey(QLineEdit* box, QObject* context,
                     const std::function<void(int&, int)>& keyDown) {
    QObject::connect(box, &QLineEdit::returnPressed, context, [keyDown] {
        // The handler takes the key code by reference, so it needs a variable; any change the
        // handler makes to it is discarded.
        int keyCode = Qt::Key_Return;
        keyDown(keyCode, 0);
    });
}

}  // namespace zs
