// The settings dialog: pages, browse buttons, choosers, Save and Exit, Esc.
#include "app/FormImpostazioni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/FormDefaultFont.h"
#include "app/FormDirectory.h"
#include "app/Module1.h"
#include "app/StoredSettings.h"
#include "app/modAssociate.h"
#include "csd_editor/FormCSD.h"
#include "editing/EditorPanes.h"
#include "platform/desktop/MsgBox.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextRules.h"
#include "platform/windows/NamedControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

namespace {
// Presents the settings on five pages, each a group box sharing one grid cell, beside a column of
// page buttons. Each page button shows its own page and disables itself. Form_Load first takes in
// any settings another running program stored meanwhile, then fills every field from the shared
// state. It also records the stored-text form of what it shows and the settings not yet stored.
// Browse buttons and the two choosers write into the shared state at once. Save and Exit checks
// the number fields, copies the fields in, stores only the keys that differ or were unstored at
// load, then passes tab size, auto-indent and colours to the active editor.
constexpr int32_t kShownPageColour = RGB(233, 239, 243);
// The page button of the shown page gets the lighter colour; all the others get this one.
constexpr int32_t kOtherPageColour = RGB(165, 175, 203);
constexpr int kBrowseFlags = 4100;  // the file must exist; no read-only box

// The colour is set both in the palette and in a style sheet that names it as #rrggbb.
void SetButtonBackColor(QPushButton* button, int32_t color) {
    const QColor c = ToQColor(color);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, c);
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(c.name()));
}
}  // namespace

// The editor is chosen by ActiveEditorKind. Any other kind, or a null result from Peek, applies
// nothing.
void ApplyToActiveEditor(const PaneSettings& settings) {
    const QString& kind = Module1().ActiveEditorKind;
    if (kind == QLatin1String("CSD")) {
        if (FormCSD* csd = FormInstance<FormCSD>::Peek()) csd->ApplySettings(settings);
    } else if (kind == QLatin1String("ORCSCO")) {
        if (FormORCSCO* project = FormInstance<FormORCSCO>::Peek())
            project->ApplySettings(settings);
    }
}

FormImpostazioni::FormImpostazioni() {
    setObjectName(QStringLiteral("FormImpostazioni"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Settings"));
    SetKeyPreview(true);

    mostraDirectory = NewNamed<QPushButton>(this, "mostraDirectory", QStringLiteral("&Directory"));
    mostraColors = NewNamed<QPushButton>(this, "mostraColors", QStringLiteral("&Colors"));
    mostraText = NewNamed<QPushButton>(this, "mostraText", QStringLiteral("&Text"));
    mostraGeneral = NewNamed<QPushButton>(this, "mostraGeneral", QStringLiteral("&General"));
    mostraAssociation =
        NewNamed<QPushButton>(this, "mostraAssociation", QStringLiteral("&Files Association"));
    FrameDirectory = NewNamed<QGroupBox>(this, "FrameDirectory", QStringLiteral("Directory"));
    FrameColors = NewNamed<QGroupBox>(this, "FrameColors",
                                      QStringLiteral("Colors (Click on color to change it)"));
    FrameText = NewNamed<QGroupBox>(this, "FrameText", QStringLiteral("Text"));
    FrameGeneral = NewNamed<QGroupBox>(this, "FrameGeneral", QStringLiteral("General settings"));
    FrameAssociation =
        NewNamed<QGroupBox>(this, "FrameAssociation", QStringLiteral("CSound Files Association"));
    Command1 = NewNamed<QPushButton>(this, "Command1", QStringLiteral("&Save and Exit"));
    // The builders create the browse buttons, the text boxes and the swatches that the connects
    // below use, so they must run first.
    BuildDirectoryPage();
    BuildColourPage();
    BuildTextPage();
    BuildGeneralPage();
    BuildAssociationPage();

    auto* pages = new QVBoxLayout;
    // Each page button is at least 36 high. The stretch after them keeps the column at the top.
    for (QPushButton* b :
         {mostraDirectory, mostraColors, mostraText, mostraGeneral, mostraAssociation}) {
        b->setMinimumHeight(36);
        pages->addWidget(b);
    }
    pages->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(pages, 0, 0);
    // The five frames share one place; exactly one of them is shown.
    for (QGroupBox* frame :
         {FrameDirectory, FrameColors, FrameText, FrameGeneral, FrameAssociation})
        grid->addWidget(frame, 0, 1);
    grid->addWidget(Command1, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    // This runs after every page is built, so it reaches the buttons inside the frames too: no
    // button becomes the default when it takes the focus.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(mostraDirectory, &QPushButton::clicked, this, &FormImpostazioni::mostraDirectory_Click);
    connect(mostraColors, &QPushButton::clicked, this, &FormImpostazioni::mostraColors_Click);
    connect(mostraText, &QPushButton::clicked, this, &FormImpostazioni::mostraText_Click);
    connect(mostraGeneral, &QPushButton::clicked, this, &FormImpostazioni::mostraGeneral_Click);
    connect(mostraAssociation, &QPushButton::clicked, this,
            &FormImpostazioni::mostraAssociation_Click);
    connect(CercaExe, &QPushButton::clicked, this, &FormImpostazioni::CercaExe_Click);
    connect(Command3, &QPushButton::clicked, this, &FormImpostazioni::Command3_Click);
    connect(Command8, &QPushButton::clicked, this, &FormImpostazioni::Command8_Click);
    connect(CercaDirect, &QPushButton::clicked, this, &FormImpostazioni::CercaDirect_Click);
    connect(Command7, &QPushButton::clicked, this, &FormImpostazioni::Command7_Click);
    connect(CercaWaveEditor, &QPushButton::clicked, this, &FormImpostazioni::CercaWaveEditor_Click);
    connect(Command2, &QPushButton::clicked, this, &FormImpostazioni::Command2_Click);
    connect(Command6, &QPushButton::clicked, this, &FormImpostazioni::Command6_Click);
    connect(Command5, &QPushButton::clicked, this, &FormImpostazioni::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &FormImpostazioni::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &FormImpostazioni::Command1_Click);
    connect(btnAssociate, &QPushButton::clicked, this, &FormImpostazioni::btnAssociate_Click);
    connect(btnRemoveAssociation, &QPushButton::clicked, this,
            &FormImpostazioni::btnRemoveAssociation_Click);
    // Each ColourSwatch child found once all pages are built passes itself to SwatchClick when
    // clicked.
    for (ColourSwatch* swatch : findChildren<ColourSwatch*>())
        connect(swatch, &ColourSwatch::Click, this, [this, swatch] { SwatchClick(swatch); });
    resize(760, 430);
}

void FormImpostazioni::BuildDirectoryPage() {
    auto* grid = new QGridLayout(FrameDirectory);
    struct Row {
        const char* label;
        QLineEdit** box;
        const char* boxName;
        QPushButton** button;
        const char* buttonName;
    };
    // Each row pairs a read-only box with its Browse button and fills the member fields through
    // the stored pointers.
    const Row rows[] = {
        {"CSound Console:", &Text2, "Text2", &CercaExe, "CercaExe"},
        {"CSound Help:", &Text1, "Text1", &Command3, "Command3"},
        {"Winsound:", &Text7, "Text7", &Command8, "Command8"},
        {"CSoundAV:", &Text3, "Text3", &CercaDirect, "CercaDirect"},
        {"CSoundAV Html Help:", &Text6, "Text6", &Command7, "Command7"},
        {"Wave Editor:", &Text4, "Text4", &CercaWaveEditor, "CercaWaveEditor"},
        {"Working Dir:", &Text5, "Text5", &Command2, "Command2"},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), FrameDirectory), r, 0);
        *row.box = NewNamed<QLineEdit>(FrameDirectory, row.boxName);
        (*row.box)->setReadOnly(true);
        *row.button =
            NewNamed<QPushButton>(FrameDirectory, row.buttonName, QStringLiteral("Browse"));
        grid->addWidget(*row.box, r, 1);
        grid->addWidget(*row.button, r, 2);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    // After the loop r is 7, so the stretch row below the last path pushes all rows to the top.
    grid->setRowStretch(r, 1);
}

void FormImpostazioni::BuildTextPage() {
    auto* grid = new QGridLayout(FrameText);
    textFontName = NewNamed<QLineEdit>(FrameText, "textFontName");
    textFontName->setReadOnly(true);
    Command6 = NewNamed<QPushButton>(FrameText, "Command6", QStringLiteral("Browse"));
    textFontSize = NewNamed<QLineEdit>(FrameText, "textFontSize");
    textTabSize = NewNamed<QLineEdit>(FrameText, "textTabSize");
    Command5 = NewNamed<QPushButton>(FrameText, "Command5", QStringLiteral("Default"));
    grid->addWidget(new QLabel(QStringLiteral("Default Font Name:"), FrameText), 0, 0);
    grid->addWidget(textFontName, 0, 1);
    grid->addWidget(Command6, 0, 2);
    // Each number box with its hint beside it.
    auto number = [&](int row, const QString& label, QLineEdit* box, const QString& hint) {
        grid->addWidget(new QLabel(label, FrameText), row, 0);
        auto* line = new QHBoxLayout;
        box->setFixedWidth(80);
        line->addWidget(box);
        line->addWidget(new QLabel(hint, FrameText));
        line->addStretch();
        grid->addLayout(line, row, 1);
    };
    number(1, QStringLiteral("Default Font Size:"), textFontSize,
           QStringLiteral("(Min 10 - Max 20)"));
    number(2, QStringLiteral("Tab indent size:"), textTabSize, QStringLiteral("(Min 2 - Max 30)"));
    // Default sits in column 2, under the Browse button of the font row.
    grid->addWidget(Command5, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void FormImpostazioni::BuildGeneralPage() {
    // Each group gets a vertical layout at once, so controls are added through box->layout().
    auto group = [this](const QString& title) {
        auto* box = new QGroupBox(title, FrameGeneral);
        new QVBoxLayout(box);
        return box;
    };
    QGroupBox* startup = group(QStringLiteral("Default startup action:"));
    OptionNewWindow = NewNamed<QRadioButton>(startup, "OptionNewWindow",
                                             QStringLiteral("Zolvane startup window"));
    OptionCSD = NewNamed<QRadioButton>(startup, "OptionCSD", QStringLiteral("New CSD file"));
    OptionORCSCO =
        NewNamed<QRadioButton>(startup, "OptionORCSCO", QStringLiteral("New ORC/SCO project"));
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(OptionNewWindow), static_cast<QWidget*>(OptionCSD),
                       static_cast<QWidget*>(OptionORCSCO)})
        startup->layout()->addWidget(w);
    QGroupBox* exit = group(QStringLiteral("Exit action:"));
    CheckToolsPreferences = NewNamed<QCheckBox>(exit, "CheckToolsPreferences",
                                                QStringLiteral("Save Tools preferences on Exit"));
    exit->layout()->addWidget(CheckToolsPreferences);
    QGroupBox* wheel = group(QStringLiteral("Mouse Wheel Scroll:"));
    ComboWheel = NewNamed<QComboBox>(wheel, "ComboWheel");
    wheel->layout()->addWidget(ComboWheel);
    wheel->layout()->addWidget(new QLabel(QStringLiteral("Default: 3"), wheel));
    QGroupBox* indent = group(QStringLiteral("Tab Auto Indent:"));
    CheckAutoIndent = NewNamed<QCheckBox>(indent, "CheckAutoIndent");
    // The box alone, no wider than its mark, so a click beside it does not toggle it.
    indent->layout()->addWidget(CheckAutoIndent);
    indent->layout()->setAlignment(CheckAutoIndent, Qt::AlignLeft);

    auto* grid = new QGridLayout(FrameGeneral);
    grid->addWidget(startup, 0, 0);
    grid->addWidget(exit, 1, 0);
    grid->addWidget(wheel, 0, 1);
    grid->addWidget(indent, 1, 1);
    grid->setRowStretch(2, 1);
}

void FormImpostazioni::BuildAssociationPage() {
    auto* grid = new QGridLayout(FrameAssociation);
    btnAssociate = NewNamed<QPushButton>(FrameAssociation, "btnAssociate",
                                         QStringLiteral("Associate extensions"));
    btnRemoveAssociation = NewNamed<QPushButton>(FrameAssociation, "btnRemoveAssociation",
                                                 QStringLiteral("Remove files association"));
    grid->addWidget(new QLabel(QStringLiteral("Associate CSound file extension "
                                              "(*.csd,*.orc,*.sco)  with Zolvane:"),
                               FrameAssociation),
                    0, 0);
    grid->addWidget(btnAssociate, 0, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Remove CSound files association:"), FrameAssociation), 1, 0);
    grid->addWidget(btnRemoveAssociation, 1, 1);
    grid->setRowStretch(2, 1);
}

void FormImpostazioni::Form_Load() {
    SharedState& m = Module1();
    // What another running program stored meanwhile is what the dialog shows, and so what
    // Save and Exit writes back, rather than this program's older copy.
    if (TakeSettingsStoredMeanwhile(m)) ApplyColoursToActivePanes();
    // The Directory page is the one shown at every load.
    ShowPage(mostraDirectory);

    // Both numbers are shown re-formatted from their numeric values rather than as the stored
    // text.
    textTabSize->setText(TrimBlanks(NumText(Val(m.TabSizeSetting))));
    textFontSize->setText(TrimBlanks(NumText(Val(m.DefaultFontSizeSetting))));
    textFontName->setText(m.DefaultFontNameSetting);

    Text1->setText(m.CsoundHelpFile);
    Text2->setText(m.CsoundExePath);
    Text3->setText(m.CSoundAVExePath);
    Text4->setText(m.WaveEditorPath);
    Text5->setText(m.DefaultDirectory);
    Text6->setText(m.CSoundAVHtmlHelpFile);
    Text7->setText(m.WinsoundExePath);

    ShowColours();

    // Every value other than "NO", the empty one included, shows the box checked.
    CheckToolsPreferences->setChecked(m.RememberLayout != QLatin1String("NO"));

    // An unknown value leaves all three options unchecked, so TakeFields then leaves
    // StartupActionSetting unchanged.
    if (m.StartupActionSetting == QLatin1String("STARTWINDOW"))
        OptionNewWindow->setChecked(true);
    else if (m.StartupActionSetting == QLatin1String("CSD"))
        OptionCSD->setChecked(true);
    else if (m.StartupActionSetting == QLatin1String("ORCSCO"))
        OptionORCSCO->setChecked(true);

    for (int i = 1; i <= 6; ++i) ComboWheel->addItem(QString::number(i));
    const double wheel = Val(m.WheelLinesSetting);
    // Example: "4" selects index 3 ("4"), and "3.5" gives RoundHalfEven(2.5) = 2 ("3"). An empty
    // value or one outside 1 to 6 selects index 2, which is "3", the default named in the hint.
    if (!m.WheelLinesSetting.isEmpty() && wheel >= 1 && wheel <= 6)
        ComboWheel->setCurrentIndex(static_cast<int>(RoundHalfEven(wheel - 1)));
    else
        ComboWheel->setCurrentIndex(2);

    // The box is checked only when the value rounds to 1: "1" and "0.6" check it, while "0" and
    // "1.5" do not.
    CheckAutoIndent->setChecked(RoundHalfEven(Val(m.AutoIndentSetting)) == 1);

    // Passing the fields through TakeFields on a copy makes shownTexts_ exactly what Save and Exit
    // would produce if nothing were touched. Differences of form alone, such as trimming or
    // re-formatted numbers, therefore do not count as changes.
    SharedState shown = m;
    TakeFields(shown);
    shownTexts_ = SettingTextsToStore(shown);
    // This is taken from the shared state before any edit, so it lists only what was unstored on
    // entry.
    notStoredAtLoad_ = SettingsNotStored(m);
    CentreOnScreen();
    Command1->setFocus();
}

void FormImpostazioni::ShowPage(QPushButton* button) {
    const std::pair<QPushButton*, QGroupBox*> pages[] = {{mostraDirectory, FrameDirectory},
                                                         {mostraColors, FrameColors},
                                                         {mostraText, FrameText},
                                                         {mostraGeneral, FrameGeneral},
                                                         {mostraAssociation, FrameAssociation}};
    // Hide first, so the shown frame never shares the place with another.
    for (const auto& [b, frame] : pages)
        if (b != button) frame->setVisible(false);
    for (const auto& [b, frame] : pages) {
        const bool shown = b == button;
        if (shown) frame->setVisible(true);
        // The shown page's button is also disabled, so clicking it again cannot happen.
        SetButtonBackColor(b, shown ? kShownPageColour : kOtherPageColour);
        b->setEnabled(!shown);
    }
}

void FormImpostazioni::mostraDirectory_Click() {
    ShowPage(mostraDirectory);
}
void FormImpostazioni::mostraColors_Click() {
    ShowPage(mostraColors);
}
void FormImpostazioni::mostraText_Click() {
    ShowPage(mostraText);
}
void FormImpostazioni::mostraGeneral_Click() {
    ShowPage(mostraGeneral);
}
void FormImpostazioni::mostraAssociation_Click() {
    ShowPage(mostraAssociation);
}

void FormImpostazioni::BrowseFile(QLineEdit* box, QString& variable, const QString& title,
                                  const QString& filter) {
    // The one dialog object is reused for every Browse, so each field is set again and no earlier
    // browse carries over.
    CommonDialog1.DialogTitle = title;
    CommonDialog1.InitDir = CommonDialog::CurrentFolder();
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = kBrowseFlags;
    // With the name cleared and CancelError off, a cancelled dialog simply returns with an empty
    // FileName, which is tested below.
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = filter;
    CommonDialog1.ShowOpen(this);
    // On cancel both the setting and its box keep their values.
    if (CommonDialog1.FileName.isEmpty()) return;
    // The shared setting changes at once. At Save and Exit it then differs from shownTexts_ and is
    // stored.
    variable = CommonDialog1.FileName;
    box->setText(variable);
}

void FormImpostazioni::CercaExe_Click() {
    BrowseFile(Text2, Module1().CsoundExePath, QStringLiteral("File CSound (*.EXE)"),
               QStringLiteral("Csound.exe |*.exe|All files |*.*"));
}

void FormImpostazioni::Command3_Click() {
    // The Csound manual here is HTML (its index page, or any page of it).
    BrowseFile(Text1, Module1().CsoundHelpFile, QStringLiteral("CSound Help File (*.HLP)"),
               QStringLiteral("Csound Help (*.html *.htm)|*.html;*.htm|All files |*.*"));
}

void FormImpostazioni::Command8_Click() {
    BrowseFile(Text7, Module1().WinsoundExePath,
               QStringLiteral("File Winsound (Csound_Win_xxx.EXE)"),
               QStringLiteral("Winsound.exe |*.exe|All files |*.*"));
}

void FormImpostazioni::CercaDirect_Click() {
    BrowseFile(Text3, Module1().CSoundAVExePath,
               QStringLiteral("File CSoundAV/DirectCSound (*.EXE)"),
               QStringLiteral("CSoundAV |*.exe|All files |*.*"));
}

void FormImpostazioni::Command7_Click() {
    BrowseFile(Text6, Module1().CSoundAVHtmlHelpFile,
               QStringLiteral("File CSoundAV Html Help (*.EXE)"),
               QStringLiteral("Html |*.htm|Html |*.html|All Files |*.*"));
}

void FormImpostazioni::CercaWaveEditor_Click() {
    BrowseFile(Text4, Module1().WaveEditorPath, QStringLiteral("Wave Editor (*.EXE)"),
               QStringLiteral("Wave Editor |*.exe|All files |*.*"));
}

void FormImpostazioni::Command2_Click() {
    // The box is refreshed from DefaultDirectory once the chooser returns, since the chooser
    // writes every move there directly.
    FormInstance<FormDirectory>::Get().Show(true, this);
    Text5->setText(Module1().DefaultDirectory);
}

void FormImpostazioni::Command6_Click() {
    // The hourglass is this dialog's own pointer; the chooser shows its own.
    setCursor(Qt::WaitCursor);
    FormInstance<FormDefaultFont>::Get().Show(true, this);
    // If the chooser was cancelled, it has put the old name back, so the box shows the original
    // again.
    textFontName->setText(Module1().DefaultFontNameSetting);
    unsetCursor();
}

void FormImpostazioni::Command5_Click() {
    // Only the boxes change; nothing reaches the shared state or the store until Save and Exit.
    textTabSize->setText(QStringLiteral("8"));
    textFontSize->setText(QStringLiteral("10"));
}

void FormImpostazioni::Command1_Click() {
    SharedState& m = Module1();
    const QString error = QStringLiteral("ERROR");
    // A tab size is taken only when the start-up takes it back on the next run: its leading
    // number itself lies in 2..30 (a value such as 30.5 would silently become 8 there).
    const QString tab = textTabSize->text();
    const double tabValue = Val(tab);
    // The text must be a number between 2 and 30 inclusive. Otherwise the box is reset to the
    // current setting and the dialog stays open.
    if (!IsNumberText(tab) || tabValue < 2 || tabValue > 30) {
        MsgBox(QStringLiteral("Tab stop size is invalid!"), 48, error);
        textTabSize->setText(m.TabSizeSetting);
        return;
    }
    const QString size = textFontSize->text();
    // The size is floored before the check: 20.9 becomes 20 and is accepted, while 5.9 becomes 5
    // and is refused.
    const double sizeValue = std::floor(Val(size));
    if (!IsNumberText(size) || sizeValue < 6 || sizeValue > 20) {
        MsgBox(QStringLiteral("Font size is invalid!"), 48, error);
        textFontSize->setText(m.DefaultFontSizeSetting);
        return;
    }
    // The fields enter the shared state only after both checks pass.
    TakeFields(m);

    // Only what the user changed here (or this program changed before and has not stored) is
    // written; every other setting takes what the store holds now, which another running
    // program may have stored while this dialog was open.
    QSet<QString> changed = notStoredAtLoad_;
    // Each key is compared with what was shown at load. A key absent from shownTexts_ compares
    // against an empty text, so any non-empty value for it counts as changed.
    const QHash<QString, QString> texts = SettingTextsToStore(m);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (it.value() != shownTexts_.value(it.key())) changed.insert(it.key());
    bool coloursTaken = false;
    // StoreSettings fills coloursTaken, and that decides whether the editor is told below to
    // refresh its colours.
    const bool stored = StoreSettings(m, changed, &coloursTaken);

    // Tab size and auto-indent to the editor, as the settings now stand.
    PaneSettings settings;
    // The tab width is passed on only when ToInt32 yields a value. Otherwise the PaneSettings
    // field is left as constructed.
    if (const auto tabWidth = ToInt32(Val(m.TabSizeSetting))) settings.tabWidth = *tabWidth;
    settings.autoIndent = RoundHalfEven(Val(m.AutoIndentSetting)) == 1;
    settings.colourSet = coloursTaken;
    // The editor is updated before the result of storing is checked, so it follows the settings in
    // memory even when saving failed.
    ApplyToActiveEditor(settings);
    if (!stored) {
        // Nothing is reported as saved that was not: the dialog stays open for another try.
        QString message = QStringLiteral("Settings could not be saved!\r\n") +
                          QStringLiteral("Check that %1 can be written.")
                              .arg(Registry::FilePath(RegRoot::CurrentUser));
        const QString reason = Registry::LastWriteError();
        // The write error is added only when the registry reports one.
        if (!reason.isEmpty()) message += QStringLiteral("\r\n") + reason;
        MsgBox(message, 48, error);
        return;
    }
    Unload(UnloadMode::Program);
}

void FormImpostazioni::TakeFields(SharedState& s) const {
    // The same copying serves the shown copy at load and the real state at Save, so the two sides
    // of the comparison are produced alike.
    s.DefaultFontSizeSetting = TrimBlanks(textFontSize->text());
    s.TabSizeSetting = TrimBlanks(textTabSize->text());
    s.RememberLayout =
        CheckToolsPreferences->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO");
    if (OptionNewWindow->isChecked())
        s.StartupActionSetting = QStringLiteral("STARTWINDOW");
    else if (OptionCSD->isChecked())
        s.StartupActionSetting = QStringLiteral("CSD");
    else if (OptionORCSCO->isChecked())
        s.StartupActionSetting = QStringLiteral("ORCSCO");

    // Text1 is read back from its box. The other paths are already in s from Browse or the
    // choosers and are only trimmed here.
    s.CsoundHelpFile = TrimBlanks(Text1->text());
    for (QString* text :
         {&s.CsoundExePath, &s.WinsoundExePath, &s.CSoundAVExePath, &s.CSoundAVHtmlHelpFile,
          &s.WaveEditorPath, &s.DefaultDirectory, &s.RememberLayout, &s.StartupActionSetting})
        *text = TrimBlanks(*text);

    s.WheelLinesSetting = TrimBlanks(ComboWheel->currentText());
    // WheelScrollLines changes only when ToUInt8 accepts the value, which any of the combo's "1"
    // to "6" does.
    if (const auto lines = ToUInt8(Val(s.WheelLinesSetting))) s.WheelScrollLines = *lines;
    s.AutoIndentSetting = CheckAutoIndent->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void FormImpostazioni::ApplyColoursToActivePanes() {
    PaneSettings settings;
    settings.colourSet = true;
    ApplyToActiveEditor(settings);
}

void FormImpostazioni::btnAssociate_Click() {
    // A refused step is reported as such: the success message comes only when all is done.
    if (RegisterCsoundFileTypes())
        MsgBox(QStringLiteral("CSound files association executed!"), 64,
               QStringLiteral("Files association"));
    else
        MsgBox(QStringLiteral("Association Error!"), 16, QStringLiteral("Error"));
}

void FormImpostazioni::btnRemoveAssociation_Click() {
    // The message follows the same rule as association: success is reported only when
    // UnregisterCsoundFileTypes returns true.
    if (UnregisterCsoundFileTypes())
        MsgBox(QStringLiteral("CSound files association removed!"), 64,
               QStringLiteral("Remove association"));
    else
        MsgBox(QStringLiteral("Remove Association Error!"), 16, QStringLiteral("Error"));
}

void FormImpostazioni::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        keyCode = 0;
        // Esc unloads without storing. Paths and fonts already written into the shared state by
        // Browse or the choosers stay there.
        Unload(UnloadMode::Program);
    }
}

}  // namespace zs
