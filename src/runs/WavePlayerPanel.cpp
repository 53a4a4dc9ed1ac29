// The wave player panel's controls and handlers, and the hand-over to the wave editor.
#include "runs/WavePlayerPanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <map>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/processes/Shell.h"
#include "runs/MySlider.h"
#include "runs/PlayerRules.h"

namespace zs {
namespace {
// The panel's title switches between these two: playing after the play button, ready after stop,
// the end of playback, a load or an unplayable file.
const QString kCaptionReady = QStringLiteral("Wave Player - Ready");
const QString kCaptionPlaying = QStringLiteral("Wave Player - Playing");

// The transport buttons' icons, made once for the program: the style's pixmap cache keeps the
// disabled look it draws of an icon's pixmaps, so icons made anew for each player would fill it
// with a new copy at each showing of the dialog.
const QIcon& TransportIcon(const QStyle& style, QStyle::StandardPixmap which) {
    // The map is made once and never freed, so it lasts for the whole program; a reference into a
    // std::map stays valid when more entries are added. An icon is made from the style passed the
    // first time its pixmap is asked for, and later calls get that same icon whatever style they
    // pass.
    static auto* icons = new std::map<QStyle::StandardPixmap, QIcon>;
    const auto found = icons->find(which);
    if (found != icons->end()) return found->second;
    return icons->emplace(which, style.standardIcon(which)).first->second;
}
}  // namespace

WavePlayerPanel::WavePlayerPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Wave Player"), parent) {
    setObjectName(QStringLiteral("Frame1"));
    // The device and the transport widget both carry the object name "MMControl1", as the panel's
    // child names are listed.
    device_ = new WaveDevice(this);
    device_->setObjectName(QStringLiteral("MMControl1"));

    transport_ = new QWidget(this);
    transport_->setObjectName(QStringLiteral("MMControl1"));
    auto* buttons = new QHBoxLayout(transport_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Each entry links one button member to its object name, icon and device button; the loop
    // below stores each new button through the member's address.
    const struct {
        QToolButton** button;
        const char* name;
        QStyle::StandardPixmap icon;
        WaveDevice::Button which;
    } transport[] = {
        {&prev_, "PrevButton", QStyle::SP_MediaSkipBackward, WaveDevice::Button::Prev},
        {&play_, "PlayButton", QStyle::SP_MediaPlay, WaveDevice::Button::Play},
        {&stop_, "StopButton", QStyle::SP_MediaStop, WaveDevice::Button::Stop},
    };
    for (const auto& t : transport) {
        auto* b = new QToolButton(transport_);
        b->setObjectName(QLatin1String(t.name));
        b->setIcon(TransportIcon(*style(), t.icon));
        b->setAutoRaise(false);
        const WaveDevice::Button which = t.which;
        // The device button is copied into the lambda, so each transport button presses its own
        // button on the device.
        connect(b, &QToolButton::clicked, this, [this, which] { device_->PressButton(which); });
        buttons->addWidget(b);
        *t.button = b;
    }

    slider_ = new MySlider(this);
    slider_->setObjectName(QStringLiteral("MySlider1"));
    slider_->setMinimumWidth(360);
    textTime_ = new QLineEdit(QStringLiteral("00:00"), this);
    textTime_->setObjectName(QStringLiteral("TextTime"));
    // The width fits "000:00", a time with three minute digits, plus 16 pixels of margin.
    textTime_->setFixedWidth(textTime_->fontMetrics().horizontalAdvance(QStringLiteral("000:00")) +
                             16);
    durata_ = new QLabel(QStringLiteral("Total Time:"), this);
    durata_->setObjectName(QStringLiteral("Lbl_Durata"));

    // The transport buttons and the time box share the top row; the slider spans both columns of
    // the second row; the total time spans both rows in the third column.
    auto* grid = new QGridLayout(this);
    grid->addWidget(transport_, 0, 0, Qt::AlignLeft);
    grid->addWidget(textTime_, 0, 1, Qt::AlignLeft);
    grid->addWidget(durata_, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(slider_, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(device_, &WaveDevice::Done, this, &WavePlayerPanel::MMControl1_Done);
    connect(device_, &WaveDevice::PlayButton, this, &WavePlayerPanel::MMControl1_PlayButton);
    connect(device_, &WaveDevice::StopButton, this, &WavePlayerPanel::MMControl1_StopButton);
    connect(device_, &WaveDevice::PrevButton, this, &WavePlayerPanel::MMControl1_PrevButton);
    connect(device_, &WaveDevice::StatusUpdate, this, &WavePlayerPanel::MMControl1_StatusUpdate);
    // The buttons' enabled states follow the device's mode; the call at the end of the constructor
    // sets them before any mode change.
    connect(device_, &WaveDevice::ModeChanged, this, &WavePlayerPanel::UpdateTransport);
    connect(device_, &WaveDevice::Unplayable, this, &WavePlayerPanel::MMControl1_Unplayable);
    connect(slider_, &MySlider::MouseDown, this, &WavePlayerPanel::MySlider1_MouseDown);
    connect(slider_, &MySlider::Scroll, this, &WavePlayerPanel::MySlider1_Scroll);
    connect(slider_, &MySlider::MouseUp, this, &WavePlayerPanel::MySlider1_MouseUp);
    connect(slider_, &MySlider::Click, this, &WavePlayerPanel::MySlider1_Click);
    UpdateTransport();
}

// All three buttons are covered; the null return is reached only for a value outside the
// enumeration.
QToolButton* WavePlayerPanel::TransportButton(WaveDevice::Button button) const {
    switch (button) {
        case WaveDevice::Button::Prev:
            return prev_;
        case WaveDevice::Button::Play:
            return play_;
        case WaveDevice::Button::Stop:
            return stop_;
    }
    return nullptr;
}

// The list is replaced, not extended. QPointer turns a deleted button into null, and
// EnableOwnerButtons skips it.
void WavePlayerPanel::SetOwnerButtons(QList<QWidget*> buttons) {
    ownerButtons_.clear();
    for (QWidget* b : buttons) ownerButtons_ << b;
}

void WavePlayerPanel::EnableOwnerButtons(bool on) {
    for (const auto& b : ownerButtons_)
        if (b) b->setEnabled(on);
}

void WavePlayerPanel::UpdateTransport() {
    prev_->setEnabled(device_->ButtonEnabled(WaveDevice::Button::Prev));
    play_->setEnabled(device_->ButtonEnabled(WaveDevice::Button::Play));
    stop_->setEnabled(device_->ButtonEnabled(WaveDevice::Button::Stop));
}

void WavePlayerPanel::LoadWaveIntoPlayer(const QString& wavePath) {
    // Linux names may end in blanks: the path is tested and opened exactly as given.
    if (wavePath.isEmpty() || !QFileInfo(wavePath).isFile()) return;
    device_->FileName = wavePath;
    // A file the player cannot take is said so, not left as an empty player: an empty file
    // too, which has no header at all.
    if (!device_->Command(QStringLiteral("Open"))) SayUnplayable(wavePath);
    // The length is read even after a failed open, so the total time is shown in both cases. The
    // slider's maximum is changed only when the length exceeds 1: a length of 0 keeps the earlier
    // maximum while the total time reads PlayTimeText(0).
    waveLength_ = device_->Length();
    if (waveLength_ > 1) slider_->SetMax(waveLength_);
    durata_->setText(QStringLiteral("Total Time: \n") + PlayTimeText(waveLength_) +
                     QStringLiteral(" (mm:ss)"));
    setTitle(kCaptionReady);
}

// The message gives the path and a reason worked out from what the device reports about the file
// it opened.
void WavePlayerPanel::SayUnplayable(const QString& wavePath) {
    MsgBox(QStringLiteral("Cannot play the file!\r\n") + wavePath + QStringLiteral("\r\n") +
               UnplayableReason(device_->OpenedInfo()),
           48);
}

// Playback has ended, so the time and slider go back to zero and the owner's buttons are enabled
// again.
void WavePlayerPanel::MMControl1_Unplayable() {
    SayUnplayable(device_->FileName);
    waveLength_ = device_->Length();
    durata_->setText(QStringLiteral("Total Time: \n") + PlayTimeText(waveLength_) +
                     QStringLiteral(" (mm:ss)"));
    textTime_->setText(QStringLiteral("00:00"));
    slider_->SetValue(0);
    setTitle(kCaptionReady);
    EnableOwnerButtons(true);
}

// Only a successful notification acts. Prev before Stop puts the device back at the start, so the
// next play begins from the top.
void WavePlayerPanel::MMControl1_Done(int NotifyCode) {
    if (NotifyCode != WaveDevice::kNotifySuccessful) return;
    device_->Command(QStringLiteral("Prev"));
    device_->Command(QStringLiteral("Stop"));
    textTime_->setText(QStringLiteral("00:00"));
    slider_->SetValue(0);
    setTitle(kCaptionReady);
    EnableOwnerButtons(true);
}

void WavePlayerPanel::MMControl1_PlayButton() {
    EnableOwnerButtons(false);
    setTitle(kCaptionPlaying);
}

void WavePlayerPanel::MMControl1_StopButton() {
    EnableOwnerButtons(true);
    setTitle(kCaptionReady);
}

void WavePlayerPanel::MMControl1_PrevButton() {
    slider_->SetValue(0);
    textTime_->setText(QStringLiteral("00:00"));
}

// Outside playing mode the time box and slider are left alone, so a position set by the slider is
// not overwritten.
void WavePlayerPanel::MMControl1_StatusUpdate() {
    if (device_->Mode() != WaveDevice::kModePlaying) return;
    const int position = device_->Position();
    // The time changes once a second; a box given its own text again is drawn again.
    const QString time = PlayTimeText(position);
    if (textTime_->text() != time) textTime_->setText(time);
    slider_->SetValue(position);
}

// The mode at the press is kept so that the release knows whether to resume playing.
void WavePlayerPanel::MySlider1_MouseDown() {
    sliderPressMode_ = static_cast<int16_t>(device_->Mode());
}

// Each drag step stops the device and moves its start to the slider value. For example, pressed
// while playing and dragged to 30 seconds, the device stays stopped at 30 until MouseUp plays it
// from there.
void WavePlayerPanel::MySlider1_Scroll() {
    device_->Command(QStringLiteral("Stop"));
    device_->SetFrom(slider_->Value());
    textTime_->setText(PlayTimeText(slider_->Value()));
}

void WavePlayerPanel::MySlider1_MouseUp() {
    if (sliderPressMode_ == WaveDevice::kModePlaying) device_->Command(QStringLiteral("Play"));
}

// A click does the press, the move and the release in one step: it records the mode, stops, seeks,
// and plays again only when the device was playing before.
void WavePlayerPanel::MySlider1_Click() {
    sliderPressMode_ = static_cast<int16_t>(device_->Mode());
    device_->Command(QStringLiteral("Stop"));
    device_->SetFrom(slider_->Value());
    textTime_->setText(PlayTimeText(slider_->Value()));
    if (sliderPressMode_ == WaveDevice::kModePlaying) device_->Command(QStringLiteral("Play"));
}

bool OpenInWaveEditor(const QString& wavePath, const QString& emptyPathMessage) {
    const QString editor = Module1().WaveEditorPath;
    // The checks run in this order: the editor setting, then the empty path (reported with the
    // caller's message), then whether the file exists; each failure returns false.
    if (editor.isEmpty()) {
        MsgBox(QStringLiteral("No Wave Editor associated to program!\r\n"
                              "Select File->Settings->Wave Editor"),
               48);
        return false;
    }
    if (wavePath.isEmpty()) {
        MsgBox(emptyPathMessage, 48);
        return false;
    }
    if (!QFileInfo(wavePath).isFile()) {
        MsgBox(QStringLiteral("File not found!"), 48);
        return false;
    }
    ShellJob job;
    job.program = editor;
    // The path is passed as one argument, so blanks in it do not split it; the command line is
    // text for display only, with the editor path unquoted and the wave path quoted.
    job.arguments = QStringList{wavePath};
    job.hidden = false;
    job.commandLine = editor + QStringLiteral(" \"") + wavePath + QLatin1Char('"');
    Shell::Start(job);
    return true;
}

}  // namespace zs
