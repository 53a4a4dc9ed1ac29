// Termination signals: the handler only writes the signal's number into a pipe; a thread
// waiting on the pipe does the cleaning up and ends the program by the same signal.
#include "platform/processes/TerminationSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/files/Paths.h"
#include "platform/processes/Shell.h"

namespace zs {
namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int signo) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signo);
    (void)!::write(g_pipe[1], &number, 1);
    errno = saved;
}

void EndOnSignals() {
    for (;;) {
        unsigned char number = 0;
        const ssize_t n = ::read(g_pipe[0], &number, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return;
        Shell::EndAllRuns();
        paths::RemoveRootFolder();
        // The program ends as the signal means it to, so whoever sent it sees that.
        ::signal(number, SIG_DFL);
        ::kill(::getpid(), number);
        return;
    }
}

}  // namespace

void EndCleanlyOnTerminationSignals() {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
    std::thread(EndOnSignals).detach();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        struct sigaction old {};
        if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signo, &action, nullptr);
    }
}

}  // namespace zs
