// The settings dialog: program paths, working directory, text and general settings, the
// fifteen editor colours and the file associations, stored by Save and Exit.
#pragma once

#include <QFrame>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>

#include "platform/desktop/CommonDialog.h"
#include "platform/windows/Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zs {

struct PaneSettings;
struct SharedState;

// A colour swatch: a box drawn in its back colour; a left click on it raises Click.
class ColourSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    int32_t BackColor() const { return backColor_; }  // 0x00BBGGRR
    void SetBackColor(int32_t color);

  signals:
    void Click();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int32_t backColor_ = 0;
    bool pressed_ = false;
};

// The editor window named by ActiveEditorKind ("CSD" the unified-file editor, "ORCSCO" the
// project window) applies the settings to its panes; no window does for any other kind or when
// that window is not open (a look-up never creates a window).
void ApplyToActiveEditor(const PaneSettings& settings);

class FormImpostazioni : public Form {
    Q_OBJECT
  public:
    FormImpostazioni();

    CommonDialog CommonDialog1;

    // Page buttons and their frames, in display order (Directory, Colors, Text, General,
    // Files Association).
    QPushButton* mostraDirectory = nullptr;
    QPushButton* mostraColors = nullptr;
    QPushButton* mostraText = nullptr;
    QPushButton* mostraGeneral = nullptr;
    QPushButton* mostraAssociation = nullptr;
    QGroupBox* FrameDirectory = nullptr;
    QGroupBox* FrameColors = nullptr;
    QGroupBox* FrameText = nullptr;
    QGroupBox* FrameGeneral = nullptr;
    QGroupBox* FrameAssociation = nullptr;
    QPushButton* Command1 = nullptr;  // Save and Exit

    // Directory page: read-only paths, each changed only by its Browse button.
    QLineEdit* Text1 = nullptr;  // Csound help
    QLineEdit* Text2 = nullptr;  // Csound console
    QLineEdit* Text3 = nullptr;  // CSoundAV
    QLineEdit* Text4 = nullptr;  // wave editor
    QLineEdit* Text5 = nullptr;  // working directory
    QLineEdit* Text6 = nullptr;  // CSoundAV HTML help
    QLineEdit* Text7 = nullptr;  // Winsound
    QPushButton* CercaExe = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* CercaDirect = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* CercaWaveEditor = nullptr;
    QPushButton* Command2 = nullptr;  // working directory chooser

    // Colour page.
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* Command4 = nullptr;  // Default
    ColourSwatch* picBackColor = nullptr;
    ColourSwatch* picForeColor = nullptr;
    ColourSwatch* picOrchestra = nullptr;
    ColourSwatch* picOrchestraBK = nullptr;
    ColourSwatch* picScore = nullptr;
    ColourSwatch* picScoreBK = nullptr;
    ColourSwatch* picRem = nullptr;
    ColourSwatch* picFiles = nullptr;
    ColourSwatch* picFilesBK = nullptr;
    ColourSwatch* picMacros = nullptr;
    ColourSwatch* picMacrosBK = nullptr;
    ColourSwatch* picSelectionBack = nullptr;
    ColourSwatch* picSelectionFore = nullptr;
    ColourSwatch* picInstrEndin = nullptr;
    ColourSwatch* picInstrEndinBK = nullptr;

    // Text page.
    QLineEdit* textFontName = nullptr;
    QLineEdit* textFontSize = nullptr;
    QLineEdit* textTabSize = nullptr;
    QPushButton* Command6 = nullptr;  // default font chooser
    QPushButton* Command5 = nullptr;  // number defaults

    // General page.
    QRadioButton* OptionNewWindow = nullptr;
    QRadioButton* OptionCSD = nullptr;
    QRadioButton* OptionORCSCO = nullptr;
    QCheckBox* CheckToolsPreferences = nullptr;
    QComboBox* ComboWheel = nullptr;
    QCheckBox* CheckAutoIndent = nullptr;

    // Files Association page.
    QPushButton* btnAssociate = nullptr;
    QPushButton* btnRemoveAssociation = nullptr;

    // Handlers.
    void mostraDirectory_Click();
    void mostraColors_Click();
    void mostraText_Click();
    void mostraGeneral_Click();
    void mostraAssociation_Click();
    void CercaExe_Click();
    void Command3_Click();
    void Command8_Click();
    void CercaDirect_Click();
    void Command7_Click();
    void CercaWaveEditor_Click();
    void Command2_Click();
    void Command6_Click();
    void Command5_Click();
    void Command1_Click();
    void btnAssociate_Click();
    void btnRemoveAssociation_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;

    // Colour page (FormImpostazioni_colours.cpp).
    // Runs the colour dialog; when the user confirms, the swatch takes the chosen colour.
    // Returns false when the dialog was cancelled.
    bool PickColor(ColourSwatch* swatch);
    // The rule of every swatch: pick, set its colour, follow the background, write the
    // pane member, repaint.
    void SwatchClick(ColourSwatch* swatch);
    void Command4_Click();

  protected:
    void Form_Load() override;

  private:
    void BuildDirectoryPage();
    void BuildColourPage();
    void BuildTextPage();
    void BuildGeneralPage();
    void BuildAssociationPage();
    void ShowPage(QPushButton* button);
    // The open-file dialog of one Browse button; the row's variable and box take the file.
    void BrowseFile(QLineEdit* box, QString& variable, const QString& title, const QString& filter);
    void ShowColours();
    // What Save and Exit takes from the fields into the settings: the number fields, the
    // options, the check boxes and the wheel step, and every path trimmed.
    void TakeFields(SharedState& s) const;
    // The pane colours of the shared set to the active editor's panes, repainted.
    void ApplyColoursToActivePanes();

    bool colourDialogUsed_ = false;
    // What Save and Exit would have stored had it been pressed at once, and the changes this
    // program had not stored when the dialog opened: Save and Exit writes only what differs
    // from the first or is named in the second, and leaves the rest as the store then holds it.
    QHash<QString, QString> shownTexts_;
    QSet<QString> notStoredAtLoad_;
};

}  // namespace zs
