// The first-run association dialog: Yes makes the associations, either answer ends the
// question for good.
#include "app/FormAssociate.h"

#include <QPainter>

#include "app/Artwork.h"
#include "app/modAssociate.h"
#include "app/modRegistry.h"
#include "platform/desktop/MsgBox.h"

namespace zs {

namespace {
// Builds a fixed-size frameless dialog with a heading, three file-type pictures, a question, a
// note and Yes/No buttons, and paints its own background, title band and border. The constructor
// only places the widgets; Form_Load then centres the dialog and gives Yes the focus. Yes
// registers the file types and, only if that succeeds, writes "First" = "0" under kInstallKey. No
// writes the same value without registering. Both end with Unload, and the busy_ flag set by Yes
// keeps either button from acting again while Yes is still working.
const QString kInstallKey = QStringLiteral("Software\\Zolvane\\InstallPath\\");
// Used both as the window title and as the text of the heading label.
const QString kTitle = QStringLiteral("ZolvaneStudio - CSound Files Association");
}  // namespace

FormAssociate::FormAssociate() {
    setObjectName(QStringLiteral("FormAssociate"));
    setWindowTitle(kTitle);
    // A borderless dialog, kept off the task bar by its owner.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Key preview is what lets Form_KeyDown handle Enter for the whole dialog, whichever child has
    // the focus.
    SetKeyPreview(true);
    // Every child is placed with setGeometry rather than a layout, so the dialog must keep exactly
    // this size for those positions to fit.
    setFixedSize(377, 178);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // The heading sits on the dark 24-pixel band drawn by paintEvent, which is why it is 24 high
    // at y 0 and drawn in white.
    Label1 = new QLabel(kTitle, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = font;
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setGeometry(10, 0, 357, 24);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);

    const QString kinds[] = {QStringLiteral("CSD"), QStringLiteral("ORC"), QStringLiteral("SCO")};
    // The three pictures are 40 pixels wide at 44-pixel steps, so they start at x 14, 58 and 102
    // with 4-pixel gaps, and are named Image1 to Image3.
    for (int i = 0; i < 3; ++i) {
        Image[i] = new QLabel(this);
        Image[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        Image[i]->setPixmap(artwork::FileTypePicture(kinds[i], 40));
        Image[i]->setGeometry(14 + 44 * i, 36, 40, 40);
    }

    Label2 = new QLabel(
        QStringLiteral("Would you like to associate CSound files to ZolvaneStudio?"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(heading);
    Label2->setWordWrap(true);
    // The question starts at x 154, to the right of the last picture, which ends at 142.
    Label2->setGeometry(154, 34, 213, 46);

    Label3 = new QLabel(
        QStringLiteral(
            "Note: You can associate/disassociate files later from Menu->File->Settings!"),
        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont small = font;
    small.setPixelSize(11);
    Label3->setFont(small);
    Label3->setWordWrap(true);
    // Narrow enough that the line breaks before the menu path, which stays whole.
    const int noteWidth = QFontMetrics(small).horizontalAdvance(QStringLiteral(
                              "Note: You can associate/disassociate files later from ")) +
                          2;
    // The width is capped at 353 because 14 + 353 leaves a 10-pixel margin inside the 377-pixel
    // dialog. A shorter measured width is used as it is, plus the 2 pixels of slack.
    Label3->setGeometry(14, 90, qMin(353, noteWidth), 32);

    // Yes sits left of No, both on one row at y 136 and 28 high, inside the 178-pixel height.
    Command2 = new QPushButton(QStringLiteral("&Yes"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(196, 136, 80, 28);
    Command1 = new QPushButton(QStringLiteral("&No"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(284, 136, 80, 28);
    connect(Command2, &QPushButton::clicked, this, &FormAssociate::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FormAssociate::Command1_Click);
}

void FormAssociate::Form_Load() {
    // Centring is done at load rather than in the constructor, when the dialog is about to be
    // shown.
    CentreOnScreen();
    // Yes is the default button.
    Command2->setFocus(Qt::OtherFocusReason);
}

void FormAssociate::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    // The pale fill covers the whole dialog first, so the dark band and border are drawn over it.
    p.fillRect(rect(), QColor(238, 242, 246));
    p.fillRect(0, 0, width(), 24, QColor(34, 49, 63));
    p.setPen(QColor(34, 49, 63));
    // A one-pixel pen on drawRect covers one pixel beyond the given width and height, so 1 is
    // subtracted to keep the border inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void FormAssociate::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    // Enter presses the focused button, Yes when neither has the focus.
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
    // Setting keyCode to 0 marks Enter as handled here.
    keyCode = 0;
    (focusWidget() == Command1 ? Command1 : Command2)->click();
}

void FormAssociate::Command2_Click() {
    // The desktop's databases are refreshed in between; a second press meanwhile is ignored.
    if (busy_) return;
    // The buttons are disabled and never enabled again, because the dialog unloads whatever the
    // outcome.
    busy_ = true;
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // The registry value is written only if RegisterCsoundFileTypes returns true. If registration
    // succeeds but the write fails, the error box is shown all the same.
    if (RegisterCsoundFileTypes() &&
        SetRegString(HKEY_CURRENT_USER, kInstallKey, QStringLiteral("First"), QStringLiteral("0")))
        MsgBox(QStringLiteral("CSound files association executed!"), 64,
               QStringLiteral("Files association"));
    else
        MsgBox(QStringLiteral("Association Error!"), 16, QStringLiteral("Error"));
    // The dialog closes after success and after failure alike.
    Unload();
}

void FormAssociate::Command1_Click() {
    // While Yes is busy, pressing No does nothing and writes nothing.
    if (busy_) return;
    // The result of the write is ignored, so No closes the dialog whether or not the value was
    // stored.
    SetRegString(HKEY_CURRENT_USER, kInstallKey, QStringLiteral("First"), QStringLiteral("0"));
    Unload();
}

}  // namespace zs
