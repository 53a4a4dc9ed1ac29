// The run-and-wait loop of the compile windows: start a program, show the progress text while
// it runs, let the window stop it, and the run summary inserted in front of the log.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/processes/Shell.h"

namespace zs {

class RichTextBox;

// How a run ended: the program's exit code, or the signal that ended it.
struct RunEnd {
    int exitCode = 0;
    int signal = 0;  // 0 when the program exited by itself
};

// Run state of one compile window. The window holds it through a shared pointer so that a
// window closed during a run leaves the loop something valid to read.
class RunState {
  public:
    bool StopRequested = false;
    uint32_t RunStartTick = 0;
    // How the last run that ended by itself ended.
    RunEnd LastEnd;

    // Sets StopRequested and kills the running program's process group at once.
    void RequestStop();
    // True from the start of a run until the loop returns.
    bool Running() const { return running_; }

  private:
    friend class RunScope;
    bool running_ = false;
    Shell::Run* active_ = nullptr;
};

enum class RunOutcome { FailedToStart, Stopped, Ended };

// Progress texts: "Compiling" -> "Compiling ." -> "Compiling .." -> "Compiling ..." ->
// "Compiling"; any other text stays as it is.
QString NextProgressText(const QString& text);

// "mm:ss" of a run: the elapsed milliseconds taken to the nearest second (a half to the even
// neighbour), at least two digits each ("125:07" after 125 minutes).
QString ElapsedTimeText(uint32_t elapsedMs);

// Starts the job and waits for it. A failed start shows its message, which names the program
// (style 0). With a progress box the box shows "Compiling" and steps once a second; a stop
// shows "Stopped by user!!!". A run that ends by itself leaves how it ended in LastEnd. Each turn
// sleeps on the program and the event loop for at most 100 ms, so the window's handlers run in
// between. Nothing is written to a box that has been destroyed meanwhile.
RunOutcome RunAndWait(const std::shared_ptr<RunState>& state, const ShellJob& job,
                      RichTextBox* progressBox);

// What became of a run's log file.
enum class LogState { Shown, NoLogFile, Missing, Empty, Unreadable };

// The red lines that follow a run's summary: for a run that did not end with exit code 0,
// "CSound ended with exit code N" or "CSound was ended by signal NAME"; then, whatever the
// exit code, a line when its log is missing, empty or cannot be read. None for a run that
// ended with 0 and left a log.
QStringList RunEndLines(const RunEnd& end, LogState log);

// Inserts the run summary at the box's insertion point: four green centred lines (rule,
// "Finished!!!", the elapsed time since runStartTick, rule), the endLines in red, two empty
// lines, the red line "CSound Compiler Details:", then black again for what follows.
void ShowRunSummary(RichTextBox& box, uint32_t runStartTick, const QStringList& endLines = {});

// The first end actions of the runs that log: the beep, the log file loaded into the box (a
// missing log leaves the last progress text), then the run summary in front of it with the
// lines of how the run ended; the insertion point ends between the summary and the log.
void ShowRunLog(RichTextBox& box, const QString& logPath, uint32_t runStartTick,
                const RunEnd& end = RunEnd());

// What the log box shows of a log file, read in bounded time whatever its size: the whole log
// up to kLogShownBytes; of a longer one its beginning and its end, cut at line ends, with a
// line between them that gives the log's size and where the whole log is. A line longer than
// kLogLineChars is shown in pieces of that length (one very long line would take the text box
// minutes to lay out). Each part is read as UTF-8 when valid, otherwise as Windows-1252.
// nullopt when the log is missing or not a regular file.
constexpr qint64 kLogShownBytes = 512 * 1024;
constexpr int kLogLineChars = 1000;
std::optional<QString> RunLogText(const QString& logPath);
// The same for another kind of text file, named by `kind` in the line between ("listing").
std::optional<QString> BoundedFileText(const QString& path, const QString& kind);

}  // namespace zs
