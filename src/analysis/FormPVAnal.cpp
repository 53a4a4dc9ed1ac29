// The pvanal dialog.
#include "analysis/FormPVAnal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"
#include "platform/windows/NamedControl.h"

namespace zs {
namespace {

// The order fixes the TextFlags index of each flag used throughout this dialog: 4 is the overlap
// or hopsize value, 6 the latch value and 7 the text file name. Field 7 has no default text,
// because InputChosen fills it from the input's path.
std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Begin (-b):"), QStringLiteral("0.0")},
            {QStringLiteral("Duration (-d):"), QStringLiteral("0.0")},
            {QStringLiteral("Channel (-c):"), QStringLiteral("1")},
            {QStringLiteral("STFT frame size (-n):"), QStringLiteral("256")},
            {QStringLiteral("Window Overlap (-w):"), QStringLiteral("4")},
            {QStringLiteral("Sample rate override (-s):"), QStringLiteral("10000")},
            {QStringLiteral("Latch graphics (-G):"), QStringLiteral("200")},
            {QStringLiteral("Text ouput filename (-V):"), QString(), false}};
}

// Items 0 to 7 follow the fields in order, and item 8 belongs to the Show graphic box
// (ImageHelp[8]). Item 4 describes both overlap and hopsize, since Combo1 switches field 4 between
// the two.
std::vector<AnalysisHelpItem> Help() {
    return {
        {QStringLiteral("Begin:"), kHelpBeginText},
        {QStringLiteral("Duration:"), kHelpDurationText},
        {QStringLiteral("Channel:"), kHelpChannelText},
        {QStringLiteral("STFT:"),
         QStringLiteral("STFT frame size, the number of samples in each Fourier analysis frame.  "
                        "It must be a power of two from 16 to 16384.  A frame longer than the "
                        "longest pitch period gives clean results, while very long frames blur "
                        "events in time.  Each bin is as wide as the sampling rate divided by "
                        "the frame size.  Left to itself, the utility takes the smallest power "
                        "of two above 20 milliseconds of the source (512 points at 20 kHz, a "
                        "frame of 25.6 ms).")},
        {QStringLiteral("Window Overlap or Hopsize:"),
         QStringLiteral(
             "Window overlap factor.\r\nThis controls the number of Fourier transform frames "
             "per second.  Too few frames distort the sound, too many make a huge analysis "
             "file.  4 is a good compromise and the default: each input point lies in 4 "
             "windows, and successive frames are framesize/4 samples apart.  Do not use this "
             "flag with -h.\r\nHopsize: STFT frame offset.\r\nConverse of above, specifying the "
             "increment in samples between successive frames of analysis (see also LPANAL).  "
             "Do not use with -w.")},
        {QStringLiteral("Sample Rate Override:"), kHelpSampleRateText},
        {QStringLiteral("Latch graphics:"),
         QStringLiteral("Latch graphics to prevent too frequent resizing (default 200)")},
        {QStringLiteral("Text:"), QStringLiteral("Send output to text file 'fname'")},
        {QStringLiteral("Show graphic:"), QStringLiteral("Graphical display of results")}};
}

}  // namespace

FormPVAnal::FormPVAnal()
    : AnalysisToolDialog(QStringLiteral("FormPVAnal"),
                         QStringLiteral("PVANAL - Phase Vocoder Soundfile Analysis"),
                         QStringLiteral("pvanal"), QString(), Fields(), Help(), true) {
    // Index 0 means window overlap and index 1 means hopsize; FlagDefault and UtilityJob both read
    // currentIndex to tell them apart.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("Window Overlap (-w):"), QStringLiteral("Hopsize (-h):")});
    OptionPV = new QRadioButton(QStringLiteral(".pv"), this);
    OptionPV->setObjectName(QStringLiteral("OptionPV"));
    // Starting with .pv checked makes OutputLetters give "pv" until the user picks .pvx.
    OptionPV->setChecked(true);
    OptionPVX = new QRadioButton(QStringLiteral(".pvx"), this);
    OptionPVX->setObjectName(QStringLiteral("OptionPVX"));
    CheckLatch = NewNamed<QCheckBox>(this, "CheckLatch", QStringLiteral("Latch graphics (-G):"));
    CheckText = NewNamed<QCheckBox>(this, "CheckText", QStringLiteral("Text ouput filename (-V):"));
    CheckGraphic = NewNamed<QCheckBox>(this, "CheckGraphic", QStringLiteral("Show Graphic (-g)"));
    CheckVerbose =
        NewNamed<QCheckBox>(this, "CheckVerbose", QStringLiteral("Use verbose mode (-v)"));
    // Fields 6 and 7 start disabled because their check boxes start unchecked; CheckLatch_Click
    // and CheckText_Click enable them again when those boxes are ticked.
    TextFlags[6]->setEnabled(false);
    TextFlags[7]->setEnabled(false);

    auto* output = OutputRow(QStringLiteral("Output File:"));
    output->addWidget(OptionPV);
    output->addWidget(OptionPVX);

    auto* fieldArea = new QWidget(this);
    auto* grid = new QGridLayout(fieldArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(3, 16);
    // Fields 0 to 3 run down one column and fields 4 to 6 down the next; for fields 4 and 6 the
    // combo and the latch box take the place of the plain label.
    for (int field = 0; field < 4; ++field) AddField(grid, field, 0, field, field);
    AddField(grid, 0, 1, 4, 4, Combo1);
    AddField(grid, 1, 1, 5, 5);
    AddField(grid, 2, 1, 6, 6, CheckLatch);
    // The text file's name takes any text and runs across both columns.
    TextFlags[7]->setMinimumWidth(0);
    TextFlags[7]->setMaximumWidth(QWIDGETSIZE_MAX);
    grid->addWidget(CheckText, 4, 0);
    // The text file's edit spans grid columns 1 to 5, with its help icon in column 6.
    grid->addWidget(TextFlags[7], 4, 1, 1, 5);
    grid->addWidget(ImageHelp[7], 4, 6);

    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckGraphic);
    checks->addWidget(ImageHelp[8]);
    checks->addSpacing(24);
    checks->addWidget(CheckVerbose);
    checks->addStretch();

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input File:"), LabelInput, Command1));
    body->addLayout(output);
    body->addSpacing(8);
    body->addWidget(fieldArea);
    body->addLayout(checks);
    body->addLayout(MoreFlagsRow());
    body->addSpacing(8);
    body->addLayout(ButtonRow());
    Assemble(body, fieldArea);

    // activated is only emitted for a user's choice, so setting the combo from code does not reset
    // field 4.
    connect(Combo1, &QComboBox::activated, this, &FormPVAnal::Combo1_Click);
    connect(OptionPV, &QRadioButton::clicked, this, &FormPVAnal::OptionPV_Click);
    connect(OptionPVX, &QRadioButton::clicked, this, &FormPVAnal::OptionPVX_Click);
    // toggled also fires when code calls setChecked, so unchecking these boxes in
    // CommandRevert_Click disables fields 6 and 7 as well.
    connect(CheckLatch, &QCheckBox::toggled, this, &FormPVAnal::CheckLatch_Click);
    connect(CheckText, &QCheckBox::toggled, this, &FormPVAnal::CheckText_Click);
}

// Field 4's default depends on the mode: with Hopsize chosen (index 1) it is "200", otherwise "4".
// Every other field uses the base default.
QString FormPVAnal::FlagDefault(int field) const {
    if (field == 4)
        return Combo1->currentIndex() == 1 ? QStringLiteral("200") : QStringLiteral("4");
    return AnalysisToolDialog::FlagDefault(field);
}

QString FormPVAnal::OutputLetters() const {
    return OptionPVX->isChecked() ? QStringLiteral("pvx") : QStringLiteral("pv");
}

// The text file name is filled in even while its field is disabled, so ticking CheckText later
// already finds a name derived from the input.
void FormPVAnal::InputChosen(const QString& path) {
    LabelInput->setText(path);
    TextOutput->setText(AnalysisOutputName(path, OutputLetters()));
    TextFlags[7]->setText(AnalysisOutputName(path, QStringLiteral("txt")));
}

// The base check runs first and its refusal wins. The text file is checked only when the base
// found nothing and CheckText is ticked; an empty result means no refusal.
QString FormPVAnal::OverwriteRefusal() const {
    const QString refusal = AnalysisToolDialog::OverwriteRefusal();
    if (!refusal.isEmpty() || !CheckText->isChecked()) return refusal;
    return OutputOverwriteRefusal(TextFlags[7]->text(), LabelInput->text());
}

// The text file counts as an output only while CheckText is ticked.
QStringList FormPVAnal::OutputFiles() const {
    QStringList outputs = AnalysisToolDialog::OutputFiles();
    if (CheckText->isChecked()) outputs << TextFlags[7]->text();
    return outputs;
}

// Switching mode puts that mode's default into field 4, so a value typed for overlap is not
// carried over as a hopsize, or the other way round.
void FormPVAnal::Combo1_Click() {
    TextFlags[4]->setText(FlagDefault(4));
}

// With no input chosen there is no name to derive from, so the output field is left alone.
void FormPVAnal::OptionPV_Click() {
    if (!LabelInput->text().isEmpty())
        TextOutput->setText(AnalysisOutputName(LabelInput->text(), OutputLetters()));
}

// Both buttons share one update, because OutputLetters reads which of them is checked.
void FormPVAnal::OptionPVX_Click() {
    OptionPV_Click();
}

void FormPVAnal::CheckLatch_Click() {
    TextFlags[6]->setEnabled(CheckLatch->isChecked());
}

void FormPVAnal::CheckText_Click() {
    TextFlags[7]->setEnabled(CheckText->isChecked());
}

// All eight fields and the four boxes go back to their defaults; Combo1 and the .pv/.pvx choice
// stay as they are.
void FormPVAnal::CommandRevert_Click() {
    RevertFields({0, 1, 2, 3, 4, 5, 6, 7});
    for (QCheckBox* box : {CheckGraphic, CheckText, CheckVerbose, CheckLatch})
        box->setChecked(false);
    UncheckMoreFlags();
}

// The eight texts are copied in field order whether or not their fields are enabled; the check
// states are passed alongside them.
ShellJob FormPVAnal::UtilityJob(const QString& csoundExe) const {
    PvanalFields f;
    for (int i = 0; i < 8; ++i) f.T[i] = TextFlags[i]->text();
    f.hopsize = Combo1->currentIndex() == 1;
    f.textFile = CheckText->isChecked();
    f.latch = CheckLatch->isChecked();
    f.graphic = CheckGraphic->isChecked();
    f.verbose = CheckVerbose->isChecked();
    f.moreFlags = CheckMoreFlags->isChecked();
    f.moreText = TextMoreFlags->text();
    return AnalysisJob(csoundExe, utility_, PvanalFlags(f), LabelInput->text(), TextOutput->text());
}

}  // namespace zs
