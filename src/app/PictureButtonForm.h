// Windows drawn with picture buttons (the start window and the new-document chooser): the
// picture box with its hidden images, and a window base with the new-document buttons, the
// close picture, the press-and-release rule and the hover timer.
#pragma once

#include <QLabel>
#include <vector>

#include "app/Artwork.h"
#include "platform/windows/Form.h"

class QTimer;

namespace zs {

// A hidden image control holding one picture.
QLabel* AddHiddenImage(QWidget* parent, const QString& name, const QPixmap& picture);

// A picture box showing the picture of its normal, hover or pressed image (a box without a
// pressed image shows its hover image then).
class PictureBox : public QLabel {
    Q_OBJECT
  public:
    PictureBox(QWidget* parent, const QString& name, QLabel* normal, QLabel* hover,
               QLabel* pressed = nullptr);
    void ShowLook(artwork::Look look);
    artwork::Look Look() const { return look_; }

  private:
    QLabel* normal_;
    QLabel* hover_;
    QLabel* pressed_;
    artwork::Look look_ = artwork::Look::Normal;
};

// Keys these windows answer: none or Alt alone held (a keypad key never).
bool PlainOrAltOnly(Qt::KeyboardModifiers modifiers);

class PictureButtonForm : public Form {
    Q_OBJECT
  public:
    // A borderless window of the background's size with picCSD, picORCSCO and picChiudi.
    PictureButtonForm(const QPixmap& background, Qt::WindowFlags kind);

    virtual void OpenNewCsd() = 0;
    virtual void OpenNewOrcSco() = 0;
    virtual void picChiudi_Click() = 0;

    // HoverRect := this window's rectangle in its own coordinates, which every windowing
    // system reports (a screen position may be unknown).
    void UpdateHoverRect();
    // Puts the looks back once the cursor has left the window, which then sees no moves. The
    // timer runs only while a look is not normal: a mouse event over the window starts it, and
    // a tick that finds every look normal rests it.
    void Timer1_Timer();

    PictureBox* picCSD = nullptr;
    PictureBox* picORCSCO = nullptr;
    PictureBox* picChiudi = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    // Every picture button normal; windows with more controls put those back too.
    virtual void Reset();
    // One picture button in its hover look, the others normal.
    virtual void HoverOnly(PictureBox* button);
    // Whether every control shows its normal look (what Reset makes of them).
    virtual bool LooksNormal() const;
    // Mouse events on the window's other controls.
    virtual void ControlMouseMove(QWidget* control, QMouseEvent* event);
    virtual void ControlPress(QWidget* control, QMouseEvent* event);
    virtual void ControlClick(QWidget* control);

    // A further picture button with hover look (the start window's info picture).
    void AddPictureButton(PictureBox* button);
    // Watches the mouse over every control made so far (the end of a window's constructor).
    void WatchMouse();
    // Button-held flag: a new-document button is pressed.
    void SetButtonHeld(bool held) { buttonHeld_ = held; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Starts the hover timer unless it runs already.
    void WakeHover();
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
    std::vector<PictureBox*> buttons_;
    bool buttonHeld_ = false;
    QObject* pressedOn_ = nullptr;
};

}  // namespace zs
