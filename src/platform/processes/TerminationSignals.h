// The program's end on SIGTERM, SIGINT and SIGHUP (logout, a closed terminal, Ctrl+C): runs in
// their own process groups would outlive it, and its private folder would stay behind.
#pragma once

namespace zs {

// From the first call on, each of those signals ends every run still going (as Stop does),
// removes the private folders the program made, and then ends the program by the same signal.
// The work is done on a thread of its own, so a busy window does not delay it.
void EndCleanlyOnTerminationSignals();

}  // namespace zs
