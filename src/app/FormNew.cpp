// The new-document chooser with its picture buttons; it only answers, the caller opens.
#include "app/FormNew.h"

#include "app/Artwork.h"
#include "app/Module1.h"

namespace zs {

FormNew::FormNew() : PictureButtonForm(artwork::ChooserBackground(), Qt::Dialog) {
    setObjectName(QStringLiteral("FormNew"));
    setWindowTitle(QStringLiteral("New document"));
    // The CSD button sits left, the ORC/SCO button right, with the waves picture between them at x
    // 170 to 320.
    picCSD->move(60, 50);
    picORCSCO->move(333, 50);
    picDecoration = new QLabel(this);
    picDecoration->setObjectName(QStringLiteral("picDecoration"));
    picDecoration->setPixmap(artwork::WavesPicture(150, 68));
    picDecoration->setGeometry(170, 50, 150, 68);
    WatchMouse();
}

void FormNew::Form_Load() {
    // Cleared on each load, so closing the chooser without a choice leaves NewDocumentKind empty.
    Module1().NewDocumentKind.clear();
    CentreOnScreen();
    setFocus(Qt::OtherFocusReason);
}

void FormNew::ControlMouseMove(QWidget* control, QMouseEvent* event) {
    (void)event;
    // The decoration is part of the background.
    if (control == picDecoration) Reset();
}

void FormNew::OpenNewCsd() {
    picCSD->ShowLook(artwork::Look::Hover);
    // The form closes right after, so the button is released first.
    SetButtonHeld(false);
    Module1().NewDocumentKind = QStringLiteral("NEWCSD");
    Unload();
}

void FormNew::OpenNewOrcSco() {
    picORCSCO->ShowLook(artwork::Look::Hover);
    SetButtonHeld(false);
    Module1().NewDocumentKind = QStringLiteral("NEWORCSCO");
    Unload();
}

void FormNew::picChiudi_Click() {
    Unload();
}

void FormNew::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    const int key = keyCode;
    if (key == Qt::Key_Escape) {
        keyCode = 0;
        picChiudi_Click();
    } else if ((key == Qt::Key_C || key == Qt::Key_O) && PlainOrAltOnly(shift)) {
        keyCode = 0;
        key == Qt::Key_C ? OpenNewCsd() : OpenNewOrcSco();
    }
}

}  // namespace zs
