// The lpanal dialog.
#include "analysis/FormLPAnal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"

namespace zs {
namespace {

// Field 4, Comment, has an empty default and a third value, false, that the other entries leave
// out. The loop in the constructor skips it and places it on its own row.
std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Begin (-b):"), QStringLiteral("0.0")},
            {QStringLiteral("Duration (-d):"), QStringLiteral("0.0")},
            {QStringLiteral("Poles (-p):"), QStringLiteral("34")},
            {QStringLiteral("Hopsize (-h):"), QStringLiteral("200")},
            {QStringLiteral("Comment (-C):"), QString(), false},
            {QStringLiteral("Channel (-c):"), QStringLiteral("1")},
            {QStringLiteral("Lowest Freq. (-P):"), QStringLiteral("70")},
            {QStringLiteral("Highest Freq. (-Q):"), QStringLiteral("200")},
            {QStringLiteral("Sample rate override (-s):"), QStringLiteral("10000")}};
}

// Help order differs from field order. Channel to Sample Rate Override are items 4 to 7 while they
// are fields 5 to 8, and items 8 to 11 belong to Comment, Show graphic, Verbosity and Write filter
// poles.
std::vector<AnalysisHelpItem> Help() {
    return {
        {QStringLiteral("Begin:"), kHelpBeginText},
        {QStringLiteral("Duration:"), kHelpDurationText},
        {QStringLiteral("Poles:"),
         QStringLiteral("Number of poles for analysis.  The default is 34, the maximum 50.")},
        {QStringLiteral("Hopsize:"),
         QStringLiteral("Hopsize (in samples) between frames of analysis.  This determines the "
                        "number of frames per second (srate / hopsize) in the output control "
                        "file.  The analysis framesize is hopsize * 2 samples.  The default is "
                        "200, the maximum 500.")},
        {QStringLiteral("Channel:"), kHelpChannelText},
        {QStringLiteral("LowFreq:"),
         QStringLiteral(
             "Lowest frequency (in Hz) of pitch tracking.  -P0 means no pitch tracking.")},
        {QStringLiteral("HighFreq:"),
         QStringLiteral("Highest frequency (in Hz) of pitch tracking.  The narrower the pitch "
                        "range, the more accurate the pitch estimate.  The defaults are -P70, "
                        "-Q200.")},
        {QStringLiteral("Sample Rate Override:"), kHelpSampleRateText},
        {QStringLiteral("Comment:"),
         QStringLiteral("Text for the comments field of the lpfile header.  The default is the "
                        "null string.")},
        {QStringLiteral("Show graphic:"), QStringLiteral("Graphical display of results")},
        {QStringLiteral("Verbosity:"),
         QStringLiteral("Level of terminal information during analysis.  0 = none,  1 = verbose, "
                        "2 = debug. The default is 0.")},
        {QStringLiteral("Write filter poles:"),
         QStringLiteral("Request pole stabilisation.Makes LPANAL write a file with filter pole "
                        "values rather than the original filter coefficient files NEW FLAG in "
                        "Bath v3.44 See entry for LPC interpolation opcodes.")}};
}

}  // namespace

FormLPAnal::FormLPAnal()
    : AnalysisToolDialog(QStringLiteral("FormLPAnal"),
                         QStringLiteral("LPANAL - Linear Predictive Soundfile Analysis"),
                         QStringLiteral("lpanal"), QStringLiteral("lp"), Fields(), Help(), true) {
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The verbosity levels are the item texts themselves, so UtilityJob can pass currentText
    // without mapping it. Index 0 gives "0".
    Combo1->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    CheckGraphic = new QCheckBox(QStringLiteral("Show Graphic (-g)"), this);
    CheckGraphic->setObjectName(QStringLiteral("CheckGraphic"));
    CheckPoles = new QCheckBox(QStringLiteral("Write filter poles (-a)"), this);
    CheckPoles->setObjectName(QStringLiteral("CheckPoles"));

    auto* fieldArea = new QWidget(this);
    auto* grid = new QGridLayout(fieldArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(3, 16);
    // Each row places one left and one right field. This covers fields 0 to 3 and 5 to 8, leaving
    // field 4 to be placed by hand below.
    for (int row = 0; row < 4; ++row) {
        AddField(grid, row, 0, row, row);
        // On the right, the field index runs one ahead of the help index because the Comment
        // field's help is item 8. For row 0 that is field 5, Channel, with help item 4.
        AddField(grid, row, 1, row + 5, row + 4);
    }
    // The comment takes any text and runs across both columns.
    TextFlags[4]->setMinimumWidth(0);
    TextFlags[4]->setMaximumWidth(QWIDGETSIZE_MAX);
    grid->addWidget(Caption(QStringLiteral("Comment (-C):")), 4, 0);
    // Spanning columns 1 to 5 covers both columns of editors and the gap between them. Its help
    // button then lands in column 6, where the right column's help buttons sit.
    grid->addWidget(TextFlags[4], 4, 1, 1, 5);
    grid->addWidget(ImageHelp[8], 4, 6);

    // The options grid uses the same columns as the field grid above, so the check boxes line up
    // with the left fields and the verbosity selector with the right ones.
    auto* options = new QGridLayout;
    options->setColumnMinimumWidth(3, 16);
    options->addWidget(CheckGraphic, 0, 0, 1, 2);
    options->addWidget(ImageHelp[9], 0, 2);
    options->addWidget(Caption(QStringLiteral("Verbosity (-v):")), 0, 4);
    options->addWidget(Combo1, 0, 5);
    options->addWidget(ImageHelp[10], 0, 6);
    options->addWidget(CheckPoles, 1, 0, 1, 2);
    options->addWidget(ImageHelp[11], 1, 2);
    options->addLayout(MoreFlagsRow(), 1, 4, 1, 3);

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input File:"), LabelInput, Command1));
    body->addLayout(OutputRow(QStringLiteral("Output File:")));
    body->addSpacing(8);
    body->addWidget(fieldArea);
    body->addLayout(options);
    body->addSpacing(8);
    body->addLayout(ButtonRow());
    // Only the field grid is passed as the area the help panel lies over.
    Assemble(body, fieldArea);
}

void FormLPAnal::CommandRevert_Click() {
    // RevertFields restores the comment to its empty default along with the other eight fields.
    RevertFields({0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Resetting to index 0 makes the verbosity "0", the first item.
    Combo1->setCurrentIndex(0);
    CheckGraphic->setChecked(false);
    CheckPoles->setChecked(false);
    UncheckMoreFlags();
}

ShellJob FormLPAnal::UtilityJob(const QString& csoundExe) const {
    LpanalFields f;
    for (int i = 0; i < 9; ++i) f.T[i] = TextFlags[i]->text();
    // The verbosity is passed as the selected text, "0", "1" or "2", not as the combo index.
    f.verbosity = Combo1->currentText();
    f.graphic = CheckGraphic->isChecked();
    f.poles = CheckPoles->isChecked();
    f.moreFlags = CheckMoreFlags->isChecked();
    f.moreText = TextMoreFlags->text();
    return AnalysisJob(csoundExe, utility_, LpanalFlags(f), LabelInput->text(), TextOutput->text());
}

}  // namespace zs
