// The dnoise dialog.
#include "analysis/FormDNoise.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"
#include "platform/windows/NamedControl.h"
#include "platform/windows/Twips.h"

namespace zs {
namespace {

// The order fixes each field's index: 0 to 5 fill the left column and 6 to 11 the right. Field 1
// is shared between the -w and -M meanings chosen in Combo1, and its default "-1" here is the
// filter-overlap default.
std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Bandpass Filters (-N):"), QStringLiteral("1024")},
            {QStringLiteral("Filter Overlap (-w):"), QStringLiteral("-1")},
            {QStringLiteral("Synth. Window Length (-L):"), QStringLiteral("0")},
            {QStringLiteral("Decimation factor (-D):"), QStringLiteral("0")},
            {QStringLiteral("Begin time noise file (-b):"), QStringLiteral("0.0")},
            {QStringLiteral("Starting sample noise file (-B):"), QStringLiteral("0")},
            {QStringLiteral("End time noise file (-e):"), QStringLiteral("0.0")},
            {QStringLiteral("Final sample noise file (-E):"), QStringLiteral("0")},
            {QStringLiteral("Threshold noise in dB (-t):"), QStringLiteral("30")},
            {QStringLiteral("Sharpness noise-gate (-S):"), QStringLiteral("1")},
            {QStringLiteral("FFT frames (-n):"), QStringLiteral("5")},
            {QStringLiteral("Min gain noise-gate in dB (-m):"), QStringLiteral("-40")}};
}

// Items 0 to 11 follow the field order. Items 12 to 14 belong to the Rewrite, Heartbeat and
// Verbose check boxes, because ImageHelp[12] to ImageHelp[14] are placed beside those boxes below,
// so their order must stay in step.
std::vector<AnalysisHelpItem> Help() {
    return {{QStringLiteral("Bandpass Filters:"),
             QStringLiteral("# of bandpass filters (Default: 1024)")},
            {QStringLiteral("Filter Overlap Factor or Analysis Window Length:"),
             QStringLiteral("Filter overlap factor:\r\n{0,1,(2),3} DON'T USE BOTH -w AND -M\r\n"
                            "Analysis window length:\r\n(N-1 unless -w is specified)")},
            {QStringLiteral("Synthesis window length:"),
             QStringLiteral("Synthesis window length (Default: M) ")},
            {QStringLiteral("Decimation factor:"),
             QStringLiteral("Decimation factor (Default: M / 8)")},
            {QStringLiteral("Begin Time:"),
             QStringLiteral("Begin time in noise reference soundfile (Default: 0)")},
            {QStringLiteral("Starting sample:"),
             QStringLiteral("Starting sample in noise reference soundfile (Default: 0)")},
            {QStringLiteral("End Time:"),
             QStringLiteral("End time in noise reference soundfile (Default: end of file)")},
            {QStringLiteral("Final Sample:"),
             QStringLiteral("Final sample in noise reference soundfile (Default: end of file)")},
            {QStringLiteral("Threshold:"),
             QStringLiteral("Threshold above noise reference in dB (Default 30)")},
            {QStringLiteral("Sharpness:"),
             QStringLiteral("Sharpness of noise-gate turnoff (range 1 to 5)  (Default: 1)")},
            {QStringLiteral("FFT Frames:"),
             QStringLiteral("Number of FFT frames to average over (Default: 5)")},
            {QStringLiteral("Min gain:"),
             QStringLiteral("Minimum gain of noise-gate when off in dB (Default: -40)")},
            {QStringLiteral("Rewrite header:"),
             QStringLiteral("Continually rewrite header while writing soundfile (WAV/AIFF)")},
            {QStringLiteral("Heartbeat:"),
             QStringLiteral("Print a heartbeat character at each soundfile write. ")},
            {QStringLiteral("Verbose:"), QStringLiteral("Verbose - print status info")}};
}

}  // namespace

FormDNoise::FormDNoise()
    : AnalysisToolDialog(QStringLiteral("FormDNoise"), QStringLiteral("DNOISE - Denoise Soundfile"),
                         QStringLiteral("dnoise"), QStringLiteral("den"), Fields(), Help(), true) {
    LabelNoise = new QLabel(this);
    LabelNoise->setObjectName(QStringLiteral("LabelNoise"));
    LabelNoise->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelNoise->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command2 = new QPushButton(QStringLiteral("&Browse"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(
        {QStringLiteral("Filter Overlap (-w):"), QStringLiteral("Window Length (-M):")});
    // WAV starts checked, so one of the three format buttons is always selected. UtilityJob falls
    // back to IRCAM only when neither WAV nor AIFF is checked.
    OptionWav = NewNamed<QRadioButton>(this, "OptionWav", QStringLiteral("WAV (-W)"));
    OptionWav->setChecked(true);
    OptionAIFF = NewNamed<QRadioButton>(this, "OptionAIFF", QStringLiteral("AIFF (-A)"));
    OptionIRCAM = NewNamed<QRadioButton>(this, "OptionIRCAM", QStringLiteral("IRCAM (-J)"));
    TextSoundfileFlags = NewNamed<QLineEdit>(this, "TextSoundfileFlags", QString());
    CheckRewrite =
        NewNamed<QCheckBox>(this, "CheckRewrite", QStringLiteral("Rewrite header WAV/AIFF (-R)"));
    CheckHeartbeat = NewNamed<QCheckBox>(this, "CheckHeartbeat", QStringLiteral("Heartbeat (-H)"));
    TextHeartbeat = NewNamed<QLineEdit>(this, "TextHeartbeat", QStringLiteral("1"));
    // The heartbeat count can only be edited while the Heartbeat box is checked.
    // CheckHeartbeat_Click keeps the two in step.
    TextHeartbeat->setEnabled(false);
    TextHeartbeat->setFixedWidth(60);
    CheckVerbose = NewNamed<QCheckBox>(this, "CheckVerbose", QStringLiteral("Verbose (-V)"));

    // The flags frame: fields 0 to 5 on the left, 6 to 11 on the right.
    auto* flags = new QGroupBox(QStringLiteral("DNoise specific flags"), this);
    auto* grid = new QGridLayout(flags);
    grid->setColumnMinimumWidth(3, 16);
    for (int field = 0; field < 6; ++field)
        AddField(grid, field, 0, field, field, field == 1 ? Combo1 : nullptr);
    // The right column reuses rows 0 to 5: field 6 goes to row 0, and field 11 to row 5.
    for (int field = 6; field < 12; ++field) AddField(grid, field - 6, 1, field, field);

    auto* format = new QGroupBox(QStringLiteral("Soundfile format options"), this);
    auto* formatRow = new QHBoxLayout(format);
    formatRow->addWidget(OptionWav);
    formatRow->addWidget(OptionAIFF);
    formatRow->addWidget(OptionIRCAM);
    formatRow->addSpacing(16);
    formatRow->addWidget(Caption(QStringLiteral("Others:")));
    formatRow->addWidget(TextSoundfileFlags, 1);

    auto* additional = new QGroupBox(QStringLiteral("Additional Options"), this);
    auto* additionalRow = new QHBoxLayout(additional);
    additionalRow->addWidget(CheckRewrite);
    // The help buttons for these options are items 12 to 14 of Help(), placed by hand because
    // these controls are not fields.
    additionalRow->addWidget(ImageHelp[12]);
    additionalRow->addSpacing(16);
    additionalRow->addWidget(CheckHeartbeat);
    additionalRow->addWidget(TextHeartbeat);
    additionalRow->addWidget(ImageHelp[13]);
    additionalRow->addSpacing(16);
    additionalRow->addWidget(CheckVerbose);
    additionalRow->addWidget(ImageHelp[14]);
    additionalRow->addStretch();

    auto* coveredArea = new QWidget(this);
    auto* covered = new QVBoxLayout(coveredArea);
    covered->setContentsMargins(0, 0, 0, 0);
    covered->addWidget(flags);
    covered->addWidget(format);
    covered->addWidget(additional);

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input Soundfile:"), LabelInput, Command1));
    body->addLayout(InputRow(QStringLiteral("Input Noise Soundfile:"), LabelNoise, Command2));
    body->addLayout(OutputRow(QStringLiteral("Output Soundfile:")));
    body->addSpacing(4);
    body->addWidget(coveredArea);
    body->addLayout(MoreFlagsRow());
    body->addSpacing(8);
    body->addLayout(ButtonRow());
    // The flags, format and options boxes are grouped in one widget so that Assemble is given the
    // whole area the help panel lies over.
    Assemble(body, coveredArea);

    connect(Command2, &QPushButton::clicked, this, &FormDNoise::Command2_Click);
    // Activated fires only on a user choice, not when Revert calls setCurrentIndex. That is why
    // Revert writes field 1's default itself.
    connect(Combo1, &QComboBox::activated, this, &FormDNoise::Combo1_Click);
    // Toggled also fires when setChecked changes the state in code, so Revert unchecking the box
    // disables the count editor again.
    connect(CheckHeartbeat, &QCheckBox::toggled, this, &FormDNoise::CheckHeartbeat_Click);
}

int FormDNoise::HelpPanelTop() const {
    // The help panel's top is a fixed offset rather than the base class's position. 120 twips is a
    // twelfth of an inch.
    return TwipsToPx(120);
}

QString FormDNoise::FlagDefault(int field) const {
    // Field 1's default depends on what it currently means. With "Window Length (-M)" (index 1) it
    // is "0", and with "Filter Overlap (-w)" (index 0) it is "-1", matching the default in
    // Fields().
    if (field == 1) return Combo1->currentIndex() == 1 ? QStringLiteral("0") : QStringLiteral("-1");
    return AnalysisToolDialog::FlagDefault(field);
}

void FormDNoise::Command2_Click() {
    const QString name = AskInputFile();
    // If the file dialog is cancelled and returns an empty name, or the chosen file is not
    // readable, the previous noise file stays in the label.
    if (!name.isEmpty() && InputReadable(name)) LabelNoise->setText(name);
}

QStringList FormDNoise::InputFiles() const {
    // Both the sound to clean and the noise reference are returned, so the base class sees two
    // input files here instead of one.
    return {LabelInput->text(), LabelNoise->text()};
}

void FormDNoise::Combo1_Click() {
    // Switching the meaning of field 1 replaces whatever was typed with the new meaning's default.
    // For example, picking Window Length sets the field to "0".
    TextFlags[1]->setText(FlagDefault(1));
}

void FormDNoise::CheckHeartbeat_Click() {
    TextHeartbeat->setEnabled(CheckHeartbeat->isChecked());
}

void FormDNoise::CommandRevert_Click() {
    // Field 1 is left out here because its default depends on Combo1, which is reset just below.
    RevertFields({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // The combo must go back to index 0 before field 1 is refilled, or FlagDefault(1) would return
    // the default for the old meaning.
    Combo1->setCurrentIndex(0);
    TextFlags[1]->setText(FlagDefault(1));
    OptionWav->setChecked(true);
    CheckRewrite->setChecked(false);
    // Unchecking here also disables TextHeartbeat through the toggled connection, but only when
    // the box was checked before.
    CheckHeartbeat->setChecked(false);
    TextHeartbeat->setText(QStringLiteral("1"));
    CheckVerbose->setChecked(false);
    TextSoundfileFlags->clear();
    TextMoreFlags->clear();
}

QString FormDNoise::OverwriteRefusal() const {
    // The output name is passed together with both input names, the sound and the noise reference.
    return OutputOverwriteRefusal(TextOutput->text(), LabelInput->text(), LabelNoise->text());
}

ShellJob FormDNoise::UtilityJob(const QString& csoundExe) const {
    DnoiseFields f;
    for (int i = 0; i < 12; ++i) f.T[i] = TextFlags[i]->text();
    // The flag letter for field 1 follows the combo: index 1 means window length.
    f.windowLength = Combo1->currentIndex() == 1;
    // The first checked button gives the format letter. IRCAM's 'J' is used only when neither WAV
    // nor AIFF is checked.
    f.format = OptionWav->isChecked()    ? QLatin1Char('W')
               : OptionAIFF->isChecked() ? QLatin1Char('A')
                                         : QLatin1Char('J');
    f.soundfileFlags = TextSoundfileFlags->text();
    f.rewrite = CheckRewrite->isChecked();
    f.heartbeat = CheckHeartbeat->isChecked();
    f.heartbeatText = TextHeartbeat->text();
    f.verbose = CheckVerbose->isChecked();
    f.moreFlags = CheckMoreFlags->isChecked();
    f.moreText = TextMoreFlags->text();
    // DnoiseJob receives the noise reference before the output and the input last. AnalysisJob in
    // the other dialogs takes the input before the output.
    return DnoiseJob(csoundExe, DnoiseFlags(f), LabelNoise->text(), TextOutput->text(),
                     LabelInput->text());
}

}  // namespace zs
