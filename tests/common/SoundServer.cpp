// The private PulseAudio server of a test program and the recording of its sink.
#include "SoundServer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
const QString kPackages = QStringLiteral("pulseaudio");
const QString kSink = QStringLiteral("zs_sink");
// What the sink's pipe is asked to hold: about twelve seconds of the recording, however long
// the reader is kept waiting; as much of it as the system lets this user give a pipe.
constexpr int kPipeBytes = 1 << 22;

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

// A value of a module argument, quoted so that blanks in a path do not end it.
QString Quoted(const QString& value) {
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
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
    if (qEnvironmentVariableIsSet(kParentsServer)) {
        why_ = QStringLiteral("this part of a test plays on its parent's sound server");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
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
    const QString pipe = dir_->file(QStringLiteral("sink.pipe"));
    if (!StartRecording()) {
        Stop();
        return;
    }
    // No default script: one pipe sink, made the default, and one socket of our own that takes
    // any client of this machine. Timed by the system clock, the sink plays in real time, not as
    // fast as its pipe is read. It mixes ahead of its clock at most a pipe's atomic write
    // (PIPE_BUF, 4 KiB), which it cannot take back when a stream goes: in wide frames that is
    // 11.6 ms, within which the recording tells what was heard.
    WriteFile(dir_->file(QStringLiteral("server.pa")),
              QStringLiteral("load-module module-pipe-sink sink_name=%1 file=%2 format=s32le "
                             "rate=%3 channels=%5 use_system_clock_for_timing=yes\n"
                             "set-default-sink %1\n"
                             "load-module module-native-protocol-unix auth-anonymous=1 "
                             "socket=%4\n")
                  .arg(kSink, Quoted(pipe), QString::number(kRecordRate), Quoted(socket_),
                       QString::number(kSinkChannels))
                  .toUtf8());
    if (Start()) qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
}

// Makes the sink's pipe, holding both of its ends so that it stays while servers come and go,
// and starts the thread that copies it into the recording.
bool SoundServer::StartRecording() {
    const QByteArray pipe = QFile::encodeName(dir_->file(QStringLiteral("sink.pipe")));
    if (::mkfifo(pipe.constData(), 0600) != 0 ||
        (pipe_ = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0 ||
        (stopReading_ = ::eventfd(0, EFD_CLOEXEC)) < 0) {
        why_ = QStringLiteral("no pipe for the sound server's sink: ") + qt_error_string(errno);
        return false;
    }
    // As much as the system lets this user give a pipe, at least the usual 64 KiB.
    for (int bytes = kPipeBytes; bytes > (1 << 16); bytes /= 2)
        if (::fcntl(pipe_, F_SETPIPE_SZ, bytes) >= 0) break;
    reader_ = std::thread([this] { CopyPipe(); });
    return true;
}

// Copies what comes out of the pipe into the recording, in memory, where no disk that the
// machine keeps busy can hold it up, until stopReading_ is signalled.
void SoundServer::CopyPipe() {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        pollfd ready[2] = {{pipe_, POLLIN, 0}, {stopReading_, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ready[1].revents) return;
        const std::lock_guard<std::mutex> lock(recording_);
        const ssize_t got = ::read(pipe_, buffer.data(), buffer.size());
        if (got > 0) recorded_.append(buffer.data(), got);
    }
}

void SoundServer::StopRecording() {
    if (reader_.joinable()) {
        const uint64_t one = 1;
        (void)!::write(stopReading_, &one, sizeof one);
        reader_.join();
    }
    for (int* fd : {&pipe_, &stopReading_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool SoundServer::Start() {
    QFile::remove(socket_);
    // Ends with the test program, however that ends, so no server is ever left behind.
    daemon_ = std::make_unique<ChildProcess>();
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
    // In the foreground (so it is our child and ends with us), as any user, root included. At a
    // higher priority where the system allows it, as a desktop's sound server runs: a busy
    // machine then keeps the sink from playing on time as seldom as it would a sound card.
    daemon_->start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--system=no"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--realtime=yes"),
                    QStringLiteral("--high-priority=yes"), QStringLiteral("--disable-shm=yes"),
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
    if (up) return true;
    daemon_->waitForFinished(100);
    why_ = QStringLiteral("pulseaudio did not come up: ") +
           QString::fromLocal8Bit(ReadFile(dir_->file(QStringLiteral("server.log")))).trimmed();
    Stop();
    return false;
}

bool SoundServer::Running() const {
    return daemon_ && daemon_->state() == QProcess::Running;
}

qint64 SoundServer::WrittenBytes() const {
    // Between two reads of the copy, so that no byte is counted twice or missed.
    const std::lock_guard<std::mutex> lock(recording_);
    int queued = 0;
    if (pipe_ < 0 || ::ioctl(pipe_, FIONREAD, &queued) != 0) queued = 0;
    return recorded_.size() + queued;
}

QByteArray SoundServer::Recorded(qint64 from, qint64 to) const {
    const std::lock_guard<std::mutex> lock(recording_);
    if (from >= recorded_.size()) return {};
    return recorded_.mid(from, std::min<qint64>(to, recorded_.size()) - from);
}

void SoundServer::Kill() {
    if (!daemon_) return;
    daemon_->kill();
    daemon_->waitForFinished(10000);
}

void SoundServer::Pause() {
    if (Running()) ::kill(static_cast<pid_t>(daemon_->processId()), SIGSTOP);
}

void SoundServer::Resume() {
    if (Running()) ::kill(static_cast<pid_t>(daemon_->processId()), SIGCONT);
}

bool SoundServer::Restart() {
    if (!dir_) return false;
    Kill();
    return Start();
}

void SoundServer::EndDaemon() {
    if (!daemon_) return;
    if (daemon_->state() != QProcess::NotRunning) {
        Resume();
        daemon_->terminate();
        if (!daemon_->waitForFinished(5000)) {
            daemon_->kill();
            daemon_->waitForFinished(5000);
        }
    }
    daemon_.reset();
}

void SoundServer::Stop() {
    EndDaemon();
    StopRecording();
    dir_.reset();
    if (!socketFolder_.isEmpty()) RemoveTree(socketFolder_);
    socketFolder_.clear();
}

SinkRecording::SinkRecording() {
    const SoundServer& server = SoundServer::Get();
    if (!server.Running()) return;
    // The sink writes in blocks of a few milliseconds: once it has written more, what reaches
    // it from then on is in the recording.
    const qint64 before = server.WrittenBytes();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const qint64 now = server.WrittenBytes();
        if (now > before) {
            from_ = now - now % SoundServer::kFrameBytes;
            started_ = true;
            return;
        }
        QThread::msleep(5);
    }
}

int64_t SinkRecording::SamplesSoFar() const {
    return started_ ? (SoundServer::Get().WrittenBytes() - from_) / SoundServer::kFrameBytes : 0;
}

std::vector<int16_t> SinkRecording::Samples() const {
    // The sink mixes a stream a little after it was given, and plays it a little ahead of its
    // clock: once it has written half a second more than it had at the call, all that it was
    // given before the call is in the recording, however long the copy of the pipe waited.
    constexpr qint64 kTailBytes = SoundServer::kRecordRate / 2 * SoundServer::kFrameBytes;
    const SoundServer& server = SoundServer::Get();
    const qint64 end = server.WrittenBytes() + kTailBytes;
    QElapsedTimer waited;
    waited.start();
    QByteArray bytes;
    while ((bytes = server.Recorded(from_, end)).size() < end - from_ && waited.elapsed() < 20000)
        QThread::msleep(10);
    if (bytes.size() < end - from_) {
        ADD_FAILURE() << "the sink's recording stopped growing: its pipe is not copied";
    }
    // The first channel's 16 high bits.
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size() / SoundServer::kFrameBytes));
    for (size_t i = 0; i < samples.size(); ++i) {
        const int32_t wide =
            qFromLittleEndian<int32_t>(bytes.constData() + SoundServer::kFrameBytes * i);
        samples[i] = static_cast<int16_t>(wide >> 16);
    }
    return samples;
}

double SinkRecording::SoundMs() const {
    qint64 sound = 0;
    for (int16_t s : Samples())
        if (std::abs(s) > kSilence) ++sound;
    return sound * 1000.0 / SoundServer::kRecordRate;
}

}  // namespace zs::test
