// Helpers shared by every test program: temporary folders, the isolated environment, files.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTemporaryDir;

namespace zs::test {

// A fresh temporary folder for one test; removed when it goes out of scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    QString path() const;
    // Absolute path of a name inside the folder.
    QString file(const QString& name) const;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Removes a folder and all it holds, whatever the modes of what is inside, without following a
// link or going into a file system mounted inside: those, as the system lists them, are
// unmounted first from outside where this process may, and left, unentered, where it may not.
// False when anything is left.
bool RemoveTree(const QString& path);

// The temporary folder the tests work in. The test program stops, saying so, where it is gone:
// nothing a test makes may go elsewhere in its place.
QString WorkingTemporaryFolder();

// The test program's own temporary folder, "zs-test-<pid>-XXXXXX" in the temporary folder the
// program was started with, private to its owner. While it lives TMPDIR points into it, so all
// that the tests, the code under test and the programs they start put in the temporary folder
// goes with it. A lock on a file in it, taken before the folder gets that name, says that its
// program still runs: making one first removes the folders of this kind whose program is gone
// (killed before it could remove its own), in that temporary folder, in the system's and in
// /dev/shm. A test program started by another one inside that one's folder (to play a part in
// one of its tests) ends when that one ends. The program stops, saying why, where its folder
// cannot be made.
class TestProgramFolder {
  public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;
    QString path() const { return path_; }

  private:
    QString path_;
    QByteArray oldTemporary_;
    int lock_ = -1;
};

// Removes the folders test programs made in base (theirs and the ones named after them) whose
// programs are gone: real folders of this user, with such a name, whose process is no more and
// whose lock no one holds; never the one this program works in, nor one that holds it.
void RemoveLeftoverProgramFolders(const QString& base);

// In a test program started by another inside its folder: ends this one when that one ends,
// and stops it at once when that one is gone already. A change of user undoes it: call it again
// after one. Elsewhere it does nothing.
void EndWithStartingProgram();

// The name a folder of the test program gets in a temporary folder others share:
// "zs-test-<pid>-<what>-XXXXXX", to be filled in by mkdtemp.
QByteArray TestProgramFolderPattern(const QString& base, const QString& what);

// Writes bytes to a file (creating folders), returns false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// A file of size bytes that takes no room on disk (its bytes read as zeros), as
// `truncate -s` makes it.
bool WriteSparseFile(const QString& path, qint64 size);

// A program a test starts itself. It starts as the program's own runs do: in a process group of
// its own that a guard ends when the test program ends, however that ends (killed by a time-out,
// say), so that nothing a test started is left running. Every program a test starts, it starts
// through one of these (or RunProgram).
class ChildProcess : public QProcess {
  public:
    explicit ChildProcess(QObject* parent = nullptr);
};

// Runs a program in a ChildProcess, its output going to the test program's, and waits for its
// end (kWaitMs at most): its exit code; -1 when it did not start or end by itself.
int RunProgram(const QString& program, const QStringList& arguments);

// Starts this test program again in child, to run the running test alone, with this program's
// environment and the variables given, its output and errors merged: for a part of a test that
// needs a process of its own.
void StartThisTestAgain(ChildProcess& child, const std::map<QString, QString>& variables = {});

// A live process of this machine (zombies left out): its id, its process group and its command
// line, the arguments joined by blanks.
struct LiveProcess {
    qint64 pid = 0;
    qint64 group = 0;
    QString commandLine;
};
std::vector<LiveProcess> LiveProcesses();

// Makes the process start its program with every signal handled the default way and none
// blocked. A test program started as a background job has SIGINT ignored, under nohup SIGHUP,
// and a child inherits that: a test that sends its child a signal must not depend on it.
void DefaultSignalsInChild(ChildProcess& process);

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at the folders
// config, data, cache and runtime under base, made where missing and private to their owner.
void UseXdgFoldersUnder(const QString& base);
// UseXdgFoldersUnder fresh empty folders in the temporary folder, and removes the ones it gave
// before (called before each test).
void ResetEnvironment();

// Runs the event loop for the given milliseconds.
void Pump(int ms = 0);

// The names in a folder, hidden ones and FIFOs included, sorted, as "a,b,c".
std::string FolderEntries(const QString& folder);

// A FIFO made at path for one test. Its feeder keeps looking for a reader; once a loader opens
// the FIFO (and would wait there for a writer) the feeder writes bytes and closes it, so a
// loader that blocks on a FIFO shows up as one that read those bytes, not as a hung test.
class FifoFeeder {
  public:
    FifoFeeder(const QString& path, const QByteArray& bytes);
    ~FifoFeeder();
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;
    bool Made() const { return made_; }

  private:
    QString path_;
    bool made_ = false;
    std::shared_ptr<struct FifoFeederState> state_;
    std::thread feeder_;
};

// A file at path holding bytes that takes more once a reader has read its first piece of it
// and before it reads on (through BoundedFileReader's piece hook), so the size the reader took
// at its open no longer holds, however fast or slow the reader is. One at a time.
class GrowingFile {
  public:
    GrowingFile(const QString& path, const QByteArray& bytes, const QByteArray& more);
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;
    bool Made() const { return made_; }
    // True once the bytes were appended.
    bool Grew() const { return grew_; }

  private:
    bool made_ = false;
    bool grew_ = false;
};

// A small tmpfs of its own, mounted for one test in a fresh temporary folder and unmounted at
// the end. Mounting needs the right to mount: where it is refused, Mounted() is false and
// Why() says why, for the test's skip message.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    QString Why() const { return why_; }
    QString path() const;
    QString file(const QString& name) const;
    // Fills the free room with a filler file, then gives back leaveBytes of it (rounded up to
    // whole pages by the file system). False when the file system could not be filled.
    bool Fill(qint64 leaveBytes = 0);
    // Free bytes as the file system reports them.
    qint64 FreeBytes() const;

  private:
    TempDir dir_;
    bool mounted_ = false;
    QString why_;
};

// A PATH of one folder, for the desktop programs the system looks up by name (a terminal, a
// calculator), with TERMINAL unset; both come back when it goes out of scope.
class ProgramsOnPath {
  public:
    explicit ProgramsOnPath(const QString& folder);
    ~ProgramsOnPath();
    ProgramsOnPath(const ProgramsOnPath&) = delete;
    ProgramsOnPath& operator=(const ProgramsOnPath&) = delete;
    // An executable stand-in of that name in the folder; its path.
    QString Install(const QString& name) const;

  private:
    QString folder_;
    QByteArray oldPath_;
    QByteArray oldTerminal_;
};

}  // namespace zs::test

#include "Waits.h"
