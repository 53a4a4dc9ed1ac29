// The wave player dialog and its panel: open, play to the end, seek, stop, rewind, the wave
// editor hand-over and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "SoundServer.h"
#include "TestSupport.h"
#include "WaveFixtures.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/sound/WaveDevice.h"
#include "runs/FormCSound.h"
#include "runs/FormPlayer.h"
#include "runs/MySlider.h"
#include "runs/PlayerRules.h"
#include "runs/WavePlayerPanel.h"

using namespace zs;
using test::WaitUntil;

namespace {
// The test program's own sound server, up before anything looks for a sound output.
[[maybe_unused]] ::testing::Environment* const kSoundServer =
    ::testing::AddGlobalTestEnvironment(new test::SoundServerEnvironment);

// Fixture shared by every test: SetUp silences the wave output, resets the shared module state and
// makes file dialogs answer from a script; TearDown unloads any player still open. The tests then
// go through a single FormPlayer instance, its WavePlayerPanel and that panel's WaveDevice.
class FormPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts silent; the one test that listens through the sound server switches
        // this off and sets it back at its end.
        WaveDevice::ForceSilentOutput(true);
        ResetModule1();
        // With the script enabled, a file dialog takes its answer from DialogScript::Answers
        // instead of waiting for a user. Clearing drops answers and recorded requests left by an
        // earlier test, so the first test can expect exactly one request.
        DialogScript::Enable(true);
        DialogScript::Clear();
        // Fails every test early if the shared tone could not be rendered, instead of failing
        // later on a file that does not exist.
        ASSERT_FALSE(Tone().isEmpty()) << "csound did not render the tone";
    }
    void TearDown() override {
        // Peek does not create a form, so a test that already closed the player leaves nothing
        // here. Unloading the form ensures the next test does not inherit its file or device.
        if (FormPlayer* f = FormInstance<FormPlayer>::Peek()) f->Unload();
        // Lets events queued by the unload run before the next test begins.
        test::Pump(20);
        DialogScript::Clear();
    }

    static QString Tone() {
        // The directory is created once and kept alive for the whole run, so the rendered path
        // stays valid across tests.
        static test::TempDir* dir = new test::TempDir();
        // Rendered on the first call only; the tests expect this tone to be 1000 ms long.
        static const QString path = test::RenderCsoundWav(dir->path());
        return path;
    }

    // Get creates the form if it does not exist yet; Show is called on each use.
    FormPlayer& Player() {
        FormPlayer& f = FormInstance<FormPlayer>::Get();
        f.Show();
        return f;
    }
    // Open Wave with the file dialog answering path.
    static void OpenWave(FormPlayer& f, const QString& path) {
        // The answer is queued before the click so that the dialog opened by Command2 receives it.
        // An empty QString stands for a cancelled dialog.
        DialogScript::Answers({path});
        QTest::mouseClick(f.Command2(), Qt::LeftButton);
    }
    static void Press(FormPlayer& f, WaveDevice::Button b) {
        QTest::mouseClick(f.Frame1()->TransportButton(b), Qt::LeftButton);
    }
    // Sends a mouse event straight to the slider's knob image. x is in slider coordinates at
    // height 5, mapped through global coordinates into the image. A move carries NoButton as its
    // button but keeps the held buttons as state. sendEvent is synchronous, so the panel has
    // reacted by the time this returns.
    static void Knob(MySlider* s, QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPoint global = s->mapToGlobal(QPoint(x, 5));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, s->Image1()->mapFromGlobal(global), global, button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(s->Image1(), &e);
    }
};
}  // namespace

// Checks the empty dialog, the request sent to the file dialog and a full play-through. At the end
// the device must be rewound, stopped and ready again.
TEST_F(FormPlayerTest, OpenedWavePlaysToItsEndAndTheDisplayFollows) {
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();
    EXPECT_EQ(f.windowTitle(), "Wave Player");
    EXPECT_TRUE(f.Wave()->text().isEmpty());
    EXPECT_EQ(p->title(), "Wave Player");
    EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time:");
    EXPECT_EQ(p->TextTime()->text(), "00:00");
    EXPECT_EQ(p->MySlider1()->Max(), 1);
    EXPECT_FALSE(p->TransportButton(WaveDevice::Button::Play)->isEnabled());

    // Set so that the initial folder of the file dialog is a known value to compare against.
    CommonDialog::SetCurrentFolder(QDir::tempPath());
    OpenWave(f, Tone());
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    const DialogRequest& r = DialogScript::Requests()[0];
    EXPECT_EQ(r.title, "Open Wave File (*.WAV)");
    EXPECT_EQ(r.filter, "Wave files |*.wav");
    EXPECT_EQ(r.flags, 4);
    EXPECT_EQ(r.initDir, QDir::tempPath());
    EXPECT_EQ(f.Wave()->text(), Tone());
    // Length and slider range are both in milliseconds: the 1000 ms tone gives a maximum of 1000.
    EXPECT_EQ(p->WaveLength(), 1000);
    EXPECT_EQ(p->MySlider1()->Max(), 1000);
    EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time: \n00:01 (mm:ss)");
    EXPECT_EQ(p->title(), "Wave Player - Ready");

    // What the display shows at each status while playing.
    QStringList times;
    int highestSlider = 0;
    int done = 0;
    WaveDevice& d = p->MMControl1();
    // Records what the time box and slider show at each status update. Using the form as the
    // context object drops the connection when the form is destroyed.
    QObject::connect(&d, &WaveDevice::StatusUpdate, &f, [&] {
        times << p->TextTime()->text();
        highestSlider = std::max(highestSlider, p->MySlider1()->Value());
    });
    // Counts only Done signals with code 1. Other codes, such as kNotifyAborted in the Esc test,
    // are ignored.
    QObject::connect(&d, &WaveDevice::Done, &f, [&](int code) { done += code == 1; });

    Press(f, WaveDevice::Button::Play);
    EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying);
    EXPECT_EQ(p->title(), "Wave Player - Playing");
    // While playing, opening a file and the wave editor are locked, while Command1 and the slider
    // remain usable.
    EXPECT_FALSE(f.Command2()->isEnabled());
    EXPECT_FALSE(f.EditorFileWave()->isEnabled());
    EXPECT_TRUE(f.Command1()->isEnabled());
    EXPECT_TRUE(p->MySlider1()->isEnabled());

    ASSERT_TRUE(WaitUntil([&] { return done > 0; }));
    // The extra pump gives a second Done, or a late status update, time to show up before the
    // counts are checked.
    test::Pump(200);
    EXPECT_EQ(done, 1);
    // Some status update must have shown the slider at its very end.
    EXPECT_EQ(highestSlider, 1000);
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.first(), "00:00");
    EXPECT_EQ(times.last(), "00:01");
    // Rewound and stopped.
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(d.Position(), 0);
    EXPECT_EQ(p->TextTime()->text(), "00:00");
    EXPECT_EQ(p->MySlider1()->Value(), 0);
    EXPECT_EQ(p->title(), "Wave Player - Ready");
    EXPECT_TRUE(f.Command2()->isEnabled());
    EXPECT_TRUE(f.EditorFileWave()->isEnabled());
}

// Dragging the knob stops the device and only moves the display. Releasing it resumes playing from
// the dropped place, because the panel remembers the mode at press time.
TEST_F(FormPlayerTest, DraggingTheKnobWhilePlayingSeeksAndPlaysOn) {
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();
    WaveDevice& d = p->MMControl1();
    MySlider* s = p->MySlider1();
    OpenWave(f, Tone());
    int done = 0;
    QObject::connect(&d, &WaveDevice::Done, &f, [&](int code) { done += code == 1; });
    Press(f, WaveDevice::Button::Play);
    // Waits for 100 ms of playing so that the press happens mid-play.
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 100; }));

    // Grabs 5 px inside the knob image, given in slider coordinates.
    const int grabX = s->Image1()->x() + 5;
    Knob(s, QEvent::MouseButtonPress, grabX, Qt::LeftButton);
    EXPECT_EQ(p->SliderPressMode(), WaveDevice::kModePlaying);
    // Moves the knob by 60% of the track width less 16. For example, a track of 216 px moves it
    // 120 px. With a 1000 ms file this should land past 500.
    const int target = grabX + (s->TrackWidth() - 16) * 6 / 10;
    Knob(s, QEvent::MouseMove, target, Qt::LeftButton);
    // Stopped while the knob moves; the time box follows the knob.
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    const int seekTo = s->Value();
    EXPECT_GT(seekTo, 500);
    EXPECT_EQ(p->TextTime()->text(), PlayTimeText(seekTo));
    // For 150 ms the stopped device must not pull the knob back, and the title keeps saying
    // Playing during the drag.
    test::Pump(150);
    EXPECT_EQ(s->Value(), seekTo);
    EXPECT_EQ(p->title(), "Wave Player - Playing");

    Knob(s, QEvent::MouseButtonRelease, target, Qt::NoButton);
    EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying);
    // Playback resumes at or after the dropped position.
    EXPECT_GE(d.Position(), seekTo);
    ASSERT_TRUE(WaitUntil([&] { return done > 0; }));
    test::Pump(100);
    EXPECT_EQ(done, 1);
    // Finishing after a seek still rewinds the slider to 0.
    EXPECT_EQ(s->Value(), 0);
}

TEST_F(FormPlayerTest, TrackClickWhileStoppedSeeksOnlyStopKeepsPrevRewinds) {
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();
    WaveDevice& d = p->MMControl1();
    MySlider* s = p->MySlider1();
    OpenWave(f, Tone());

    // Clicks the track itself, at three quarters of its width and away from the knob. This should
    // put the value above 600 of 1000 while the device stays stopped at 0.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->TrackWidth() * 3 / 4, 5));
    const int clicked = s->Value();
    EXPECT_GT(clicked, 600);
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(d.Position(), 0);
    EXPECT_EQ(p->TextTime()->text(), PlayTimeText(clicked));

    // The next play starts at the clicked place.
    Press(f, WaveDevice::Button::Play);
    // The clicked place is only used when Play is pressed.
    EXPECT_GE(d.Position(), clicked);
    Press(f, WaveDevice::Button::Stop);
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(p->title(), "Wave Player - Ready");
    EXPECT_TRUE(f.Command2()->isEnabled());
    // Stop keeps the position: after 150 ms neither the device nor the time box has moved.
    const int kept = d.Position();
    const QString shown = p->TextTime()->text();
    test::Pump(150);
    EXPECT_EQ(d.Position(), kept);
    EXPECT_EQ(p->TextTime()->text(), shown);

    // Prev is the button that rewinds to the start.
    Press(f, WaveDevice::Button::Prev);
    EXPECT_EQ(d.Position(), 0);
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(p->TextTime()->text(), "00:00");
}

TEST_F(FormPlayerTest, FileChoicesReplaceCancelAndRejectWithAReason) {
    test::TempDir dir;
    const QString longer = dir.file("longer.wav");
    // 20000 one-byte frames at 8000 per second make 2500 ms. The label shows this as 00:02, so the
    // seconds are truncated.
    test::WriteFile(longer, test::Riff({test::Chunk("fmt ", test::FmtBody(1, 1, 8000, 8)),
                                        test::Chunk("data", QByteArray(20000, '\x80'))}));
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();

    // A folder named like a wave: nothing is opened, and nothing waits on it.
    QDir().mkpath(dir.file("folder.wav"));
    // A directory ending in .wav opens nothing and shows no message: the label and title stay in
    // their never-opened state.
    OpenWave(f, dir.file("folder.wav"));
    EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time:");
    EXPECT_EQ(p->title(), "Wave Player");
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    // Files the player cannot take, an empty one and one shorter than a header among them: the
    // player says so; length 0, the slider keeps its maximum, nothing can play.
    const struct {
        const char* name = "";
        QByteArray bytes;
        const char* reason = "";
    } unplayable[] = {
        {"empty.wav", "", "It is not a WAV file."},
        {"notes.wav", "These are notes, not sound.", "It is not a WAV file."},
        {"riff.wav", "RIFF", "It is not a WAV file."},
        {"cut.wav", "RIFF" + test::Le32(36) + "WAVEfmt " + test::Le32(16),
         "Its WAV header has no format or no sound data."},
    };
    // The message script is cleared per file so that each file must raise exactly one message of
    // its own.
    for (const auto& c : unplayable) {
        const QString path = dir.file(c.name);
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        MsgBoxScript::Clear();
        OpenWave(f, path);
        // The path box shows the chosen file even when it is rejected.
        EXPECT_EQ(f.Wave()->text(), path);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u) << c.name;
        EXPECT_EQ(MsgBoxScript::Shown()[0].text.toStdString(),
                  ("Cannot play the file!\r\n" + path + "\r\n" + c.reason).toStdString());
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(p->WaveLength(), 0);
        // A failed load leaves the slider at its initial maximum of 1, and Play stays disabled.
        EXPECT_EQ(p->MySlider1()->Max(), 1);
        EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time: \n00:00 (mm:ss)");
        EXPECT_EQ(p->title(), "Wave Player - Ready");
        EXPECT_FALSE(p->TransportButton(WaveDevice::Button::Play)->isEnabled());
    }

    OpenWave(f, Tone());
    EXPECT_EQ(p->MySlider1()->Max(), 1000);
    // A second open replaces the first file's length and label.
    OpenWave(f, longer);
    EXPECT_EQ(f.Wave()->text(), longer);
    EXPECT_EQ(p->MySlider1()->Max(), 2500);
    EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time: \n00:02 (mm:ss)");

    // Cancel changes nothing; the open file stays playable.
    OpenWave(f, QString());
    // After a cancel, the path, the device length and Play are all kept from longer.wav.
    EXPECT_EQ(f.Wave()->text(), longer);
    EXPECT_EQ(p->MMControl1().Length(), 2500);
    EXPECT_TRUE(p->TransportButton(WaveDevice::Button::Play)->isEnabled());
}

// Renders WAV files with the csound program itself. One is killed partway so its header was never
// finished; the other is written in 64-bit float. A hand-written A-law file is also checked for
// its refusal message.
TEST_F(FormPlayerTest, AnUnfinishedRenderAndADoublePrecisionRenderPlay) {
    test::TempDir dir;
    // %1 receives the csound options and %2 the note length in seconds; the render is a 440 Hz
    // mono sine at 44100 per second.
    const QByteArray csd =
        "<CsoundSynthesizer>\n<CsOptions>\n%1\n</CsOptions>\n<CsInstruments>\nsr = 44100\n"
        "ksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\na1 oscili 0.2, 440\nout a1\nendin\n"
        "</CsInstruments>\n<CsScore>\ni 1 0 %2\n</CsScore>\n</CsoundSynthesizer>\n";
    // Starts csound in the temp directory with no input. Output and errors are merged so that a
    // failure can be printed from readAll. The caller owns the returned process.
    auto render = [&](const QString& name, const QString& options, int seconds) {
        test::WriteFile(dir.file(name + ".csd"),
                        QString::fromLatin1(csd).arg(options).arg(seconds).toUtf8());
        auto* csound = new test::ChildProcess;
        csound->setWorkingDirectory(dir.path());
        csound->setStandardInputFile(QProcess::nullDevice());
        csound->setProcessChannelMode(QProcess::MergedChannels);
        csound->start("csound", {name + ".csd"});
        return csound;
    };
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();

    // A render killed before it wrote its header's sizes: the header says 0 bytes of data.
    std::unique_ptr<QProcess> killed(render("killed", "-W -o killed.wav", 100000));
    // Waiting for more than 500000 bytes ensures there is sound data to play before the kill.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(dir.file("killed.wav")).size() > 500000; }));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(test::kWaitMs));
    const QByteArray header = test::ReadFile(dir.file("killed.wav")).left(44);
    // Bytes 36 to 43 of the 44-byte header hold the data tag and its size, which is still zero.
    ASSERT_EQ(header.mid(36, 8), QByteArray("data\0\0\0\0", 8));
    // The file size is divided by 2 bytes per frame, so the header size is ignored. For example,
    // 882044 bytes give 441000 frames, which the player must report as 10000 ms.
    const qint64 frames = (QFileInfo(dir.file("killed.wav")).size() - 44) / 2;
    OpenWave(f, dir.file("killed.wav"));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(p->WaveLength(), frames * 1000 / 44100);
    EXPECT_NE(p->Lbl_Durata()->text(), "Total Time: \n00:00 (mm:ss)");
    Press(f, WaveDevice::Button::Play);
    EXPECT_EQ(p->MMControl1().Mode(), WaveDevice::kModePlaying);
    Press(f, WaveDevice::Button::Stop);

    // A render in 64-bit float plays like one in 32-bit float.
    std::unique_ptr<QProcess> doubles(render("double", "-W --format=double -o double.wav", 2));
    ASSERT_TRUE(doubles->waitForFinished(test::kWaitMs));
    ASSERT_EQ(doubles->exitCode(), 0) << doubles->readAll().toStdString();
    OpenWave(f, dir.file("double.wav"));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_NEAR(p->WaveLength(), 2000, 5);  // whole control periods of 32 samples
    // If csound writes 2756 whole periods, that is 88192 frames, or 1999 ms, which the truncating
    // label shows as 00:01.
    EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time: \n00:01 (mm:ss)");
    Press(f, WaveDevice::Button::Play);
    // Lets the two-second file play through to its own end.
    EXPECT_TRUE(WaitUntil([&] { return p->title() == "Wave Player - Ready"; }));
    EXPECT_EQ(p->MMControl1().Mode(), WaveDevice::kModeStopped);

    // A format the player has no decoder for is said so.
    const QString alaw = dir.file("alaw.wav");
    // Format tag 6 with 8-bit samples: the header is complete, but the message must name the tag
    // and sample size.
    test::WriteFile(alaw, test::Riff({test::Chunk("fmt ", test::FmtBody(6, 1, 8000, 8)),
                                      test::Chunk("data", QByteArray(8000, '\x55'))}));
    OpenWave(f, alaw);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot play the file!\r\n" + alaw +
                  "\r\nIts sample format (format tag 6, 8 bits) cannot be played.");
}

TEST_F(FormPlayerTest, WaveEditorChecksThenStartsWithTheFileAsOneArgument) {
    test::TempDir dir;
    // Linux names may end in a blank: that file is the one opened and handed over.
    const QString blankEnd = dir.file("my tone.wav ");
    ASSERT_TRUE(QFile::copy(Tone(), blankEnd));
    const QString record = dir.file("editor-args.txt");
    const QString editor = dir.file("editor.sh");
    test::WriteFile(editor, QString("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" +
                                    record + "'; done\n")
                                .toUtf8());
    // Owner-only execute permission is enough for the player to start the script.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        QString editor;
        QString wave;
        QString message;
    };
    const QString noEditor =
        "No Wave Editor associated to program!\r\nSelect File->Settings->Wave Editor";
    // A missing editor is reported before the wave path is checked. The last case names the file
    // without its trailing blank, which does not exist.
    const Case cases[] = {
        {"", "", noEditor},
        {"", blankEnd, noEditor},
        {editor, "", "No wave file!"},
        {editor, dir.file("my tone.wav"), "File not found!"},
    };
    for (const Case& c : cases) {
        MsgBoxScript::Clear();
        FormPlayer& f = Player();
        // WaveEditorPath is module state, reset by ResetModule1 in SetUp.
        Module1().WaveEditorPath = c.editor;
        f.Wave()->setText(c.wave);
        QTest::mouseClick(f.EditorFileWave(), Qt::LeftButton);
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u) << c.wave.toStdString();
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, c.message);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(MsgBoxScript::Shown()[0].title, "ZolvaneStudio");
        // After each refusal the form remains open.
        EXPECT_TRUE(FormInstance<FormPlayer>::Exists());
    }

    MsgBoxScript::Clear();
    FormPlayer& f = Player();
    Module1().WaveEditorPath = editor;
    OpenWave(f, blankEnd);
    EXPECT_EQ(f.Frame1()->WaveLength(), 1000);
    // Once the editor starts, the player closes itself and no message appears.
    QTest::mouseClick(f.EditorFileWave(), Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_FALSE(FormInstance<FormPlayer>::Exists());
    ASSERT_TRUE(WaitUntil([&] { return !test::ReadFile(record).isEmpty(); }));
    // The pause catches any extra lines the script might append. The record must hold one
    // bracketed argument equal to the path, trailing blank included.
    test::Pump(100);
    EXPECT_EQ(QString::fromUtf8(test::ReadFile(record)), "[" + blankEnd + "]\n");
}

TEST_F(FormPlayerTest, EscWhilePlayingClosesTheDevice) {
    FormPlayer& f = Player();
    WaveDevice& d = f.Frame1()->MMControl1();
    OpenWave(f, Tone());
    std::vector<int> codes;
    int modeAtDone = 0;
    QObject::connect(&d, &WaveDevice::Done, &f, [&](int code) {
        codes.push_back(code);
        modeAtDone = d.Mode();
    });
    Press(f, WaveDevice::Button::Play);
    // Esc on the focused Command1 closes the whole form while it plays. Done must fire once, with
    // the aborted code, and the device must already be closed when it fires.
    f.Command1()->setFocus();
    QTest::keyClick(f.Command1(), Qt::Key_Escape);
    EXPECT_FALSE(FormInstance<FormPlayer>::Exists());
    EXPECT_EQ(codes, std::vector<int>{WaveDevice::kNotifyAborted});
    EXPECT_EQ(modeAtDone, WaveDevice::kModeNotOpen);
}

// ShowPlayerFor returns only after the dialog closes, so each check inside it runs from a
// zero-time timer in the modal loop.
TEST_F(FormPlayerTest, ShownModalOwnedByTheEditorAndFreshEachTime) {
    QWidget owner;
    owner.show();
    bool sawModal = false;
    bool sawOwner = false;
    QString waveAtSecondShow = "unset";
    QTimer::singleShot(0, test::TestScope(), [&] {
        FormPlayer* f = FormInstance<FormPlayer>::Peek();
        ASSERT_NE(f, nullptr);
        sawModal = f->IsModalShown() && f->isVisible();
        sawOwner = f->parentWidget() == &owner;
        OpenWave(*f, Tone());
        // Command1 closes the dialog, which ends the first ShowPlayerFor.
        QTest::mouseClick(f->Command1(), Qt::LeftButton);
    });
    ShowPlayerFor(&owner);
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(sawOwner);
    EXPECT_FALSE(FormInstance<FormPlayer>::Exists());
    test::Pump(20);

    // The second show must not carry over the file opened in the first one.
    QTimer::singleShot(0, test::TestScope(), [&] {
        FormPlayer* f = FormInstance<FormPlayer>::Peek();
        ASSERT_NE(f, nullptr);
        waveAtSecondShow = f->Wave()->text();
        f->close();  // the close box
    });
    ShowPlayerFor(&owner);
    EXPECT_TRUE(waveAtSecondShow.isEmpty());
    EXPECT_FALSE(FormInstance<FormPlayer>::Exists());
}

// Loading into the panel on its own: very short files keep the slider's maximum, and the path
// is tested and opened exactly as given (a name may end in a blank).
TEST_F(FormPlayerTest, ShortFilesKeepTheSliderMaximumAndPathsAreTakenAsGiven) {
    test::TempDir dir;
    // Writes an 8000 Hz mono 8-bit file, so the byte count equals the frame count and every 8
    // frames make 1 ms.
    const auto wav = [&](const QString& name, int frames) {
        const QString path = dir.file(name);
        test::WriteFile(path, test::Riff({test::Chunk("fmt ", test::FmtBody(1, 1, 8000, 8)),
                                          test::Chunk("data", QByteArray(frames, '\x80'))}));
        return path;
    };
    const QString none = wav("none.wav", 0);
    const QString oneMs = wav("one.wav", 8);
    const QString twoMs = wav("two.wav", 16);
    const QString plain = wav("plain.wav", 16000);
    struct Case {
        QString path;
        bool opened;
        int length;
        int max;  // the slider's maximum afterwards, 777 before
    };
    // 0 and 8 frames give 0 and 1 ms and keep 777, while 16 frames give 2 ms and set a maximum of
    // 2. So only a length of 2 ms or more replaces the slider's maximum.
    const Case cases[] = {
        {none, true, 0, 777},      {oneMs, true, 1, 777},
        {twoMs, true, 2, 2},       {plain + " ", false, 0, 777},  // only "plain.wav" exists
        {plain, true, 2000, 2000},
    };
    for (const Case& c : cases) {
        // A new panel per case, so that no state leaks from one load into the next.
        WavePlayerPanel p;
        // The value 777 marks whether the load changed the maximum.
        p.MySlider1()->SetMax(777);
        p.LoadWaveIntoPlayer(c.path);
        const std::string name = c.path.toStdString();
        EXPECT_EQ(p.MySlider1()->Max(), c.max) << name;
        EXPECT_EQ(p.MMControl1().Length(), c.length) << name;
        EXPECT_EQ(p.MMControl1().FileName, c.opened ? c.path : QString()) << name;
        EXPECT_EQ(p.title(), c.opened ? "Wave Player - Ready" : "Wave Player") << name;
        EXPECT_EQ(p.Lbl_Durata()->text(),
                  c.opened ? "Total Time: \n" + PlayTimeText(c.length) + " (mm:ss)"
                           : QString("Total Time:"))
            << name;
    }
}

// Through the test program's own sound server: the dialog resets only after the last frame has
// been heard.
TEST_F(FormPlayerTest, AFileIsHeardToItsEndBeforeThePlayerResets) {
    // The test is skipped with the server's own reason when no sound server is up.
    if (!test::SoundServer::Get().Running())
        GTEST_SKIP() << test::SoundServer::Get().Why().toStdString();
    // Real output for this test only; it is switched back to silent at its end.
    WaveDevice::ForceSilentOutput(false);
    test::TempDir dir;
    const QString path = dir.file("three tenths.wav");
    // 13230 frames, which the player must report as 300 ms.
    ASSERT_TRUE(test::WriteFile(path, test::ThirdsWav(13230)));
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();
    WaveDevice& d = p->MMControl1();
    OpenWave(f, path);
    ASSERT_EQ(p->WaveLength(), 300);
    int highestSlider = 0;
    QObject::connect(&d, &WaveDevice::StatusUpdate, &f,
                     [&] { highestSlider = std::max(highestSlider, p->MySlider1()->Value()); });

    // Started before Play, so the recording covers the sound from its first frame.
    test::SinkRecording recording;
    ASSERT_TRUE(recording.Started());
    Press(f, WaveDevice::Button::Play);
    EXPECT_FALSE(d.SilentClock());
    EXPECT_EQ(p->title(), "Wave Player - Playing");
    // Once the title says Ready again, the recording must already hold all three parts, unbroken
    // and about 100 ms each. It must also end where kThirdsEndMs says, so the reset did not cut
    // the tail.
    ASSERT_TRUE(WaitUntil([&] { return p->title() == "Wave Player - Ready"; }));
    const test::ThirdsHeard heard(recording.Samples());
    EXPECT_FALSE(heard.BrokenUp()) << heard.Describe();
    for (double heardMs : heard.thirds) EXPECT_NEAR(heardMs, 100, 1) << heard.Describe();
    EXPECT_NEAR(heard.endMs, test::kThirdsEndMs, 1) << heard.Describe();
    EXPECT_EQ(highestSlider, 300);
    EXPECT_EQ(p->TextTime()->text(), "00:00");
    EXPECT_EQ(p->MySlider1()->Value(), 0);
    EXPECT_TRUE(f.Command2()->isEnabled());
    WaveDevice::ForceSilentOutput(true);
}

TEST_F(FormPlayerTest, AFileGoneSinceItWasOpenedIsSaidSoAtTheNextSeekOrPlay) {
    test::TempDir dir;
    const QString path = dir.file("gone.wav");
    ASSERT_TRUE(QFile::copy(Tone(), path));
    FormPlayer& f = Player();
    WavePlayerPanel* p = f.Frame1();
    WaveDevice& d = p->MMControl1();
    MySlider* s = p->MySlider1();
    int completed = 0;
    QObject::connect(&d, &WaveDevice::Done, &f, [&](int code) { completed += code == 1; });
    // Checks that the player reported the file, then closed the device and reset the panel to an
    // empty state. It also checks that no completion follows within 100 ms.
    const auto expectSaidAndClosed = [&](const QString& reason) {
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text,
                  "Cannot play the file!\r\n" + path + "\r\n" + reason);
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        EXPECT_EQ(d.Mode(), WaveDevice::kModeNotOpen);
        EXPECT_EQ(p->WaveLength(), 0);
        EXPECT_EQ(p->Lbl_Durata()->text(), "Total Time: \n00:00 (mm:ss)");
        EXPECT_EQ(p->TextTime()->text(), "00:00");
        EXPECT_EQ(s->Value(), 0);
        EXPECT_EQ(p->title(), "Wave Player - Ready");
        EXPECT_TRUE(f.Command2()->isEnabled());
        EXPECT_TRUE(f.EditorFileWave()->isEnabled());
        EXPECT_FALSE(p->TransportButton(WaveDevice::Button::Play)->isEnabled());
        test::Pump(100);
        EXPECT_EQ(completed, 0);
    };

    // Deleted while it plays, then a click on the track seeks.
    OpenWave(f, path);
    Press(f, WaveDevice::Button::Play);
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 100; }));
    // The file is deleted mid-play; the next seek must find it unreadable.
    ASSERT_TRUE(QFile::remove(path));
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->TrackWidth() * 3 / 4, 5));
    expectSaidAndClosed("It cannot be read.");

    // Damaged while stopped, then Play.
    MsgBoxScript::Clear();
    ASSERT_TRUE(QFile::copy(Tone(), path));
    OpenWave(f, path);
    ASSERT_EQ(p->WaveLength(), 1000);
    // The file is overwritten while stopped, so pressing Play rereads it and finds it is not a
    // WAV.
    ASSERT_TRUE(test::WriteFile(path, "RIFF"));
    Press(f, WaveDevice::Button::Play);
    expectSaidAndClosed("It is not a WAV file.");
}

// The compile windows share the panel: an empty render beside the orchestra is said as in the
// dialog when the window loads it.
TEST_F(FormPlayerTest, AnEmptyRenderIsSaidInTheCompileWindowToo) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("song.orc"), "instr 1\nendin\n"));
    ASSERT_TRUE(test::WriteFile(dir.file("song.sco"), "e\n"));
    // An empty song.wav placed beside the orchestra and score files.
    ASSERT_TRUE(test::WriteFile(dir.file("song.wav"), ""));
    Module1().OrcFilePath = dir.file("song.orc");
    Module1().ScoFilePath = dir.file("song.sco");
    // Showing the compile window loads song.wav into its panel, which raises the same message as
    // the player would.
    FormCSound& f = FormInstance<FormCSound>::Get();
    f.Show();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text.toStdString(),
              ("Cannot play the file!\r\n" + dir.file("song.wav") + "\r\nIt is not a WAV file.")
                  .toStdString());
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(f.Frame1->title(), "Wave Player - Ready");
    EXPECT_FALSE(f.Frame1->TransportButton(WaveDevice::Button::Play)->isEnabled());
    // Unloaded here because TearDown only unloads the player form.
    f.Unload();
}
