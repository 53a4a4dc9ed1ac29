// Picture boxes with hidden images, and the mouse rules of windows drawn with them.
#include "app/PictureButtonForm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "app/Module1.h"

namespace zs {

using artwork::Look;

// The label gets a parent, so Qt deletes it with that parent. It stays hidden and serves only as a
// store of the pixmap that PictureBox copies.
QLabel* AddHiddenImage(QWidget* parent, const QString& name, const QPixmap& picture) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(picture);
    image->resize(picture.size());
    image->hide();
    return image;
}

PictureBox::PictureBox(QWidget* parent, const QString& name, QLabel* normal, QLabel* hover,
                       QLabel* pressed)
    : QLabel(parent), normal_(normal), hover_(hover), pressed_(pressed) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    // The box takes the size of its normal picture.
    resize(normal->pixmap().size());
    ShowLook(artwork::Look::Normal);
}

void PictureBox::ShowLook(artwork::Look look) {
    QLabel* image = normal_;
    if (look == artwork::Look::Hover) image = hover_;
    // With no pressed image, the hover image stands in for the pressed look, as it does for
    // picChiudi.
    if (look == artwork::Look::Pressed) image = pressed_ ? pressed_ : hover_;
    // The look is recorded so that LooksNormal can test it without comparing pixmaps.
    look_ = look;
    setPixmap(image->pixmap());
}

bool PlainOrAltOnly(Qt::KeyboardModifiers modifiers) {
    // This is exact equality: Shift or Control, alone or added to Alt, fails. Qt::KeypadModifier
    // also makes it unequal, so keypad keys never pass.
    return modifiers == Qt::NoModifier || modifiers == Qt::AltModifier;
}

PictureButtonForm::PictureButtonForm(const QPixmap& background, Qt::WindowFlags kind)
    : background_(background) {
    setWindowFlags(kind | Qt::FramelessWindowHint);
    // Key preview lets the window see keys before any control does.
    SetKeyPreview(true);
    // The window itself takes the keys: none of its controls does.
    setFocusPolicy(Qt::StrongFocus);
    // The window is fixed to the background's size; paintEvent draws the background at 0,0.
    setFixedSize(background.size());

    QLabel* csdGray =
        AddHiddenImage(this, QStringLiteral("picCSDgray"), artwork::NewCsdPicture(Look::Normal));
    QLabel* csdColor =
        AddHiddenImage(this, QStringLiteral("picCSDcolor"), artwork::NewCsdPicture(Look::Hover));
    QLabel* csdPress =
        AddHiddenImage(this, QStringLiteral("picCSDpress"), artwork::NewCsdPicture(Look::Pressed));
    QLabel* prjGray = AddHiddenImage(this, QStringLiteral("picOrcScoGray"),
                                     artwork::NewProjectPicture(Look::Normal));
    QLabel* prjColor = AddHiddenImage(this, QStringLiteral("picOrcScoColor"),
                                      artwork::NewProjectPicture(Look::Hover));
    QLabel* prjPress = AddHiddenImage(this, QStringLiteral("picOrcScoPress"),
                                      artwork::NewProjectPicture(Look::Pressed));
    QLabel* closeGray =
        AddHiddenImage(this, QStringLiteral("picChiudiGray"), artwork::ClosePicture(Look::Normal));
    QLabel* closeColor =
        AddHiddenImage(this, QStringLiteral("picChiudiColor"), artwork::ClosePicture(Look::Hover));
    picCSD = new PictureBox(this, QStringLiteral("picCSD"), csdGray, csdColor, csdPress);
    picORCSCO = new PictureBox(this, QStringLiteral("picORCSCO"), prjGray, prjColor, prjPress);
    picChiudi = new PictureBox(this, QStringLiteral("picChiudi"), closeGray, closeColor);
    // The close picture is placed 23 pixels in from the right edge and 5 pixels from the top.
    picChiudi->move(width() - 23, 5);
    // Reset, HoverOnly and LooksNormal walk buttons_; AddPictureButton appends to it.
    buttons_ = {picCSD, picORCSCO, picChiudi};

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &PictureButtonForm::Timer1_Timer);
}

void PictureButtonForm::AddPictureButton(PictureBox* button) {
    buttons_.push_back(button);
}

void PictureButtonForm::WatchMouse() {
    setMouseTracking(true);
    // Only widgets that exist now are watched, the hidden image labels included. This is why the
    // header asks for the call at the end of a constructor.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void PictureButtonForm::Reset() {
    for (PictureBox* b : buttons_) b->ShowLook(Look::Normal);
}

void PictureButtonForm::HoverOnly(PictureBox* button) {
    for (PictureBox* b : buttons_) b->ShowLook(b == button ? Look::Hover : Look::Normal);
}

bool PictureButtonForm::LooksNormal() const {
    return std::all_of(buttons_.begin(), buttons_.end(),
                       [](const PictureBox* b) { return b->Look() == Look::Normal; });
}

void PictureButtonForm::WakeHover() {
    if (!Timer1->isActive()) Timer1->start();
}

void PictureButtonForm::ControlMouseMove(QWidget* control, QMouseEvent* event) {
    (void)control;
    (void)event;
}
void PictureButtonForm::ControlPress(QWidget* control, QMouseEvent* event) {
    (void)control;
    (void)event;
}
void PictureButtonForm::ControlClick(QWidget* control) {
    (void)control;
}

void PictureButtonForm::UpdateHoverRect() {
    HoverRectT& r = Module1().HoverRect;
    r.Left = 0;
    r.Right = width();
    r.Top = 0;
    r.Bottom = height();
}

void PictureButtonForm::Timer1_Timer() {
    // While a new-document button is held, the looks are left alone, even with the cursor outside
    // the window.
    if (buttonHeld_) return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    const HoverRectT& r = Module1().HoverRect;
    // The bounds are inclusive: a cursor at x equal to width() still counts as inside.
    if (at.x() < r.Left || at.x() > r.Right || at.y() < r.Top || at.y() > r.Bottom) Reset();
    // The timer stops once every look is normal; WakeHover starts it again.
    if (LooksNormal()) Timer1->stop();
}

void PictureButtonForm::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter(this).drawPixmap(0, 0, background_);
    // The hover rectangle is refreshed on every paint, so it follows the window's size.
    UpdateHoverRect();
}

void PictureButtonForm::mouseMoveEvent(QMouseEvent* event) {
    (void)event;
    // A move over the window itself, rather than a control, sets every button back to normal.
    Reset();
    WakeHover();
}

bool PictureButtonForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return Form::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events of widgets that belong to another top-level window are passed on unhandled.
    if (!widget || widget->window() != this) return false;
    // Whatever the event does to the looks, the timer is there to put them back.
    WakeHover();
    // Only the two new-document boxes follow the press-and-hold rule.
    const bool newButton = watched == picCSD || watched == picORCSCO;

    if (type == QEvent::MouseMove) {
        auto* button = qobject_cast<PictureBox*>(widget);
        if (button && std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) {
            // While a new-document button is held, moving over either of them keeps the pressed
            // look; moving over picChiudi or an added button still shows hover.
            if (!(newButton && buttonHeld_)) HoverOnly(button);
        } else {
            ControlMouseMove(widget, mouse);
        }
        // Returning true consumes the event, so the control itself never sees it.
        return true;
    }

    if (type == QEvent::MouseButtonPress) {
        // The press target is recorded for the release test below.
        pressedOn_ = watched;
        if (newButton) {
            // Any mouse button.
            buttonHeld_ = true;
            static_cast<PictureBox*>(widget)->ShowLook(Look::Pressed);
        } else {
            ControlPress(widget, mouse);
        }
        return true;
    }

    // A release: the press that began on a new-document button opens it wherever the cursor
    // now is; elsewhere a left click counts when it ends on the control it began on.
    QObject* pressed = pressedOn_;
    pressedOn_ = nullptr;
    // A release with no recorded press, or on another object, only clears the record.
    if (pressed != watched) return true;
    if (watched == picCSD) {
        OpenNewCsd();
    } else if (watched == picORCSCO) {
        OpenNewOrcSco();
    } else if (mouse->button() == Qt::LeftButton &&
               widget->rect().contains(mouse->position().toPoint())) {
        if (watched == picChiudi)
            picChiudi_Click();
        else
            ControlClick(widget);
    }
    return true;
}

}  // namespace zs
