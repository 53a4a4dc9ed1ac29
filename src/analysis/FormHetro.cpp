// The hetro dialog.
#include "analysis/FormHetro.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"

namespace zs {
namespace {

// The order fixes the field indices. Fields 0 to 4 go to the left column and 5 to 8 to the right,
// and UtilityJob copies all nine in this order.
std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Begin (-b):"), QStringLiteral("0.0")},
            {QStringLiteral("Duration (-d):"), QStringLiteral("0.0")},
            {QStringLiteral("Max amp (-M):"), QStringLiteral("32767")},
            {QStringLiteral("Min amp (-m):"), QStringLiteral("64")},
            {QStringLiteral("Butterworth LPF (-l):"), QStringLiteral("0")},
            {QStringLiteral("Channel (-c):"), QStringLiteral("1")},
            {QStringLiteral("Partials (-h):"), QStringLiteral("10")},
            {QStringLiteral("Breakpoints (-n):"), QStringLiteral("256")},
            {QStringLiteral("Sample rate override (-s):"), QStringLiteral("10000")}};
}

// Help items follow the field order one for one, because each AddField call below uses the same
// index for both field and help. Adding or moving an item here means moving its field too.
std::vector<AnalysisHelpItem> Help() {
    return {
        {QStringLiteral("Begin:"), kHelpBeginText},
        {QStringLiteral("Duration:"), kHelpDurationText},
        {QStringLiteral("MaxAmp:"),
         QStringLiteral(
             "Maximum amplitude summed across all concurrent tracks.  The default is 32767.")},
        {QStringLiteral("MinAmp:"),
         QStringLiteral("Amplitude threshold below which a single pair of amplitude/frequency "
                        "tracks is considered dormant and will not contribute to output "
                        "summation.  Usual values: 128 (48 dB below full scale), 64 (54 dB "
                        "down), 32 (60 dB down), 0 (no thresholding).  The default is 64 (54 dB "
                        "down).")},
        {QStringLiteral("ButterworthLPF:"),
         QStringLiteral("Substitute a 3rd order Butterworth low-pass filter with cutoff "
                        "frequency cutfreq (in Hz), in place of the default averaging comb "
                        "filter.  The default is 0 (don't use).")},
        {QStringLiteral("Channel:"), kHelpChannelText},
        {QStringLiteral("Partials:"),
         QStringLiteral("Number of harmonic partials sought in the audio file.  The default is "
                        "10, the maximum 50.\r\nNote: the limit went away in version 3.40; "
                        "there is now no maximum for the analysis, and since version 3.47 none "
                        "for the resynthesis either.")},
        {QStringLiteral("Breakpoints:"),
         QStringLiteral("Initial number of analysis breakpoints in each amplitude and frequency "
                        "track, prior to thresholding (-m) and linear breakpoint consolidation.  "
                        "The initial points are spread evenly over the duration.  The default is "
                        "256.")},
        {QStringLiteral("Sample Rate Override:"), kHelpSampleRateText}};
}

}  // namespace

FormHetro::FormHetro()
    : AnalysisToolDialog(QStringLiteral("FormHetro"),
                         QStringLiteral("HETRO - Hetrodyne Soundfile Analysis"),
                         QStringLiteral("hetro"), QStringLiteral("het"), Fields(), Help(), true) {
    auto* fieldArea = new QWidget(this);
    auto* grid = new QGridLayout(fieldArea);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column 3 is the gap between the two columns of fields. Each column's caption, editor and
    // help button take the three grid columns on either side of it.
    grid->setColumnMinimumWidth(3, 16);
    // Fields 0 to 4 (Begin to Butterworth LPF) fill rows 0 to 4 of the left column.
    for (int field = 0; field < 5; ++field) AddField(grid, field, 0, field, field);
    // Fields 5 to 8 start again at row 0 in the right column, so the right column ends one row
    // short of the left.
    for (int field = 5; field < 9; ++field) AddField(grid, field - 5, 1, field, field);

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input File:"), LabelInput, Command1));
    body->addLayout(OutputRow(QStringLiteral("Output File:")));
    body->addSpacing(8);
    body->addWidget(fieldArea);
    body->addLayout(MoreFlagsRow());
    body->addSpacing(8);
    body->addLayout(ButtonRow());
    // The field grid is passed as the area the help panel lies over.
    Assemble(body, fieldArea);
}

void FormHetro::CommandRevert_Click() {
    // All nine fields go back to the defaults given in Fields().
    RevertFields({0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Hetro builds an extra-flags row, so Revert also unchecks it, which the cvanal dialog does
    // not do.
    UncheckMoreFlags();
}

ShellJob FormHetro::UtilityJob(const QString& csoundExe) const {
    HetroFields f;
    // The nine texts are copied unchanged, and HetroFlags decides which of them become arguments.
    // The extra-flags text is added only through the moreFlags and moreText values.
    for (int i = 0; i < 9; ++i) f.T[i] = TextFlags[i]->text();
    f.moreFlags = CheckMoreFlags->isChecked();
    f.moreText = TextMoreFlags->text();
    return AnalysisJob(csoundExe, utility_, HetroFlags(f), LabelInput->text(), TextOutput->text());
}

}  // namespace zs
