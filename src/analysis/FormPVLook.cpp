// The pvlook viewer.
#include "analysis/FormPVLook.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/UtilityCommandLines.h"
#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFile.h"
#include "platform/windows/RichTextBox.h"
#include "platform/windows/Twips.h"
#include "runs/RunAndWait.h"

namespace zs {
namespace {

int g_listingTimeoutMs = FormPVLook::kListingTimeoutMs;

std::vector<AnalysisField> Fields() {
    return {{QStringLiteral("Begin Bin (-bb):"), QStringLiteral("1")},
            {QStringLiteral("End Bin (-eb):"), QStringLiteral("-1")},
            {QStringLiteral("Begin Frame (-bf):"), QStringLiteral("1")},
            {QStringLiteral("End Frame (-ef):"), QStringLiteral("-1")}};
}

std::vector<AnalysisHelpItem> Help() {
    return {
        {QStringLiteral("Begin Bin:"),
         QStringLiteral("Begin at anaysis bin N. Numbered from 1 [defaults to 1]")},
        {QStringLiteral("End Bin:"), QStringLiteral("End at anaysis bin N [defaults to highest]")},
        {QStringLiteral("Begin Frame:"),
         QStringLiteral("Begin at anaysis frame N. Numbered from 1 [defaults to 1]")},
        {QStringLiteral("End Frame:"), QStringLiteral("End at anaysis frame N [defaults to last]")},
        {QStringLiteral("Print values as integers:"),
         QStringLiteral("Prints values as integers [defaults to floating point]")}};
}

// Writes the whole listing kept aside to path, with the line ends the box saves its text
// with, a piece at a time: a listing of any size takes little memory.
bool SaveWholeListing(const QString& listing, const QString& path) {
    QFile in;
    if (!OpenRegularFile(in, listing)) return false;
    AtomicFileWriter out(path);
    if (!out.Open()) return false;
    char last = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kFilePiece);
        if (piece.isEmpty()) break;
        QByteArray lines;
        lines.reserve(piece.size() + piece.size() / 16);
        for (const char c : piece) {
            if (c == '\n' && last != '\r') lines += '\r';
            lines += c;
            last = c;
        }
        if (!out.Write(lines)) return false;
    }
    return in.error() == QFileDevice::NoError && out.Commit();
}

}  // namespace

void FormPVLook::SetListingTimeout(int ms) {
    g_listingTimeoutMs = ms;
}

FormPVLook::FormPVLook()
    : AnalysisToolDialog(QStringLiteral("FormPVLook"), QStringLiteral("PVLOOK - Read PVANAL Files"),
                         QStringLiteral("pvlook"), QString(), Fields(), Help(), false, false) {
    CheckInt = new QCheckBox(QStringLiteral("Print values as integers (-i)"), this);
    CheckInt->setObjectName(QStringLiteral("CheckInt"));
    RtfPVLook = new RichTextBox(this);
    RtfPVLook->setObjectName(QStringLiteral("RtfPVLook"));
    RtfPVLook->setLineWrapMode(QTextEdit::NoWrap);
    RtfPVLook->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    RtfPVLook->setMinimumSize(560, 300);
    Command2 = new QPushButton(QStringLiteral("&Save Output as ..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto* fieldArea = new QWidget(this);
    auto* grid = new QGridLayout(fieldArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(3, 16);
    AddField(grid, 0, 0, 0, 0);
    AddField(grid, 0, 1, 1, 1);
    AddField(grid, 1, 0, 2, 2);
    AddField(grid, 1, 1, 3, 3);
    grid->addWidget(CheckInt, 2, 0, 1, 2);
    grid->addWidget(ImageHelp[4], 2, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(CommandRevert);
    buttons->addStretch();
    buttons->addWidget(CommandAnalyze);
    buttons->addWidget(CommandExit);

    auto* body = new QVBoxLayout;
    body->addLayout(InputRow(QStringLiteral("Input File:"), LabelInput, Command1));
    body->addSpacing(6);
    body->addWidget(fieldArea);
    body->addWidget(RtfPVLook, 1);
    body->addLayout(buttons);
    Assemble(body, fieldArea);

    connect(Command2, &QPushButton::clicked, this, &FormPVLook::Command2_Click);
}

int FormPVLook::HelpPanelTop() const {
    return TwipsToPx(480);
}

QString FormPVLook::BrowseFilter() const {
    // Csound writes its phase-vocoder files in the .pvx format whatever their extension.
    return QStringLiteral("PVAnal files (*.pv;*.pvx)|*.pv;*.pvx|All Files (*.*)|*.*");
}

void FormPVLook::InputChosen(const QString& path) {
    LabelInput->setText(path);
    RtfPVLook->SetText(QString());
    DropWholeListing();
}

ShellJob FormPVLook::UtilityJob(const QString& csoundExe) const {
    return PvlookListingJob(
        csoundExe,
        {TextFlags[0]->text(), TextFlags[1]->text(), TextFlags[2]->text(), TextFlags[3]->text()},
        CheckInt->isChecked(), LabelInput->text(), paths::UserDataFile(kPvlookListingName));
}

bool FormPVLook::MakeListing(const ShellJob& job) {
    // A listing left by an earlier run that did not finish is no listing of this file.
    QFile::remove(job.outputFile);
    auto run = std::make_shared<RunState>();
    listingRun_ = run;
    bool timedOut = false;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [run, &timedOut] {
        timedOut = true;
        run->RequestStop();
    });
    bound.start(g_listingTimeoutMs);
    QPointer<FormPVLook> self(this);
    RunAndWait(run, job, nullptr);
    if (!self || !IsLoaded()) return false;
    listingRun_.reset();
    if (timedOut)
        MsgBox(QStringLiteral("The listing took too long and was stopped: it is incomplete."), 48);
    return true;
}

void FormPVLook::CommandAnalyze_Click() {
    if (listingRun_) return;
    RefillEmptyFields();
    if (RefusedWithoutCsound()) return;
    if (LabelInput->text().isEmpty()) {
        MsgBox(QStringLiteral("No Input File!"), 64);
        return;
    }
    if (!InputReadable(LabelInput->text())) return;
    RtfPVLook->SetText(QStringLiteral("Reading Data:"));
    DropWholeListing();
    setCursor(Qt::WaitCursor);
    // Only Exit (and Esc, and the close box) acts while the listing is made.
    const std::initializer_list<QWidget*> busy = {Command1, Command2, CommandAnalyze,
                                                  CommandRevert};
    for (QWidget* w : busy) w->setEnabled(false);
    // pvlook writes the listing into the job's output file, where the box reads it.
    const ShellJob job = UtilityJob(Module1().CsoundExePath);
    const QString listing = job.outputFile;
    if (!MakeListing(job)) {
        QFile::remove(listing);
        return;
    }
    // The help panel, opened meanwhile, keeps Analyze and Revert disabled.
    const bool panelShown = Frame1->isVisible();
    for (QWidget* w : busy)
        w->setEnabled(!panelShown || (w != CommandAnalyze && w != CommandRevert));
    if (!ShowListing(listing)) RtfPVLook->SetText(QString());
    QFile::remove(listing);
    unsetCursor();
}

bool FormPVLook::ShowListing(const QString& listing) {
    if (!IsRegularFile(listing)) return false;
    if (QFileInfo(listing).size() <= kLogShownBytes) return RtfPVLook->LoadFile(listing);
    // A long listing (tens of megabytes for a minute of sound) would hold the window for many
    // seconds and take much memory in the box: it is shown as the compile windows show a long
    // log. Where it cannot be kept aside, it is shown whole.
    const QString& folder = Module1().RootFolder;
    if (folder.isEmpty()) return RtfPVLook->LoadFile(listing);
    const QString kept = folder + kPvlookWholeListingName;
    QFile::remove(kept);
    if (!QFile::rename(listing, kept)) return RtfPVLook->LoadFile(listing);
    wholeListing_ = kept;
    const std::optional<QString> shown = BoundedFileText(kept, QStringLiteral("listing"));
    if (!shown) {
        DropWholeListing();
        return false;
    }
    RtfPVLook->SetText(*shown);
    return true;
}

void FormPVLook::DropWholeListing() {
    if (wholeListing_.isEmpty()) return;
    QFile::remove(wholeListing_);
    wholeListing_.clear();
}

void FormPVLook::Form_Unload(bool& cancel) {
    (void)cancel;
    // Closing while the listing is made ends the listing.
    if (listingRun_) listingRun_->RequestStop();
    DropWholeListing();
}

void FormPVLook::CommandRevert_Click() {
    RevertFields({0, 1, 2, 3});
    CheckInt->setChecked(false);
}

void FormPVLook::Command2_Click() {
    if (RtfPVLook->Text().isEmpty()) return;
    CommonDialog1.DialogTitle = QStringLiteral("Save File As ...");
    CommonDialog1.Filter = QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*");
    CommonDialog1.FileName.clear();
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 2 | 4;  // ask before overwriting; no read-only box
    CommonDialog1.ShowSave(this);
    const QString name = CommonDialog1.FileName;
    if (name.isEmpty()) return;
    const bool saved =
        wholeListing_.isEmpty() ? RtfPVLook->SaveFile(name) : SaveWholeListing(wholeListing_, name);
    if (!saved) {
        CommonDialog1.SaveFailed();
        MsgBox(CannotSaveMessage(name), 48);
    }
}

}  // namespace zs
