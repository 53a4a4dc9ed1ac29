// The sound-file information dialog.
#include "analysis/FormSNDInfo.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/AnalysisToolDialog.h"
#include "analysis/ModuleWaveFormat.h"

namespace zs {

FormSNDInfo::FormSNDInfo() {
    setObjectName(QStringLiteral("FormSNDInfo"));
    // This makes a tool window whose title bar has only a close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("SNDINFO - Get Soundfile Information"));
    SetKeyPreview(true);

    Label1 = new QLabel(QStringLiteral("Input File:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LabelInput = new QLabel(this);
    LabelInput->setObjectName(QStringLiteral("LabelInput"));
    LabelInput->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelInput->setMinimumWidth(380);
    // Selectable text lets the user copy the path; the report below works the same way.
    LabelInput->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label2 = new QLabel(QStringLiteral("Wave File Informations:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelInfo->setWordWrap(true);
    LabelInfo->setMinimumHeight(130);
    LabelInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelInfo->setMargin(6);
    Command1 = new QPushButton(QStringLiteral("&Browse"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    CommandExit = new QPushButton(QStringLiteral("E&xit"), this);
    CommandExit->setObjectName(QStringLiteral("CommandExit"));
    for (QPushButton* b : {Command1, CommandExit}) b->setAutoDefault(false);
    Image1 = MakeDecorationStrip(this);

    auto* input = new QHBoxLayout;
    input->addWidget(Label1);
    input->addWidget(LabelInput, 1);
    input->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandExit);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 10, 0, 0);
    body->addLayout(input);
    body->addWidget(Label2);
    body->addWidget(LabelInfo, 1);
    body->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(Image1);
    layout->addLayout(body, 1);
    // The size is fixed to the laid-out size hint, so the window cannot be resized.
    adjustSize();
    setFixedSize(sizeHint());

    connect(Command1, &QPushButton::clicked, this, &FormSNDInfo::Command1_Click);
    connect(CommandExit, &QPushButton::clicked, this, &FormSNDInfo::CommandExit_Click);
}

void FormSNDInfo::Form_Load() {
    CentreOnScreen();
}

// infoText_ keeps the CRLF line ends for InfoText, while the label is given LF only; for example
// "a\r\nb" shows as two lines "a" and "b".
void FormSNDInfo::SetInfo(const QString& text) {
    infoText_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    LabelInfo->setText(shown);
}

void FormSNDInfo::ShowWaveInfo(const QString& fileName) {
    // An unreadable header gives an empty WaveHeaderInfo, whose zero sizes WaveInfoReport guards
    // against dividing by. The file size comes from the file system, not from the header.
    const WaveHeaderInfo info = ReadWaveHeader(fileName);
    SetInfo(WaveInfoReport(info, QFileInfo(fileName).size()));
}

void FormSNDInfo::Command1_Click() {
    CommonDialog1.DialogTitle = QStringLiteral("Input File Name");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 4100;  // the file must exist; no read-only box
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = QStringLiteral("Wav files (*.wav)|*.wav");
    CommonDialog1.ShowOpen(this);
    const QString name = CommonDialog1.FileName;
    // A cancelled dialog leaves the name empty, so the previous input and report stay.
    if (name.isEmpty()) return;
    LabelInput->setText(name);
    // Only the last three characters are compared, ignoring case: "a.Wav" passes, "a.wave" fails,
    // and a name like "slowav" with no dot also passes.
    if (name.right(3).toUpper() == QLatin1String("WAV"))
        ShowWaveInfo(name);
    else
        SetInfo(QStringLiteral("Cannot display informations: File is not a valid wave format!"));
}

void FormSNDInfo::CommandExit_Click() {
    Unload(UnloadMode::User);
}

void FormSNDInfo::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    // Keys other than Escape are left untouched. Setting keyCode to 0 consumes Escape, which then
    // acts as Exit does.
    if (keyCode != Qt::Key_Escape) return;
    keyCode = 0;
    CommandExit_Click();
}

}  // namespace zs
