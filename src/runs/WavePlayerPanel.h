// The wave player panel shared by the player dialog and the compile windows: transport
// buttons over the wave device, position slider, time box, total time and a state caption.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <cstdint>

#include "platform/sound/WaveDevice.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace zs {

class MySlider;

// The frame of the player (object name "Frame1"); its owner window keeps the path control,
// names the buttons that are disabled while playing, and calls LoadWaveIntoPlayer with the
// path its control holds. Child object names: "MMControl1" (the device and its transport
// buttons "PrevButton", "PlayButton", "StopButton"), "MySlider1", "TextTime", "Lbl_Durata".
class WavePlayerPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit WavePlayerPanel(QWidget* parent = nullptr);

    WaveDevice& MMControl1() { return *device_; }
    MySlider* MySlider1() const { return slider_; }
    QLineEdit* TextTime() const { return textTime_; }
    QLabel* Lbl_Durata() const { return durata_; }
    QToolButton* TransportButton(WaveDevice::Button button) const;

    // The owner's buttons that the play button disables and the stop button and the end
    // of playback enable again.
    void SetOwnerButtons(QList<QWidget*> buttons);

    int32_t WaveLength() const { return waveLength_; }
    int16_t SliderPressMode() const { return sliderPressMode_; }

    // Opens the file (the path exactly as the owner's control holds it) when it exists, and
    // shows its length; a file that cannot be played (an empty one included) is said so. The
    // slider value is left to the owner.
    void LoadWaveIntoPlayer(const QString& wavePath);

    // Device events.
    void MMControl1_Done(int NotifyCode);
    void MMControl1_PlayButton();
    void MMControl1_StopButton();
    void MMControl1_PrevButton();
    void MMControl1_StatusUpdate();
    // A play found the file no longer playable: said as at load, and the panel shows the
    // closed device.
    void MMControl1_Unplayable();
    // Slider events.
    void MySlider1_MouseDown();
    void MySlider1_Scroll();
    void MySlider1_MouseUp();
    void MySlider1_Click();

  private:
    void EnableOwnerButtons(bool on);
    void SayUnplayable(const QString& wavePath);
    void UpdateTransport();

    WaveDevice* device_ = nullptr;
    QWidget* transport_ = nullptr;
    QToolButton* prev_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* stop_ = nullptr;
    MySlider* slider_ = nullptr;
    QLineEdit* textTime_ = nullptr;
    QLabel* durata_ = nullptr;
    QList<QPointer<QWidget>> ownerButtons_;
    int32_t waveLength_ = 0;
    int16_t sliderPressMode_ = 0;
};

// The Wave Editor command of the player windows: checks the editor setting, the path (the
// window's message when it is empty) and the file, then starts the editor with the path as
// its one argument. True when the editor was started (whatever became of the start): the
// window then unloads itself.
bool OpenInWaveEditor(const QString& wavePath, const QString& emptyPathMessage);

}  // namespace zs
