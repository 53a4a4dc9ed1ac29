// A sound server of the test program's own: PulseAudio whose one sink hands all the program
// plays, in real time, to a pipe that the test program reads into a recording.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zs::test {

class ChildProcess;
class TempDir;

// The server runs from the start of the test program to its end (register
// SoundServerEnvironment in the test file), so the program's sound output connects to it
// whenever it first looks for one. Where pulseaudio is missing, Running() is false and Why()
// names the packages to install. A test program that a test started again
// (StartThisTestAgain) with kParentsServer set starts none: it plays on its parent's.
//
// The sink is a pipe sink timed by the system clock: it takes the sound of its clients as a
// sound card does, in real time and a few milliseconds ahead, and writes every frame it mixes
// into the pipe, however late its reader. A thread of the test program copies the pipe into the
// recording, in memory; the pipe holds seconds of sound, so a busy machine that keeps that thread
// waiting loses nothing either. What is missing from the recording was never given to the server.
class SoundServer {
  public:
    static SoundServer& Get();

    bool Running() const;
    QString Why() const { return why_; }

    static constexpr char kParentsServer[] = "ZS_TEST_PARENTS_SOUND_SERVER";

    // Ends the server as a crash would, without a word to its clients.
    void Kill();
    // Stops the server where it stands, as a hung one stops answering, and lets it go on.
    void Pause();
    void Resume();
    // Starts the server again on the same socket and pipe; false when it does not come up.
    bool Restart();
    // Ends the server for good and removes its folder (at the end of the program).
    void Stop();

    // The recording of all the sink plays from the server's start on, kSinkChannels of 32-bit
    // samples at RecordRate: its bytes from from up to to, as far as the recording has come.
    QByteArray Recorded(qint64 from, qint64 to) const;
    static constexpr int kRecordRate = 44100;
    static constexpr int kSinkChannels = 2;
    static constexpr int kFrameBytes = 4 * kSinkChannels;
    // The bytes the sink has written so far: the recording and what the pipe still holds.
    qint64 WrittenBytes() const;

  private:
    SoundServer();
    bool Start();
    bool StartRecording();
    void CopyPipe();
    void StopRecording();
    void EndDaemon();

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ChildProcess> daemon_;
    int pipe_ = -1;         // the sink's pipe, both ends, so that it outlives a server
    int stopReading_ = -1;  // an event that ends the reader
    std::thread reader_;
    mutable std::mutex recording_;  // held while the reader takes from the pipe
    QByteArray recorded_;
    QString why_;
    QString socketFolder_;
    QString socket_;
};

class SoundServerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { SoundServer::Get(); }
    void TearDown() override { SoundServer::Get().Stop(); }
};

// What reaches the sink from construction until SoundMs.
class SinkRecording {
  public:
    SinkRecording();

    // True once the recording grows with what the sink plays (it is then safe to play).
    bool Started() const { return started_; }
    // The samples the sink has played since construction, up to now.
    int64_t SamplesSoFar() const;
    // What the sink played since construction, once the recording holds all that the sink was
    // given before the call: its first channel, 16-bit at RecordRate.
    std::vector<int16_t> Samples() const;
    // The milliseconds of sound in Samples(): the frames whose level is above kSilence.
    double SoundMs() const;
    static constexpr int kSilence = 1000;

  private:
    qint64 from_ = 0;
    bool started_ = false;
};

}  // namespace zs::test
