// A sound server of the test program's own: PulseAudio with a null sink that takes all the
// program plays, and a recorder of what reaches that sink.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QProcess;

namespace zs::test {

class TempDir;

// The server runs from the start of the test program to its end (register
// SoundServerEnvironment in the test file), so the program's sound output connects to it
// whenever it first looks for one. Where pulseaudio or its tools are missing, Running() is
// false and Why() names the packages to install.
class SoundServer {
  public:
    static SoundServer& Get();

    bool Running() const;
    QString Why() const { return why_; }

    // Ends the server as a crash would, without a word to its clients.
    void Kill();
    // Starts the server again on the same socket; false when it does not come up.
    bool Restart();
    // Ends the server for good and removes its folder (at the end of the program).
    void Stop();

    // The file into which the recorder writes, from the server's start on, what reaches the
    // sink: 16-bit mono at RecordRate.
    QString RecordPath() const;
    static constexpr int kRecordRate = 44100;

    // The null sink runs at the shortest latency its clients ask for, the recorder's unless a
    // player asks for less: kSinkLatencyMs, or longer for a while (see LongerSinkLatency), and
    // then holds that much mixed and not yet played, as a sound card does. Restarts the
    // recorder; false when it does not record again.
    bool SetSinkLatency(int ms);
    static constexpr int kSinkLatencyMs = 10;

  private:
    SoundServer();
    bool Start();
    bool StartRecorder();
    void EndProcess(std::unique_ptr<QProcess>& process);

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<QProcess> daemon_;
    // Always recording: the sink then runs at the recorder's short latency, so a play starts
    // at once and a recording needs no time to start.
    std::unique_ptr<QProcess> recorder_;
    int sinkLatencyMs_ = kSinkLatencyMs;
    QString why_;
    QString socketFolder_;
    QString socket_;
};

// The sink at a longer latency for the life of the object, the usual one again afterwards.
class LongerSinkLatency {
  public:
    explicit LongerSinkLatency(int ms) : set_(SoundServer::Get().SetSinkLatency(ms)) {}
    ~LongerSinkLatency() { SoundServer::Get().SetSinkLatency(SoundServer::kSinkLatencyMs); }
    LongerSinkLatency(const LongerSinkLatency&) = delete;
    LongerSinkLatency& operator=(const LongerSinkLatency&) = delete;
    bool Set() const { return set_; }

  private:
    bool set_;
};

class SoundServerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { SoundServer::Get(); }
    void TearDown() override { SoundServer::Get().Stop(); }
};

// What reaches the null sink from construction until SoundMs.
class SinkRecording {
  public:
    SinkRecording();

    // True once the recorder delivers what reaches the sink (it is then safe to play).
    bool Started() const { return started_; }
    // What reached the sink since construction, once the recorder has delivered all that
    // reached it before the call: its samples, 16-bit mono at RecordRate.
    std::vector<int16_t> Samples() const;
    // The milliseconds of sound in Samples(): the frames whose level is above kSilence.
    double SoundMs() const;
    static constexpr int kSilence = 1000;

  private:
    qint64 from_ = 0;
    bool started_ = false;
};

}  // namespace zs::test
