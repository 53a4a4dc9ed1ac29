// A sound server of the test program's own: PulseAudio with a null sink that takes all the
// program plays, and a recorder of what reaches that sink.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>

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
    QString why_;
    QString socket_;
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
    // After a short tail, the milliseconds of sound that reached the sink since construction:
    // the frames whose level is above silence.
    double SoundMs() const;

  private:
    qint64 from_ = 0;
    bool started_ = false;
};

}  // namespace zs::test
