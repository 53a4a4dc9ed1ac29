// The private PulseAudio server of a test program and the recorder of its null sink.
#include "SoundServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "UnprivilegedChild.h"

namespace zs::test {
namespace {
const QString kPackages = QStringLiteral("pulseaudio pulseaudio-utils");
const QString kSink = QStringLiteral("zs_null");

// A helper process ends with the test program, however that ends, so no server or recorder is
// ever left behind.
void EndWithTheTestProgram(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// True when a server listens on the unix socket at path.
bool Listening(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

SoundServer& SoundServer::Get() {
    static SoundServer* server = new SoundServer();
    return *server;
}

SoundServer::SoundServer() {
    // A test program started again to play a part of a test as another user gives up root's
    // rights while it runs. Killed then, its parent's death signal would not reach a server it
    // started as root (the signal is checked against the rights of the process that dies), and
    // the server would run on for ever. Such a part plays no sound.
    if (qEnvironmentVariableIsSet(unprivileged_detail::kFolderVariable)) {
        why_ = QStringLiteral("no sound server in a part of a test run as another user");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
        why_ = QStringLiteral("no sound server here: install the packages ") + kPackages;
        return;
    }
    dir_ = std::make_unique<TempDir>();
    // The socket's address goes into the server's module arguments and into PULSE_SERVER, a
    // list that blanks separate, and a socket's path is short: it lies in a folder of its own
    // in /tmp, whatever the temporary folder's path holds and however deep it lies.
    QByteArray socketFolder =
        TestProgramFolderPattern(QStringLiteral("/tmp"), QStringLiteral("sound"));
    if (!::mkdtemp(socketFolder.data())) {
        why_ = QStringLiteral("no sound server: no folder for its socket in /tmp, ") +
               QString::fromLocal8Bit(std::strerror(errno));
        dir_.reset();
        return;
    }
    socketFolder_ = QFile::decodeName(socketFolder);
    socket_ = socketFolder_ + QStringLiteral("/native");
    for (const char* folder : {"home", "run", "state"}) QDir().mkpath(dir_->file(folder));
    QFile::setPermissions(dir_->file(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No default script: one null sink, made the default, and one socket of our own that takes
    // any client of this machine.
    WriteFile(dir_->file(QStringLiteral("server.pa")),
              QStringLiteral("load-module module-null-sink sink_name=%1\n"
                             "set-default-sink %1\n"
                             "load-module module-native-protocol-unix auth-anonymous=1 "
                             "socket=%2\n")
                  .arg(kSink, socket_)
                  .toUtf8());
    if (Start()) qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
}

bool SoundServer::Start() {
    QFile::remove(socket_);
    daemon_ = std::make_unique<QProcess>();
    EndWithTheTestProgram(*daemon_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert(QStringLiteral("HOME"), dir_->file(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->file(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->file(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_->file(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_->file(QStringLiteral("state")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    daemon_->setProcessEnvironment(env);
    daemon_->setStandardInputFile(QProcess::nullDevice());
    daemon_->setProcessChannelMode(QProcess::MergedChannels);
    daemon_->setStandardOutputFile(dir_->file(QStringLiteral("server.log")));
    // In the foreground (so it is our child and ends with us), as any user, root included.
    daemon_->start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--system=no"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--realtime=no"),
                    QStringLiteral("--high-priority=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                    QStringLiteral("-F"), dir_->file(QStringLiteral("server.pa"))});
    if (!daemon_->waitForStarted(10000)) {
        why_ = QStringLiteral("pulseaudio did not start: ") + daemon_->errorString();
        daemon_.reset();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    bool up = false;
    while (!up && waited.elapsed() < 20000 && daemon_->state() == QProcess::Running) {
        up = QFileInfo::exists(socket_) && Listening(socket_);
        if (!up) QThread::msleep(10);
    }
    if (up) return StartRecorder();
    daemon_->waitForFinished(100);
    why_ = QStringLiteral("pulseaudio did not come up: ") +
           QString::fromLocal8Bit(ReadFile(dir_->file(QStringLiteral("server.log")))).trimmed();
    Stop();
    return false;
}

bool SoundServer::StartRecorder() {
    recorder_ = std::make_unique<QProcess>();
    EndWithTheTestProgram(*recorder_);
    QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
    client.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
    recorder_->setProcessEnvironment(client);
    recorder_->setStandardInputFile(QProcess::nullDevice());
    recorder_->setStandardOutputFile(RecordPath(), QIODevice::Append);
    recorder_->setStandardErrorFile(QProcess::nullDevice());
    recorder_->start(QStringLiteral("parec"),
                     {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--channels=1"),
                      QStringLiteral("--latency-msec=%1").arg(sinkLatencyMs_),
                      QStringLiteral("--device=") + kSink + QStringLiteral(".monitor")});
    if (recorder_->waitForStarted(10000)) return true;
    why_ = QStringLiteral("parec did not start: ") + recorder_->errorString();
    Stop();
    return false;
}

bool SoundServer::SetSinkLatency(int ms) {
    if (!Running()) return false;
    if (ms == sinkLatencyMs_ && recorder_) return true;
    EndProcess(recorder_);
    sinkLatencyMs_ = ms;
    // Without a recorder the sink mixes seconds ahead; once the new one delivers, the sink runs
    // at its latency again.
    return StartRecorder() && SinkRecording().Started();
}

bool SoundServer::Running() const {
    return daemon_ && daemon_->state() == QProcess::Running;
}

QString SoundServer::RecordPath() const {
    return dir_ ? dir_->file(QStringLiteral("sink.raw")) : QString();
}

void SoundServer::Kill() {
    if (!daemon_) return;
    daemon_->kill();
    daemon_->waitForFinished(10000);
    EndProcess(recorder_);
}

bool SoundServer::Restart() {
    if (!dir_) return false;
    Kill();
    return Start();
}

void SoundServer::EndProcess(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

void SoundServer::Stop() {
    EndProcess(recorder_);
    EndProcess(daemon_);
    dir_.reset();
    if (!socketFolder_.isEmpty()) RemoveTree(socketFolder_);
    socketFolder_.clear();
}

SinkRecording::SinkRecording() {
    const SoundServer& server = SoundServer::Get();
    if (!server.Running()) return;
    // The recorder delivers in blocks of a few milliseconds: once the file grows, what reaches
    // the sink from then on is in it.
    const QString path = server.RecordPath();
    const qint64 before = QFileInfo(path).size();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const qint64 now = QFileInfo(path).size();
        if (now > before) {
            from_ = now & ~qint64(1);
            started_ = true;
            return;
        }
        QThread::msleep(5);
    }
}

std::vector<int16_t> SinkRecording::Samples() const {
    // The monitor passes on what the sink played a little after it played it, and the recorder
    // delivers in blocks of its latency: once the recording has grown by more than both since
    // the call, all that reached the sink before the call is in it, however busy the machine.
    constexpr qint64 kTailBytes = SoundServer::kRecordRate / 2 * 2;  // half a second
    const QString path = SoundServer::Get().RecordPath();
    const qint64 end = QFileInfo(path).size() + kTailBytes;
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(path).size() < end && waited.elapsed() < 20000) QThread::msleep(10);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from_)) return {};
    const QByteArray bytes = file.read(std::max<qint64>(end - from_, 0));
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<int16_t>(bytes.constData() + 2 * i);
    return samples;
}

double SinkRecording::SoundMs() const {
    qint64 sound = 0;
    for (int16_t s : Samples())
        if (std::abs(s) > kSilence) ++sound;
    return sound * 1000.0 / SoundServer::kRecordRate;
}

}  // namespace zs::test
