// The print-margins dialog.
#include "text_tools/FormImpostaMargini.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/text/TextRules.h"
#include "platform/windows/NamedControl.h"

namespace zs {

namespace {
// Messages are indexed by box in the order left, right, top, bottom, which is the parameter order
// of CheckMargins and not the tab order. A box that fails both passes below gets its message
// twice.
const char* const kMessages[4] = {"Invalid left margin!", "Invalid right margin!",
                                  "Invalid top margin!", "Invalid bottom margin!"};
}  // namespace

MarginCheck CheckMargins(const QString& left, const QString& right, const QString& top,
                         const QString& bottom) {
    const std::array<QString, 4> texts = {TrimBlanks(left), TrimBlanks(right), TrimBlanks(top),
                                          TrimBlanks(bottom)};
    MarginCheck check;
    bool failed = false;
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        const double v = texts[i].toDouble(&number);
        if (!number || !std::isfinite(v)) {
            check.messages.push_back(QString::fromLatin1(kMessages[i]));
            failed = true;
        }
    }
    // These hold the unrounded values, so the 0..100 test sees 100.4 as in range and then stores
    // it as 100.
    std::array<double, 4> values{};
    for (int i = 0; i < 4; ++i) {
        values[i] = Val(texts[i]);
        if (values[i] < 0 || values[i] > 100) {
            check.messages.push_back(QString::fromLatin1(kMessages[i]));
            failed = true;
        }
    }
    // On any failure ok stays false and values stays all zero, so callers must look at ok before
    // they read values.
    if (failed) return check;
    // Halves round to even, so 2.5 stores 2 and 3.5 stores 4.
    for (int i = 0; i < 4; ++i) check.values[i] = int(RoundHalfEven(values[i]));
    check.ok = true;
    return check;
}

// The window is a tool window with a title bar and a close button only. Form_Load fills the boxes
// with the current margins, and Escape reaches Form_KeyDown, which treats it as Cancel.
FormImpostaMargini::FormImpostaMargini() {
    setObjectName(QStringLiteral("FormImpostaMargini"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Print margins"));
    SetKeyPreview(true);

    Frame1 = NewNamed<QGroupBox>(this, "Frame1",
                                 QStringLiteral("Set Print Margins (mm - Min 0 / Max 100)"));
    // The "0" texts only show until Form_Load writes the shared margins into the boxes.
    txtSuperiore = NewNamed<QLineEdit>(this, "txtSuperiore", QStringLiteral("0"));
    txtSinistro = NewNamed<QLineEdit>(this, "txtSinistro", QStringLiteral("0"));
    txtDestro = NewNamed<QLineEdit>(this, "txtDestro", QStringLiteral("0"));
    txtInferiore = NewNamed<QLineEdit>(this, "txtInferiore", QStringLiteral("0"));
    Label1 = NewNamed<QLabel>(this, "Label1", QStringLiteral("Left:"));
    Label2 = NewNamed<QLabel>(this, "Label2", QStringLiteral("Right:"));
    Label3 = NewNamed<QLabel>(this, "Label3", QStringLiteral("Top:"));
    Label4 = NewNamed<QLabel>(this, "Label4", QStringLiteral("Bottom:"));
    Command3 = NewNamed<QPushButton>(this, "Command3", QStringLiteral("&Default"));
    Command1 = NewNamed<QPushButton>(this, "Command1", QStringLiteral("&OK"));
    Command2 = NewNamed<QPushButton>(this, "Command2", QStringLiteral("C&ancel"));
    Image1 = NewNamed<QLabel>(this, "Image1", QString());
    // No default button: Enter does not press OK.
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The boxes lie like a page: top above, bottom below, left and right between them.
    auto* grid = new QGridLayout(Frame1);
    // The top and bottom boxes sit in columns 2 and 3, the left box in columns 0 and 1, and the
    // right box in columns 4 and 5. This way top and bottom fall between left and right.
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(txtSuperiore, 0, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtSinistro, 1, 1);
    grid->addWidget(Label2, 1, 4);
    grid->addWidget(txtDestro, 1, 5);
    grid->addWidget(Label4, 2, 2);
    grid->addWidget(txtInferiore, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    // The stretch factor of 1 gives all extra width to the group box, and the image label keeps
    // its own size.
    top->addWidget(Frame1, 1);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Tab moves top, left, right, bottom, which is reading order on the page and not the order in
    // which the boxes were created.
    setTabOrder(txtSuperiore, txtSinistro);
    setTabOrder(txtSinistro, txtDestro);
    setTabOrder(txtDestro, txtInferiore);

    connect(Command1, &QPushButton::clicked, this, &FormImpostaMargini::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormImpostaMargini::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormImpostaMargini::Command3_Click);
    // The size is fixed at the laid-out hint, so the dialog cannot be resized.
    adjustSize();
    setFixedSize(sizeHint());
}

// The snapshot is needed because Default writes the shared margins at once. Cancel restores this
// copy, which undoes Default as well.
void FormImpostaMargini::Form_Load() {
    const PrintMarginsT& m = Module1().PrintMargins;
    SavedMargins = {m.Left, m.Right, m.Top, m.Bottom};
    ShowMargins();
    // With no screen the dialog stays where it was put. Otherwise its centre goes to the centre of
    // the available area: for an area of 1920x1080 and a 300x200 dialog, it moves to about (810,
    // 440).
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    txtSuperiore->setFocus();
}

// The boxes show the shared margins, not SavedMargins, so after Default they show 10.
void FormImpostaMargini::ShowMargins() {
    const PrintMarginsT& m = Module1().PrintMargins;
    txtSinistro->setText(QString::number(m.Left));
    txtDestro->setText(QString::number(m.Right));
    txtSuperiore->setText(QString::number(m.Top));
    txtInferiore->setText(QString::number(m.Bottom));
}

// Every message is shown, one box after another, before the result decides anything. On failure
// the dialog stays open and the shared margins are left as they are, including any change already
// made by Default.
void FormImpostaMargini::Command1_Click() {
    const MarginCheck check = CheckMargins(txtSinistro->text(), txtDestro->text(),
                                           txtSuperiore->text(), txtInferiore->text());
    for (const QString& message : check.messages) MsgBox(message, 48, QStringLiteral("Errore"));
    if (!check.ok) return;
    PrintMarginsT& m = Module1().PrintMargins;
    // The indices follow CheckMargins' argument order: 0 left, 1 right, 2 top, 3 bottom.
    m.Left = check.values[0];
    m.Right = check.values[1];
    m.Top = check.values[2];
    m.Bottom = check.values[3];
    Unload(UnloadMode::Program);
}

// Cancel writes back the margins saved at load, so any Default pressed during this session is
// undone too.
void FormImpostaMargini::Command2_Click() {
    PrintMarginsT& m = Module1().PrintMargins;
    m.Left = SavedMargins[0];
    m.Right = SavedMargins[1];
    m.Top = SavedMargins[2];
    m.Bottom = SavedMargins[3];
    Unload(UnloadMode::Program);
}

// Default changes the shared margins at once, before OK, and refreshes the boxes. OK then reads
// the boxes again, and only Cancel or Escape undoes the change.
void FormImpostaMargini::Command3_Click() {
    Module1().PrintMargins = PrintMarginsT{10, 10, 10, 10};
    ShowMargins();
}

// Escape acts as Cancel and has its key code set to 0. Every other key passes through unchanged.
void FormImpostaMargini::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        Command2_Click();
    }
}

}  // namespace zs
