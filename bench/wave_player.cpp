// The Wave Player dialog's processor time and memory on a sound server of the benchmark's own
// (PulseAudio with one null sink): at rest with no file and with a file loaded, playing a 20 s
// file against paplay playing the same file on the same server, and the memory over 500 plays
// with the dialog opened anew every 25.
#include <sys/resource.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimerEvent>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <map>

#include "BenchSupport.h"
#include "platform/sound/WaveDevice.h"
#include "runs/FormPlayer.h"
#include "runs/WavePlayerPanel.h"

namespace {

// A 44.1 kHz stereo 16-bit tone of ms milliseconds.
bool WriteTone(const QString& path, int ms) {
    // WriteTone builds a PCM WAV of 44,100 frames a second with 4 bytes a frame, one 16-bit sample
    // for each of two channels. For 20,000 ms that is 882,000 frames and 3,528,000 data bytes,
    // with both channels carrying the same 440 Hz sine at amplitude 8000.
    const int rate = 44100;
    const qint64 frames = qint64{rate} * ms / 1000;
    QByteArray data(static_cast<qsizetype>(frames * 4), '\0');
    for (qint64 f = 0; f < frames; ++f) {
        const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * f / rate));
        qToLittleEndian<int16_t>(s, data.data() + 4 * f);
        qToLittleEndian<int16_t>(s, data.data() + 4 * f + 2);
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian<quint16>(v, b.data());
        return b;
    };
    // The fmt chunk holds format 1 (PCM), 2 channels, the rate, a byte rate of rate*4, a block
    // align of 4 and 16 bits a sample, in that order.
    const QByteArray fmt = le16(1) + le16(2) + le32(rate) + le32(rate * 4) + le16(4) + le16(16);
    // The body starts at "WAVE", so the RIFF size written next counts everything after the size
    // field and not the "RIFF" tag or the field itself.
    const QByteArray body = "WAVEfmt " + le32(16) + fmt + "data" + le32(data.size()) + data;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("RIFF" + le32(body.size()) + body) > 0;
}

// The benchmark's own sound server, up until the benchmark ends.
class NullSinkServer {
  public:
    // The server gets a startup script of its own that makes a null sink the default and opens a
    // native-protocol unix socket with anonymous access in the folder. The -n flag skips the
    // default script, so only this one is loaded.
    explicit NullSinkServer(const QString& folder) : folder_(folder) {
        const QString socket = folder + "/native";
        QFile script(folder + "/server.pa");
        if (!script.open(QIODevice::WriteOnly)) return;
        script.write(QStringLiteral("load-module module-null-sink sink_name=bench\n"
                                    "set-default-sink bench\n"
                                    "load-module module-native-protocol-unix auth-anonymous=1 "
                                    "socket=%1\n")
                         .arg(socket)
                         .toUtf8());
        script.close();
        // Home, config, runtime and state all point into the folder and the session bus is
        // disabled, so the server uses none of the user's own sound setup.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", folder);
        env.insert("XDG_CONFIG_HOME", folder);
        env.insert("XDG_RUNTIME_DIR", folder);
        env.insert("PULSE_RUNTIME_PATH", folder);
        env.insert("PULSE_STATE_PATH", folder);
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        server_.setProcessEnvironment(env);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start("pulseaudio",
                      {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no",
                       "--exit-idle-time=-1", "--disable-shm=yes", "-F", folder + "/server.pa"});
        if (!server_.waitForStarted(10000)) return;
        // This waits up to 500 × 10 ms = 5 s for the socket file, then 200 ms more. Up is true
        // only if the socket exists by then.
        for (int i = 0; i < 500 && !QFile::exists(socket); ++i) QThread::msleep(10);
        QThread::msleep(200);
        up_ = QFile::exists(socket);
        // Setting PULSE_SERVER in this process's environment sends clients made afterwards to this
        // server, including paplay, which QProcess starts with the current environment.
        if (up_) qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    }
    // The destructor asks the server to end first and kills it only if it has not finished within
    // 5 s, then waits again for the kill.
    ~NullSinkServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
    }
    bool Up() const { return up_; }

  private:
    QString folder_;
    QProcess server_;
    bool up_ = false;
};

// Counts the timer events delivered, by the receiver's class and name.
class TimerCounter : public QObject {
  public:
    // Returning false lets every event still reach its receiver. Objects of one class that share a
    // name, such as unnamed ones, are counted under one key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++counts[QByteArray(watched->metaObject()->className()) + " " +
                     watched->objectName().toUtf8()];
        return false;
    }
    std::map<QByteArray, long> counts;
};

// Processor time a second of the process while the event loop runs for seconds, and the timer
// events of the span.
double CpuMsPerSecond(int seconds, const char* what) {
    TimerCounter counter;
    // The filter is installed on the application object, so it sees the events of every object in
    // this thread while the loop runs.
    qApp->installEventFilter(&counter);
    const double before = zs::bench::ProcessCpuMs();
    zs::bench::RunEventLoop(seconds * 1000);
    // For example, 50 ms of processor time over 10 seconds gives 5.00 ms a second.
    const double perSecond = (zs::bench::ProcessCpuMs() - before) / seconds;
    qApp->removeEventFilter(&counter);
    std::printf("  %s: %.2f ms processor time a second\n", what, perSecond);
    for (const auto& [receiver, count] : counter.counts)
        std::printf("      timer events of %s: %.1f a second\n", receiver.constData(),
                    double(count) / seconds);
    return perSecond;
}

long RssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmRSS:   12345 kB" gives 12345 once the 6-character tag is dropped and the
    // first space-separated field is taken. The function returns 0 when the line or the file is
    // missing.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

zs::FormPlayer& ShowPlayer() {
    // Get returns the dialog, making it first if none exists. Processing events after Show lets
    // the window settle before any measuring starts.
    zs::FormPlayer& f = zs::FormInstance<zs::FormPlayer>::Get();
    f.Show();
    QApplication::processEvents();
    return f;
}

// Plays the dialog's file to its end; false when it did not end within a minute.
bool PlayToTheEnd(zs::FormPlayer& f) {
    zs::WaveDevice& d = f.Frame1()->MMControl1();
    QEventLoop loop;
    bool done = false;
    // The connection is made before Play is pressed, so a Done sent during PressButton is still
    // caught. The check of done before exec keeps the loop from waiting a full minute after an end
    // that has already come.
    const QMetaObject::Connection c = QObject::connect(&d, &zs::WaveDevice::Done, &loop, [&] {
        done = true;
        loop.quit();
    });
    // If Done never arrives, this single shot ends the loop after 60 s and done stays false.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    d.PressButton(zs::WaveDevice::Button::Play);
    if (!done) loop.exec();
    QObject::disconnect(c);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    zs::bench::PrepareWindowBenchmark();
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty()) {
        std::printf("no pulseaudio here: install the packages pulseaudio pulseaudio-utils\n");
        return 1;
    }
    QTemporaryDir work;
    NullSinkServer server(work.path());
    if (!server.Up()) {
        std::printf("the benchmark's sound server did not come up\n");
        return 1;
    }
    const QString twenty = work.path() + "/twenty seconds.wav";
    const QString brief = work.path() + "/fifty ms.wav";
    if (!WriteTone(twenty, 20000) || !WriteTone(brief, 50)) return 1;

    std::printf("The Wave Player dialog at rest, over 10 s:\n");
    zs::FormPlayer* f = &ShowPlayer();
    if (QWidget* focus = QApplication::focusWidget())
        std::printf("  (the focus is on %s)\n", qPrintable(focus->objectName()));
    CpuMsPerSecond(10, "no file");
    f->Frame1()->LoadWaveIntoPlayer(twenty);
    CpuMsPerSecond(10, "a file loaded, stopped");

    std::printf("\nPlaying a 20 s file to its end:\n");
    const double before = zs::bench::ProcessCpuMs();
    QElapsedTimer played;
    played.start();
    const bool ended = PlayToTheEnd(*f);
    // The dialog's figure is its processor ms divided by the measured wall seconds of the play.
    const double ours = (zs::bench::ProcessCpuMs() - before) / (played.elapsed() / 1000.0);
    std::printf("  the dialog: %.2f ms processor time a second%s\n", ours,
                ended ? "" : " (did not end)");
    rusage childrenBefore{};
    // RUSAGE_CHILDREN counts only children that have been waited for, so paplay's time shows up
    // only once waitForFinished has reaped it.
    getrusage(RUSAGE_CHILDREN, &childrenBefore);
    QProcess paplay;
    paplay.start("paplay", {twenty});
    paplay.waitForFinished(60000);
    rusage childrenAfter{};
    getrusage(RUSAGE_CHILDREN, &childrenAfter);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    // This divides by the file's 20 seconds, not by a measured wall time.
    const double peer = (ms(childrenAfter.ru_utime) + ms(childrenAfter.ru_stime) -
                         ms(childrenBefore.ru_utime) - ms(childrenBefore.ru_stime)) /
                        20.0;
    std::printf("  paplay: %.2f ms processor time a second\n", peer);
    // The ratio is printed only when paplay's figure is above zero, so there is no division by
    // zero.
    if (peer > 0) std::printf("  ratio: %.1f times paplay's\n", ours / peer);

    std::printf("\nMemory over 500 plays of a 50 ms file, the dialog opened anew every 25:\n");
    long after100 = 0;
    for (int play = 1; play <= 500; ++play) {
        // The condition is true on plays 1, 26, 51 … 476, so the dialog is made anew 20 times and
        // given the 50 ms file. On play 1 this also unloads the dialog that held the 20 s file.
        if (play % 25 == 1) {
            f->Unload();
            QApplication::processEvents();
            f = &ShowPlayer();
            f->Frame1()->LoadWaveIntoPlayer(brief);
        }
        if (!PlayToTheEnd(*f)) {
            std::printf("  play %d did not end\n", play);
            return 1;
        }
        // The resident size after play 100 is the baseline. The growth over the last 400 plays is
        // divided by 400, so 800 KB of growth prints as 2.00 KB a play.
        if (play == 100) after100 = RssKb();
    }
    const long after500 = RssKb();
    std::printf("  resident after 100 plays: %ld KB, after 500: %ld KB (%.2f KB a play)\n",
                after100, after500, double(after500 - after100) / 400);
    f->Unload();
    return 0;
}
