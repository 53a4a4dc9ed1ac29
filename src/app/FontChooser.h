// What the two font choosers share: the list of screen fonts, the sample in a chosen face,
// the look-up of a name in the list, and the note on a face that is not installed.
#pragma once

#include <QString>

#include "platform/windows/Form.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace zs {

class RichTextBox;

// The position of name in entries: both trimmed of blanks and compared letter for letter;
// the first match, or the last one when lastMatch; -1 when none matches.
int FindFontEntry(const QStringList& entries, const QString& name, bool lastMatch);

// " name " for a label; a face that is not installed also names the face drawn in its place.
QString FaceCaption(const QString& name);

class FontChooser : public Form {
    Q_OBJECT
  public:
    explicit FontChooser(const QString& objectName);

    QListWidget* List1 = nullptr;  // the screen fonts
    QLabel* Label1 = nullptr;      // "Fonts:"
    RichTextBox* Text1 = nullptr;  // the sample
    QLabel* lblEsempio = nullptr;  // heading of the sample

    // The click rule of the list; selecting an entry from code runs it too (but for an entry
    // that only stands in for a name not listed, see SelectFont).
    virtual void List1_Click() = 0;
    // The text of the selected entry (empty when none is selected).
    QString SelectedEntry() const;
    // The face the chooser answers with: the selected entry, or the name not listed that the
    // selected entry stands in for until the user selects one.
    QString ChosenName() const;

  protected:
    // Adds every non-empty font name the screen offers.
    void FillList();
    // Selects the entry that matches name (FindFontEntry) and runs the click rule. A name that
    // is not listed selects the face drawn in its place (the first entry when that is not
    // listed either) without the click rule: the user sees what the editors draw, and a face
    // nobody picked is never taken for the name.
    void SelectFont(const QString& name, bool lastMatch);
    // A button of the chooser; Enter presses none of them.
    QPushButton* MakeButton(const char* name, const QString& caption);
    // The sample's face: name, not bold, not italic (not underlined when asked), 10 points.
    void SampleFont(const QString& name, bool underlineOff);

  private:
    QString standInFor_;  // the name not listed that the selected entry stands in for
    bool selectingStandIn_ = false;
};

}  // namespace zs
