#pragma once

// The service's stop control reaches the process as SIGTERM (SIGINT from a
// console). Whichever thread it lands on, it becomes a byte on a pipe that the
// tunnel waits on.
namespace StopSignal {

// Installs the handlers; false when the pipe cannot be made.
bool install();
// Waits up to timeoutMs; true once a stop has arrived.
bool wait(int timeoutMs);

} // namespace StopSignal
