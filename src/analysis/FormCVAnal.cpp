// The cvanal dialog.
#include "analysis/FormCVAnal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"

namespace zs {
namespace {

// Each entry pairs a caption with the default value that RevertFields restores. The order sets the
// field index used by TextFlags and by the copy loop in UtilityJob, so Channel is field 2 and the
// sample rate override is field 3.
std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Begin (-b):"), QStringLiteral("0.0")},
            {QStringLiteral("Duration (-d):"), QStringLiteral("0.0")},
            {QStringLiteral("Channel (-c):"), QStringLiteral("0")},
            {QStringLiteral("Sample rate override (-s):"), QStringLiteral("10000")}};
}

// Help items are indexed in the same order as the fields, so each AddField call can pass one
// number as both field and help index.
std::vector<AnalysisHelpItem> Help() {
    return {{QStringLiteral("Begin:"), kHelpBeginText},
            {QStringLiteral("Duration:"), kHelpDurationText},
            {QStringLiteral("Channel:"),
             QStringLiteral("Channel number sought. If omitted, the default is to process all "
                            "channels. If a value is given, only the selected channel will be "
                            "processed.")},
            {QStringLiteral("Sample Rate Override:"),
             QStringLiteral("Sampling rate of the audio input file.  This will override the "
                            "srate of the soundfile header, which otherwise applies.   If "
                            "neither is present, the default is 10000.")}};
}

}  // namespace

FormCVAnal::FormCVAnal()
    : AnalysisToolDialog(QStringLiteral("FormCVAnal"),
                         QStringLiteral("CVANAL - Impulse Response Soundfile Analysis"),
                         QStringLiteral("cvanal"), QStringLiteral("cv"), Fields(), Help(), false) {
    auto* fieldArea = new QWidget(this);
    auto* grid = new QGridLayout(fieldArea);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column 3 is the gap between the two columns of fields. The left column's caption, editor and
    // help button sit in columns 0 to 2, and the right column's in 4 to 6.
    grid->setColumnMinimumWidth(3, 16);
    AddField(grid, 0, 0, 0, 0);
    AddField(grid, 1, 0, 1, 1);
    AddField(grid, 0, 1, 2, 2);
    // Column 7 lies just past the right column's help button, so this note sits on the Channel
    // row. It says a Channel value of 0 processes all channels.
    grid->addWidget(Caption(QStringLiteral("(0 = All)")), 0, 7);
    AddField(grid, 1, 1, 3, 3);
    // Two rows are too few for the help panel that lies over them: room below them keeps the
    // panel above the row of buttons.
    grid->setRowStretch(2, 1);
    // The field area is never shorter than the help panel laid over it, even though it holds only
    // two rows.
    fieldArea->setMinimumHeight(kHelpPanelMinHeight);

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input File:"), LabelInput, Command1));
    body->addLayout(OutputRow(QStringLiteral("Output File:")));
    body->addSpacing(12);
    body->addWidget(fieldArea);
    body->addSpacing(12);
    body->addLayout(ButtonRow());
    Assemble(body, fieldArea);
}

// Taking the base position and subtracting 8 means any change to the base value also moves this
// dialog's panel.
int FormCVAnal::HelpPanelTop() const {
    // A little above the first row of fields.
    return AnalysisToolDialog::HelpPanelTop() - 8;
}

// All four fields go back to their defaults. This dialog builds no extra-flags row, so there is
// nothing else to reset.
void FormCVAnal::CommandRevert_Click() {
    RevertFields({0, 1, 2, 3});
}

// The four field texts are copied as typed, and CvanalFlags turns them into arguments. No
// extra-flags text is added.
ShellJob FormCVAnal::UtilityJob(const QString& csoundExe) const {
    CvanalFields f;
    for (int i = 0; i < 4; ++i) f.T[i] = TextFlags[i]->text();
    return AnalysisJob(csoundExe, utility_, CvanalFlags(f), LabelInput->text(), TextOutput->text());
}

void FormCVAnal::AfterStart(const ShellJob& job) {
    setWindowTitle(job.commandLine);
}

}  // namespace zs
