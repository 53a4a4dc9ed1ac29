// The project compile window.
#include "runs/FormCSound.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/text/TextRules.h"
#include "platform/windows/RichTextBox.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"
#include "runs/RunJobs.h"
#include "runs/WavePlayerPanel.h"

namespace zs {
namespace {
// The window height in twips while the output panel is shown. TwipsToPx converts it at each use.
constexpr int kRunHeightTw = 8400;
// How far the window moves up when the panel first opens, before the result is kept on the screen.
constexpr int kRaiseTw = 2200;

// Removes the Csound log in the root folder, if its path is known and the file exists. It runs
// before each run, so ShowRunLog reads only that run's log, and again on Exit and on unload.
void DeleteLog() {
    const QString log = CsoundLogPath(Module1().RootFolder);
    if (!log.isEmpty() && QFile::exists(log)) QFile::remove(log);
}
}  // namespace

FormCSound::FormCSound()
    : ProjectCompileWindow({QStringLiteral("CSound:"), QStringLiteral("CSound Directory"),
                            QStringLiteral("Csound.exe |*.exe"), &SharedState::CsoundExePath}) {
    setObjectName(QStringLiteral("FormCSound"));
    setWindowTitle(QStringLiteral("CSound Console Compiler"));

    // The output panel lies over the other controls; it is not part of their layout.
    FrameCompiler = new QFrame(this);
    FrameCompiler->setObjectName(QStringLiteral("FrameCompiler"));
    FrameCompiler->setAutoFillBackground(true);
    TxtOutputs = new RichTextBox(FrameCompiler);
    TxtOutputs->setObjectName(QStringLiteral("TxtOutputs"));
    btnStop = new QPushButton(QStringLiteral("&Stop Compiler"), FrameCompiler);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnGoToError = new QPushButton(QStringLiteral("Go to Line error -->>"), FrameCompiler);
    btnGoToError->setObjectName(QStringLiteral("btnGoToError"));
    QPalette warm = btnGoToError->palette();
    warm.setColor(QPalette::Button, ToQColor(RGB(255, 224, 192)));
    btnGoToError->setPalette(warm);
    btnGoToError->setAutoFillBackground(true);
    btnClose = new QPushButton(QStringLiteral("&Close"), FrameCompiler);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(btnStop);
    buttons->addStretch(1);
    buttons->addWidget(btnGoToError);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* panel = new QVBoxLayout(FrameCompiler);
    panel->addWidget(TxtOutputs, 1);
    panel->addLayout(buttons);
    // The panel and the error button start hidden. The button is shown only after a scan finds an
    // error line.
    FrameCompiler->hide();
    btnGoToError->hide();

    connect(btnStop, &QPushButton::clicked, this, &FormCSound::btnStop_Click);
    connect(btnClose, &QPushButton::clicked, this, &FormCSound::btnClose_Click);
    connect(btnGoToError, &QPushButton::clicked, this, &FormCSound::btnGoToError_Click);
}

// Resets the panel state, so the window always opens folded, with Stop disabled.
void FormCSound::Form_Load() {
    ProjectCompileWindow::Form_Load();
    FrameCompiler->hide();
    FrameCompiler->move(0, 0);
    panelShown_ = false;
    btnStop->setEnabled(false);
}

void FormCSound::Form_Resize() {
    // While it is shown, the panel follows the window's size and covers it completely.
    FrameCompiler->setGeometry(rect());
}

void FormCSound::ShowOutputPanel() {
    FrameCompiler->setGeometry(0, 0, width(), TwipsToPx(kRunHeightTw));
    FrameCompiler->show();
    FrameCompiler->raise();
    // Only the first showing moves and enlarges the window. Later runs keep it where it is, so
    // raisedBy_ stays the amount FoldOutputPanel must undo.
    if (!panelShown_) {
        panelShown_ = true;
        CoverControls(true);
        // Raised and enlarged, but kept on the screen.
        QRect frame = frameGeometry();
        const int height = TwipsToPx(kRunHeightTw);
        // The height of the title bar and borders, counted in when the window's bottom is checked
        // against the screen.
        const int frameExtra = frame.height() - this->height();
        int top = frame.top() - TwipsToPx(kRaiseTw);
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            // Example: the available area ends at row 1079, height is 560, frameExtra is 30 and
            // the raise gives top 553. Since 553 + 560 + 30 > 1080, top becomes 1080 − 590 = 490.
            if (top + height + frameExtra > area.bottom() + 1)
                top = area.bottom() + 1 - height - frameExtra;
            if (top < area.top()) top = area.top();
        }
        // The shift is measured on the frame but applied to the inner geometry. Both move
        // together, so the amount is the same.
        raisedBy_ = frame.top() - top;
        const QRect inner = geometry();
        setGeometry(inner.left(), inner.top() - raisedBy_, inner.width(), height);
    }
    btnStop->setEnabled(true);
    repaint();
}

void FormCSound::FoldOutputPanel() {
    // A stop is requested even when the panel is already folded, so Stop, Close and unload all end
    // a run.
    run_->RequestStop();
    if (!panelShown_) return;
    panelShown_ = false;
    CoverControls(false);
    const QRect inner = geometry();
    // Moves the window back down by exactly the amount it went up, at the base class's rest
    // height.
    setGeometry(inner.left(), inner.top() + raisedBy_, inner.width(), TwipsToPx(kRestHeightTw));
    raisedBy_ = 0;
    // Typing goes on in the flags, as when the window opened, not in the first control.
    if (FrameCompiler->isAncestorOf(focusWidget())) Flags->setFocus();
    FrameCompiler->hide();
}

void FormCSound::CoverControls(bool covered) {
    if (!covered) {
        // Controls destroyed meanwhile are skipped through their QPointer.
        for (const QPointer<QWidget>& control : covered_)
            if (control) control->show();
        covered_.clear();
        return;
    }
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skips the panel itself, separate windows, and controls already hidden. Those are not
        // recorded, so they stay hidden when the panel folds.
        if (control == FrameCompiler || control->isWindow() || control->isHidden()) continue;
        control->hide();
        covered_.append(control);
    }
}

void FormCSound::btnStop_Click() {
    FoldOutputPanel();
}

void FormCSound::btnClose_Click() {
    FoldOutputPanel();
}

void FormCSound::Compila_Click() {
    // One run at a time, however the command is reached.
    if (run_->Running()) return;
    const QString flags = Flags->currentText();
    // The flag text is checked for both -O and -o. Either refusal ends the command before anything
    // is prepared or run.
    if (RefuseFlag(flags, QStringLiteral("-O")) || RefuseFlag(flags, QStringLiteral("-o"))) return;
    if (!PrepareWave()) return;
    const SharedState& m = Module1();
    const ShellJob job = CsoundOrcScoJob(m.CsoundExePath, flags, WavePath(), Orchestra->text(),
                                         Score->text(), m.RootFolder);
    ShowOutputPanel();
    // The last run's result is cleared, so Go to error cannot jump to a line from an older log.
    errorLine_ = CompilerErrorScan();
    btnGoToError->hide();
    // The start tick goes into the run state, and ShowRunLog reads it with LastEnd once the run
    // has ended.
    run_->RunStartTick = Shell::TickCount();
    DeleteLog();

    // The window may be closed and destroyed while the loop waits; its state outlives it.
    QPointer<FormCSound> self(this);
    const std::shared_ptr<RunState> state = run_;
    const RunOutcome outcome = RunAndWait(state, job, TxtOutputs);
    // After a stop, a failed start or a closed window, nothing more is done: no log is shown and
    // no scan is made.
    if (!self || outcome != RunOutcome::Ended) return;

    ShowRunLog(*TxtOutputs, CsoundLogPath(Module1().RootFolder), state->RunStartTick,
               state->LastEnd);
    TxtOutputs->setFocus();
    LoadWaveIntoPlayer();
    btnStop->setEnabled(false);
    // The scan runs after ShowRunLog has put the log and summary into the box, so it searches
    // exactly what the box shows.
    ScanCompilerErrors();
}

void FormCSound::ScanCompilerErrors() {
    // The orchestra field's path lets the scan resolve relative file names Csound prints against
    // the orchestra's folder.
    errorLine_ = zs::ScanCompilerErrors(TxtOutputs->Text(), Orchestra->text());
    // SelStart is −1 when no word matched; the log's selection is then left as it is.
    if (errorLine_.SelStart >= 0) {
        TxtOutputs->SetSelStart(errorLine_.SelStart);
        TxtOutputs->SetSelLength(errorLine_.SelLength);
    }
    btnGoToError->setVisible(errorLine_.ErrorLineFound);
}

void FormCSound::btnGoToError_Click() {
    if (!errorLine_.ErrorLineFound) return;
    // With no project window open, nothing is selected, but the window still closes.
    if (FormORCSCO* project = FormInstance<FormORCSCO>::Peek()) {
        if (errorLine_.ErrorLineTarget == kErrorTargetOrchestra)
            project->SelectTextLine(ProjectText::Orchestra, errorLine_.ErrorLineNumber);
        if (errorLine_.ErrorLineTarget == kErrorTargetScore)
            project->SelectTextLine(ProjectText::Score, errorLine_.ErrorLineNumber);
    }
    Unload(UnloadMode::User);
}

void FormCSound::Command1_Click() {
    // Exit removes the run's log before closing; unload removes it again.
    DeleteLog();
    Unload(UnloadMode::User);
}

void FormCSound::Form_Unload(bool& cancel) {
    (void)cancel;  // a close is never refused
    // Saves the flag list, closes the player and stops any run before it restores the compiler
    // path and deletes the log.
    SaveFlagList();
    ClosePlayer();
    run_->RequestStop();
    RestoreCompilerPath();
    DeleteLog();
}

}  // namespace zs
