// The about window; Enter and Esc close it like its button.
#include "app/FormAbout.h"

#include <QPainter>

#include "app/Artwork.h"
#include "app/Module1.h"

namespace zs {

// Sized exactly to the picture, flat, and with no border or padding in the style sheet, so only
// the picture shows.
QPushButton* NewPictureButton(QWidget* parent, const QString& name, const QPixmap& picture) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.size());
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    return button;
}

FormAbout::FormAbout() {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About ZolvaneStudio"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetKeyPreview(true);
    // Matches AboutBackground's 449 x 350, which paintEvent draws at the origin.
    setFixedSize(449, 350);
    background_ = artwork::AboutBackground();

    // Each label uses DejaVu Sans at a pixel size, and its text colour comes from the WindowText
    // palette entry.
    auto label = [this](const QString& name, const QString& text, int pixels, bool bold,
                        const QColor& colour, const QRect& box) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        l->setFont(font);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, colour);
        l->setPalette(palette);
        l->setGeometry(box);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("ZolvaneStudio"), 30, true, Qt::white,
                   QRect(24, 34, 401, 42));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Version 2.3.0"), 14, false,
                   QColor(198, 212, 226), QRect(26, 80, 401, 20));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Editor and front end for Csound"), 12,
                   false, QColor(198, 212, 226), QRect(26, 104, 401, 18));
    // Left empty here; Form_Load sets its text on each load.
    lbl_Aggiornamento = label(QStringLiteral("lbl_Aggiornamento"), QString(), 11, false,
                              QColor(34, 49, 63), QRect(24, 246, 401, 48));
    // A table built from a manual names its source: the text takes a second line.
    lbl_Aggiornamento->setWordWrap(true);
    lbl_Aggiornamento->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = NewPictureButton(this, QStringLiteral("Command1"),
                                artwork::CaptionButtonPicture(QStringLiteral("OK"), 80, 28));
    // The 80 x 28 button ends at (425, 332), inside the window.
    Command1->move(345, 304);
    connect(Command1, &QPushButton::clicked, this, &FormAbout::Command1_Click);
}

void FormAbout::Form_Load() {
    // The table's version as stored, trailing blanks included.
    lbl_Aggiornamento->setText(QStringLiteral("Opcode On-Line Help Version ") +
                               Module1().OpcodeHelpVersion);
    CentreOnScreen();
    // Focus goes to the only button when the window loads.
    Command1->setFocus(Qt::OtherFocusReason);
}

void FormAbout::paintEvent(QPaintEvent* event) {
    (void)event;
    // Draws the whole background unscaled on each paint.
    QPainter(this).drawPixmap(0, 0, background_);
}

void FormAbout::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    // The button is both the default and the cancel button.
    if (keyCode == Qt::Key_Escape || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        // Zeroing the key stops it from going any further.
        keyCode = 0;
        Command1_Click();
    }
}

void FormAbout::Command1_Click() {
    Unload();
}

}  // namespace zs
