// The program's own pictures, drawn in code at the sizes the windows use: backgrounds of the
// start window, the new-document chooser and the about window, the picture buttons in their
// looks, and the file-type icons (which follow the desktop icons in data/Icons).
#pragma once

#include <QPixmap>
#include <QString>

namespace zs::artwork {

enum class Look { Normal, Hover, Pressed };

// 489 x 305: title band, the captions of the two new-document buttons, the recent-files
// heading and the key hints.
QPixmap StartBackground();
// 489 x 181.
QPixmap ChooserBackground();
// 449 x 350.
QPixmap AboutBackground();

// 96 x 68 in the normal (grey) and hover (colour) looks, 91 x 65 pressed.
QPixmap NewCsdPicture(Look look);
QPixmap NewProjectPicture(Look look);
// 16 x 16, normal and hover.
QPixmap ClosePicture(Look look);
QPixmap InfoPicture(Look look);

// A document page with the kind's band ("CSD", "ORC" or "SCO"), size x size pixels.
QPixmap FileTypePicture(const QString& kind, int size);
// The chooser's decoration between its buttons, and the help window's banner.
QPixmap WavesPicture(int width, int height);
// A picture button face with a caption (the about and help windows' close buttons).
QPixmap CaptionButtonPicture(const QString& caption, int width, int height);

}  // namespace zs::artwork
