// The analysis launcher.
#include "analysis/FormAnalisi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/AnalysisToolDialog.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormSNDInfo.h"
#include "platform/windows/NamedControl.h"
#include "runs/RunChecks.h"

namespace zs {
namespace {

// Help paragraphs, by help item: hetro, lpanal, pvanal, pvlook, cvanal, dnoise, sndinfo.
const char* const kParagraphs[7] = {
    "Hetro takes an input soundfile, decomposes it into component sinusoids, and outputs a "
    "description of the components in the form of breakpoint amplitude and frequency tracks. "
    "Csound's adsyn unit generator reads the result. The control flags shape the analysis; the "
    "blank between a flag and its value may be left out.",
    "LPANAL performs both LPC and pitch-tracking analysis on a soundfile to produce a "
    "time-ordered sequence of frames of control information suitable for Csound resynthesis. "
    "The flags shape the analysis, and the blank between a flag and its value may be left out. "
    "Csound's LPC dynamic spectrum modifiers and its LPC interpolation unit generators read the "
    "output file.",
    "PVAnal converts a soundfile into a series of short-time Fourier transform (STFT) frames at "
    "regular timepoints (a frequency-domain representation). With the output file, pvoc builds "
    "audio fragments from the analysed sound, with its time scale and pitch changed freely and "
    "as they go.",
    "PVLook is a program which reads a Csound PVANAL pvoc.n file and outputs frequency and "
    "magnitude trajectories for each of the analysis bins.",
    "CVAnal converts a soundfile into a single Fourier transform frame. The convolve operator "
    "uses the output file to convolve an input signal quickly with the analysed impulse "
    "response. The flags shape the analysis; the blank between a flag and its argument may be "
    "left out.",
    "DNoise reduces noise by gating it in the frequency domain. It works best when the signal "
    "stands well above the noise and the noise is hiss. Its algorithm follows a published "
    "noise-reduction scheme, except that it uses the weighted overlap-add form of short-time "
    "Fourier analysis and synthesis in place of the recursive form suggested there.",
    "Sndinfo will attempt to find each named file, open it for reading, read in the soundfile "
    "header, then print a report on the basic information it finds. A name is looked for in "
    "the current folder first, then in the sound-file folders Csound is told about (SSDIR, "
    "then SFDIR). For an AIFF file some further details are listed first."};

// Unlike the dialogs' helper, this one also holds each button to at least 120 pixels, so the tool
// buttons share one minimum width.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = NewNamed<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    button->setMinimumWidth(120);
    return button;
}

}  // namespace

// Builds eight buttons, seven help icons and a help panel. Icon k shows kParagraphs[k], so the
// paragraph order must follow the icon order: hetro, lpanal, pvanal, pvlook, cvanal, dnoise,
// sndinfo. Only the five enabled tools and Exit are connected below.
FormAnalisi::FormAnalisi() {
    setObjectName(QStringLiteral("FormAnalisi"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("CSound Analysis"));
    SetKeyPreview(true);

    CommandHETRO = Button(this, "CommandHETRO", QStringLiteral("&HETRO"));
    CommandLPANAL = Button(this, "CommandLPANAL", QStringLiteral("&LPANAL"));
    CommandPVANAL = Button(this, "CommandPVANAL", QStringLiteral("&PVANAL"));
    CommandPVLOOK = Button(this, "CommandPVLOOK", QStringLiteral("PV&LOOK"));
    CommandCVANAL = Button(this, "CommandCVANAL", QStringLiteral("&CVANAL"));
    CommandDNOISE = Button(this, "CommandDNOISE", QStringLiteral("&DNOISE"));
    CommandSNDINFO = Button(this, "CommandSNDINFO", QStringLiteral("&SNDINFO"));
    Command12 = Button(this, "Command12", QStringLiteral("E&xit"));
    // The dnoise dialog and the pvlook viewer are reached from the editors' menus only.
    CommandPVLOOK->setEnabled(false);
    CommandDNOISE->setEnabled(false);
    // The disabled tools keep their help icons, so their paragraphs can still be read.
    for (int k = 0; k < 7; ++k) {
        ImageHelp.push_back(MakeHelpIcon(this, k));
        connect(ImageHelp[k], &QToolButton::clicked, this, [this, k] { ImageHelp_Click(k); });
    }

    // The panel belongs to no layout. Form_Load stretches it over the whole window, and its filled
    // background hides the buttons beneath.
    Frame1 = new QGroupBox(QStringLiteral("Help"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    LabelHelp = new QLabel(Frame1);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setWordWrap(true);
    LabelHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelHelp->setAutoFillBackground(true);
    // The label fills its own background with pale yellow and pads the text by 4 pixels.
    LabelHelp->setStyleSheet(QStringLiteral("background-color: #ffffe1; padding: 4px;"));
    Command1 = Button(Frame1, "Command1", QStringLiteral("Close"));
    auto* panel = new QVBoxLayout(Frame1);
    panel->addWidget(LabelHelp, 1);
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(Command1);
    panel->addLayout(close);
    Frame1->hide();

    // Two columns of four: each tool button with its help icon to its right.
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(2, 20);
    const std::pair<QPushButton*, int> left[] = {
        {CommandHETRO, 0}, {CommandLPANAL, 1}, {CommandPVANAL, 2}, {CommandPVLOOK, 3}};
    const std::pair<QPushButton*, int> right[] = {
        {CommandCVANAL, 4}, {CommandDNOISE, 5}, {CommandSNDINFO, 6}, {Command12, -1}};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(left[row].first, row, 0);
        grid->addWidget(ImageHelp[left[row].second], row, 1);
        grid->addWidget(right[row].first, row, 3);
        if (right[row].second >= 0) grid->addWidget(ImageHelp[right[row].second], row, 4);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 12);
    layout->addWidget(MakeDecorationStrip(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 12, 0, 0);
    body->addLayout(grid);
    layout->addLayout(body, 1);
    // Room for the longest help paragraph when the panel covers the window.
    setMinimumSize(400, 250);
    // adjustSize grows the window to its layout's hint, at least the 400 by 250 set above.
    // setFixedSize then locks that size, which is the size Form_Load gives the panel.
    adjustSize();
    setFixedSize(size());

    connect(Command1, &QPushButton::clicked, this, &FormAnalisi::Command1_Click);
    connect(CommandHETRO, &QPushButton::clicked, this, &FormAnalisi::CommandHETRO_Click);
    connect(CommandLPANAL, &QPushButton::clicked, this, &FormAnalisi::CommandLPANAL_Click);
    connect(CommandPVANAL, &QPushButton::clicked, this, &FormAnalisi::CommandPVANAL_Click);
    connect(CommandCVANAL, &QPushButton::clicked, this, &FormAnalisi::CommandCVANAL_Click);
    connect(CommandSNDINFO, &QPushButton::clicked, this, &FormAnalisi::CommandSNDINFO_Click);
    connect(Command12, &QPushButton::clicked, this, &FormAnalisi::Command12_Click);
}

void FormAnalisi::Form_Load() {
    // The panel, once shown, covers every button and icon from the top of the window.
    Frame1->setGeometry(0, 0, width(), height());
    CentreOnScreen();
}

// An item outside 0 to 6 keeps the last paragraph shown. raise lifts the panel above the
// decoration strip, which was created after it, and focus moves to Close.
void FormAnalisi::ImageHelp_Click(int item) {
    if (item >= 0 && item < 7) LabelHelp->setText(QString::fromUtf8(kParagraphs[item]));
    Frame1->show();
    Frame1->raise();
    Command1->setFocus();
}

void FormAnalisi::Command1_Click() {
    Frame1->hide();
}

// Each tool dialog opens with the launcher as its owner, through the same ShowRunWindow call
// ShowAnalysisWindow uses.
void FormAnalisi::CommandHETRO_Click() {
    ShowRunWindow<FormHetro>(this);
}
void FormAnalisi::CommandLPANAL_Click() {
    ShowRunWindow<FormLPAnal>(this);
}
void FormAnalisi::CommandPVANAL_Click() {
    ShowRunWindow<FormPVAnal>(this);
}
void FormAnalisi::CommandCVANAL_Click() {
    ShowRunWindow<FormCVAnal>(this);
}
void FormAnalisi::CommandSNDINFO_Click() {
    ShowRunWindow<FormSNDInfo>(this);
}

void FormAnalisi::Command12_Click() {
    Unload(UnloadMode::User);
}

// Escape unloads the launcher even while the help panel is open. Zeroing keyCode hands it back as
// taken; other keys are left alone.
void FormAnalisi::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode != Qt::Key_Escape) return;
    keyCode = 0;
    Command12_Click();
}

}  // namespace zs
