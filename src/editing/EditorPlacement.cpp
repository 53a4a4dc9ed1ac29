// Placement hand-over between the editor windows.
#include "editing/EditorPlacement.h"

#include <QScreen>

#include "platform/windows/Twips.h"

namespace zs {

void StoreWindowPlacement(const Form& window, WindowPlacementT& placement) {
    // A maximised window sets only the flag; Left, Top, Width and Height keep whatever was stored
    // before.
    if (window.IsMaximized()) {
        placement.Maximized = true;
        return;
    }
    placement.Left = window.LeftTw();
    placement.Top = window.TopTw();
    placement.Width = window.WidthTw();
    placement.Height = window.HeightTw();
    placement.Maximized = false;
}

void ApplyWindowPlacement(Form& window, const WindowPlacementT& placement) {
    if (placement.Maximized)
        window.SetMaximized();
    else
        window.MoveTw(placement.Left, placement.Top, placement.Width, placement.Height);
}

void PlaceControl(QWidget* control, const TwRect& place) {
    // A null control or a negative width or height is ignored; the twips are converted to whole
    // pixels.
    if (!control || place.width < 0 || place.height < 0) return;
    const QRect g(TwipsToPx(place.left), TwipsToPx(place.top), TwipsToPx(place.width),
                  TwipsToPx(place.height));
    // Geometry is set only when it differs, so an unchanged place causes no move or resize.
    if (control->geometry() != g) control->setGeometry(g);
}

TwRect ControlRect(const QWidget* control) {
    const QRect g = control->geometry();
    return {double(PxToTwips(g.x())), double(PxToTwips(g.y())), double(PxToTwips(g.width())),
            double(PxToTwips(g.height()))};
}

void SnapWindowHalf(Form& window, WindowHalf half) {
    SharedState& m = Module1();
    // The work area of the window's screen, measured from that screen's top-left corner.
    QRect screenRect;
    // Without a screen, screenRect stays empty and the WorkAreaRect already stored is used. The
    // work area is shifted to the screen's own origin: a screen at x 1920 with its work area
    // starting at 1920 gives Left 0.
    if (QScreen* s = window.screen()) {
        screenRect = s->geometry();
        const QRect work = s->availableGeometry();
        m.WorkAreaRect = {work.left() - screenRect.left(), work.top() - screenRect.top(),
                          work.left() + work.width() - screenRect.left(),
                          work.top() + work.height() - screenRect.top()};
    }
    const TwRect r = WindowHalfRect(half, m.WorkAreaRect.Right, m.WorkAreaRect.Bottom);
    // Only the maximised bit is cleared; other state bits such as minimised are kept.
    if (window.IsMaximized()) window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    // The outer frame takes the half: the client area is the frame less its borders.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // Each border is the gap between the outer frame and the client area on that side; both
    // rectangles use inclusive right and bottom edges, so the differences are exact.
    const int borderLeft = client.left() - frame.left();
    const int borderTop = client.top() - frame.top();
    const int borderRight = frame.right() - client.right();
    const int borderBottom = frame.bottom() - client.bottom();
    const int width = TwipsToPx(r.width) - borderLeft - borderRight;
    const int height = TwipsToPx(r.height) - borderTop - borderBottom;
    // A half smaller than the borders would give a negative client size, so the window is left
    // where it is.
    if (width < 0 || height < 0) return;
    // Where the windowing system does not let a window place itself, only the size holds.
    window.setGeometry(screenRect.left() + TwipsToPx(r.left) + borderLeft,
                       screenRect.top() + TwipsToPx(r.top) + borderTop, width, height);
}

}  // namespace zs
