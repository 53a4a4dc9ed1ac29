// The analysis dialogs with the real Csound on a one-second WAV the test renders: each utility
// with its defaults writes its file, dnoise cleans against a noise file, the pvlook viewer shows
// a listing and leaves no listing file, the sound-file information shows the WAV's figures, the
// program's exit ends a run still going, and a FIFO is refused as input and as output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtMath>

#include "AnalysisTestSupport.h"
#include "RunSupport.h"
#include "WaveFixtures.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/FormSNDInfo.h"
#include "analysis/UtilityOutputWindow.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/windows/RichTextBox.h"
#include "runs/RunAndWait.h"

using namespace zs;

namespace {

template <class F>
AnalysisToolDialog& OpenAs() {
    return test::OpenDialog<F>();
}

// The dialogs that read a sound or analysis file chosen by the user.
const struct {
    const char* name;
    AnalysisToolDialog& (*open)();
} kFileDialogs[] = {
    {"hetro", &OpenAs<FormHetro>},
    {"lpanal", &OpenAs<FormLPAnal>},
    {"pvanal", &OpenAs<FormPVAnal>},
    {"cvanal", &OpenAs<FormCVAnal>},
    {"dnoise", &OpenAs<FormDNoise>},
    {"pvlook", &OpenAs<FormPVLook>},
};

class RealCsound : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        DialogScript::Clear();
        Module1().CsoundExePath = QStandardPaths::findExecutable("csound");
        ASSERT_FALSE(Module1().CsoundExePath.isEmpty()) << "csound is not installed";
        wav = test::RenderCsoundWav(dir.path(), "voice.wav");
        ASSERT_FALSE(wav.isEmpty());
    }
    void TearDown() override {
        test::CloseOutputWindows();
        test::Pump();
        ResetModule1();
    }

    // Browse to the WAV, Analyze with the defaults, and wait for the run's end.
    template <class T>
    UtilityOutputWindow* AnalyzeWithDefaults(const std::function<void(T&)>& more = nullptr) {
        T& form = test::OpenDialog<T>();
        DialogScript::Answers({wav});
        form.Command1->click();
        if (more) more(form);
        form.CommandAnalyze->click();
        auto* output = qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
        if (output) test::WaitUntil([output] { return output->Ended(); });
        form.Unload();
        return output;
    }

    test::TempDir dir;
    QString wav;
};

// A mono 16-bit tone of the given seconds.
QByteArray ToneWav(int seconds) {
    const int rate = 44100;
    QByteArray samples;
    for (int i = 0; i < rate * seconds; ++i)
        samples += test::Le16(int(8000 * qSin(2 * M_PI * 440.0 * i / rate)));
    return test::Riff(
        {test::Chunk("fmt ", test::FmtBody(1, 1, rate, 16)), test::Chunk("data", samples)});
}

}  // namespace

TEST_F(RealCsound, EachAnalysisWritesItsFileWithTheDefaults) {
    const struct {
        const char* file;
        std::function<UtilityOutputWindow*()> run;
    } cases[] = {
        {"voice.het", [this] { return AnalyzeWithDefaults<FormHetro>(); }},
        {"voice.lp", [this] { return AnalyzeWithDefaults<FormLPAnal>(); }},
        {"voice.pv", [this] { return AnalyzeWithDefaults<FormPVAnal>(); }},
        {"voice.cv", [this] { return AnalyzeWithDefaults<FormCVAnal>(); }},
    };
    for (const auto& c : cases) {
        UtilityOutputWindow* output = c.run();
        ASSERT_NE(output, nullptr) << c.file;
        EXPECT_EQ(output->ExitStatus(), 0) << output->TextOutput->toPlainText().toStdString();
        EXPECT_GT(QFileInfo(dir.file(c.file)).size(), 1000) << c.file;
        // Plain messages: no colour codes reach the window.
        EXPECT_FALSE(output->TextOutput->toPlainText().contains(QChar(27))) << c.file;
    }
}

TEST_F(RealCsound, DnoiseWithANoiseFileAndTheDefaultsCleansTheRecording) {
    test::RenderCsoundWav(dir.path(), "hiss.wav");
    UtilityOutputWindow* output = AnalyzeWithDefaults<FormDNoise>([this](FormDNoise& form) {
        DialogScript::Answers({dir.file("hiss.wav")});
        form.Command2->click();
    });
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->ExitStatus(), 0) << output->TextOutput->toPlainText().toStdString();
    EXPECT_FALSE(output->TextOutput->toPlainText().contains("not enough samples"));
    EXPECT_GT(QFileInfo(dir.file("voice.den")).size(), 100000);
}

TEST_F(RealCsound, PvlookViewerShowsTheListingAndLeavesNoListingFile) {
    ASSERT_EQ(AnalyzeWithDefaults<FormPVAnal>()->ExitStatus(), 0);
    const QString listing = paths::UserDataFile("pv_temp.txt");
    auto& form = test::OpenDialog<FormPVLook>();
    DialogScript::Answers({dir.file("voice.pv")});
    form.Command1->click();
    form.TextFlags[1]->setText("3");
    form.TextFlags[3]->setText("4");
    form.CommandAnalyze->click();
    const QString text = form.RtfPVLook->Text();
    EXPECT_TRUE(text.contains("Number of Bins Shown: 3")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("Bin 3 Amps."));
    EXPECT_FALSE(text.contains("Bin 4 "));
    EXPECT_FALSE(text.contains("Reading Data:"));
    EXPECT_FALSE(QFileInfo::exists(listing));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());

    // A file pvlook cannot read gives its complaint, not an old listing.
    test::WriteFile(dir.file("bad.pv"), "not an analysis");
    DialogScript::Answers({dir.file("bad.pv")});
    form.Command1->click();
    form.CommandAnalyze->click();
    EXPECT_FALSE(form.RtfPVLook->Text().contains("Bin 1"));
    EXPECT_FALSE(QFileInfo::exists(listing));
    form.Unload();
}

TEST_F(RealCsound, LongPvlookListingShowsItsBeginningAndEndAndIsSavedWhole) {
    ASSERT_EQ(AnalyzeWithDefaults<FormPVAnal>()->ExitStatus(), 0);
    Module1().RootFolder = paths::RootFolder();
    const QString kept = Module1().RootFolder + "pvlook listing.txt";
    auto& form = test::OpenDialog<FormPVLook>();
    DialogScript::Answers({dir.file("voice.pv")});
    form.Command1->click();
    // Every bin of every frame of a second of stereo sound: megabytes of listing.
    form.CommandAnalyze->click();
    const QByteArray whole = test::ReadFile(kept);
    ASSERT_GT(whole.size(), 2 * kLogShownBytes);
    EXPECT_FALSE(QFileInfo::exists(paths::UserDataFile("pv_temp.txt")));

    const QString shown = form.RtfPVLook->Text();
    EXPECT_LT(shown.size(), kLogShownBytes + 1000);
    EXPECT_TRUE(shown.contains(QString("\n----- The listing holds %1 MB: only its beginning and "
                                       "its end are shown. The whole listing is in %2 -----\n")
                                   .arg(whole.size() / 1048576.0, 0, 'f', 1)
                                   .arg(kept)))
        << shown.mid(kLogShownBytes / 2 - 200, 600).toStdString();
    const QList<QByteArray> lines = whole.trimmed().split('\n');
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8(lines.first())));
    EXPECT_TRUE(shown.contains("Number of Bins Shown: 129"));
    EXPECT_TRUE(shown.trimmed().endsWith(QString::fromUtf8(lines.last()).trimmed()));

    // Save Output writes the whole listing, with the line ends the box saves with.
    DialogScript::Answers({dir.file("saved.txt")});
    form.Command2->click();
    QByteArray expected = whole;
    expected.replace("\n", "\r\n");
    EXPECT_TRUE(test::ReadFile(dir.file("saved.txt")) == expected);

    // The listing kept aside goes with the listing.
    form.Unload();
    test::Pump();
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST_F(RealCsound, SoundFileInformationOfTheRenderedWav) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto& form = test::OpenDialog<FormSNDInfo>();
    EXPECT_EQ(form.windowTitle(), "SNDINFO - Get Soundfile Information");
    DialogScript::Answers({wav});
    form.Command1->click();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].filter, "Wav files (*.wav)|*.wav");
    EXPECT_EQ(form.LabelInput->text(), wav);
    EXPECT_EQ(form.InfoText(),
              "SampleRate:  44100  -  Bits:  16  -  Channels:  2\r\n\r\n"
              "Samples:  44,100\r\n"
              "Header size:  44  -  DataSize:  176,400\r\n"
              "FileSize:  176,444  -  Duration (hh:mm:ss):  00:00:01\r\n\r\n"
              "AvgBytesPerSec:  176,400  -  BlockAlign:  4");
    EXPECT_TRUE(form.LabelInfo->text().contains("Samples:  44,100\nHeader size:  44"));

    // A name in another letter case passes; another extension is refused in the label.
    QFile::copy(wav, dir.file("copy.Wav"));
    DialogScript::Answers({dir.file("copy.Wav"), dir.file("voice.aiff"), ""});
    form.Command1->click();
    EXPECT_TRUE(form.InfoText().contains("Samples:  44,100"));
    form.Command1->click();
    EXPECT_EQ(form.InfoText(), "Cannot display informations: File is not a valid wave format!");
    form.Command1->click();  // cancelled: both labels stay
    EXPECT_EQ(form.LabelInput->text(), dir.file("voice.aiff"));
    EXPECT_EQ(form.InfoText(), "Cannot display informations: File is not a valid wave format!");
    form.CommandExit->click();
    EXPECT_FALSE(form.IsLoaded());
    QLocale::setDefault(QLocale::system());
}

TEST_F(RealCsound, ExitingTheProgramEndsTheAnalysisStillRunning) {
    // Five hundred partials keep hetro busy on ten seconds of sound far longer than this test.
    const QString take = dir.file("long take.wav");
    ASSERT_TRUE(test::WriteFile(take, ToneWav(10)));
    FormCSD& editor = FormInstance<FormCSD>::Get();
    editor.Show();
    FormHetro& form = FormInstance<FormHetro>::Get();
    form.Show(false, &editor);
    DialogScript::Answers({take});
    form.Command1->click();
    form.TextFlags[6]->setText("500");
    form.CommandAnalyze->click();
    QPointer<UtilityOutputWindow> output =
        qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
    ASSERT_TRUE(output);
    ASSERT_TRUE(test::WaitUntil([&] { return test::ProcessesMentioning(take) > 0; }));
    form.CommandExit->click();
    ASSERT_TRUE(output && output->Running());

    // File > Exit: the last window unloads and the program's event loop ends (set up as the
    // program sets it up).
    Form::SetLastWindowHandler(nullptr);
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, &editor, [&editor] { editor.Action("menuFileEsci")->trigger(); });
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hung.start(120000);
    const int rc = QApplication::exec();
    Form::SetLastWindowHandler([] {});
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(test::ProcessesMentioning(take), 0);
    delete output.data();
}

TEST_F(RealCsound, AFifoAsInputIsRefusedAsTheEditorsRefuseIt) {
    const QString stream = dir.file("stream.wav");
    test::FifoFeeder feeder(stream, test::ReadFile(wav));
    ASSERT_TRUE(feeder.Made());
    const QString refusal = "Cannot read the file!\r\n" + stream;
    for (const auto& m : kFileDialogs) {
        SCOPED_TRACE(m.name);
        MsgBoxScript::Clear();
        AnalysisToolDialog& form = m.open();
        // Browse refuses the FIFO and keeps the input as it was.
        DialogScript::Answers({wav, stream});
        form.Command1->click();
        form.Command1->click();
        EXPECT_EQ(form.LabelInput->text(), wav);
        // An input that has become a FIFO since it was chosen is refused by Analyze.
        form.LabelInput->setText(stream);
        form.CommandAnalyze->click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
        for (const auto& shown : MsgBoxScript::Shown()) {
            EXPECT_EQ(shown.text, refusal);
            EXPECT_EQ(shown.style, 48);
            EXPECT_EQ(shown.title, "File Error");
        }
        EXPECT_EQ(form.LastOutputWindow(), nullptr);
        form.Unload();
    }
    // The noise reference of dnoise likewise.
    MsgBoxScript::Clear();
    auto& dnoise = test::OpenDialog<FormDNoise>();
    DialogScript::Answers({wav, stream});
    dnoise.Command1->click();
    dnoise.Command2->click();
    EXPECT_EQ(dnoise.LabelNoise->text(), "");
    dnoise.LabelNoise->setText(stream);
    dnoise.CommandAnalyze->click();
    EXPECT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(dnoise.LastOutputWindow(), nullptr);
    EXPECT_EQ(test::ProcessesMentioning(stream), 0);
    EXPECT_TRUE(test::OutputWindows().empty());
    dnoise.Unload();
}

TEST_F(RealCsound, AnOutputThatIsAFifoIsRefusedAndNoUtilityWaitsOnIt) {
    test::RenderCsoundWav(dir.path(), "hiss.wav");
    // The name Browse proposes for the cleaned recording already stands, as a FIFO: a utility
    // writing there would wait for a reader for ever.
    const QString fifo = dir.file("voice.den");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    MsgBoxScript::Clear();
    auto& dnoise = test::OpenDialog<FormDNoise>();
    DialogScript::Answers({wav, dir.file("hiss.wav")});
    dnoise.Command1->click();
    dnoise.Command2->click();
    ASSERT_EQ(dnoise.TextOutput->text(), fifo);
    // Named in full, or relative to the input's folder where the utility writes it.
    for (const QString& named : {fifo, QString("voice.den")}) {
        dnoise.TextOutput->setText(named);
        dnoise.CommandAnalyze->click();
    }
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    for (const auto& shown : MsgBoxScript::Shown()) {
        EXPECT_EQ(shown.text, "Cannot read the file!\r\n" + fifo);
        EXPECT_EQ(shown.style, 48);
        EXPECT_EQ(shown.title, "File Error");
    }
    EXPECT_EQ(dnoise.LastOutputWindow(), nullptr);
    dnoise.Unload();

    // The other analyses likewise, and the text file pvanal may write beside its analysis.
    // DNOISE is tried above; PVLOOK writes no sound or analysis file.
    for (const auto& m : kFileDialogs) {
        if (m.name == std::string("dnoise") || m.name == std::string("pvlook")) continue;
        SCOPED_TRACE(m.name);
        MsgBoxScript::Clear();
        AnalysisToolDialog& form = m.open();
        DialogScript::Answers({wav});
        form.Command1->click();
        form.TextOutput->setText(fifo);
        form.CommandAnalyze->click();
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
        EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot read the file!\r\n" + fifo);
        EXPECT_EQ(form.LastOutputWindow(), nullptr);
        form.Unload();
    }
    MsgBoxScript::Clear();
    auto& pvanal = test::OpenDialog<FormPVAnal>();
    DialogScript::Answers({wav});
    pvanal.Command1->click();
    pvanal.CheckText->setChecked(true);
    pvanal.TextFlags[7]->setText(fifo);
    pvanal.CommandAnalyze->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(pvanal.LastOutputWindow(), nullptr);
    pvanal.Unload();

    EXPECT_EQ(test::ProcessesMentioning(fifo), 0);
    EXPECT_TRUE(test::OutputWindows().empty());
}
