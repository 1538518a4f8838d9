#pragma once

#include <optional>
#include <string>

// What the system tells about one process by its id. Plain C++, for the POCO
// programs as well as the Qt ones.
namespace host {

struct ProcessStatus
{
    // The executable's name as the kernel keeps it (at most 15 characters).
    std::string command;
    // Ended but not yet collected by its parent (a zombie): no longer running.
    bool ended = false;
};

// Empty when no process has this id.
std::optional<ProcessStatus> processStatus(long long processId);

// Whether a live (not ended) process with this id exists.
bool isProcessRunning(long long processId);

// GetExitCodeProcess for a child of this process, collecting it once it has
// ended: empty while it runs. A child ended by a signal has no exit code here;
// it reads as a shell reports it, 128 + the signal, or as 0 when the caller
// ended it itself (endedByCaller), as ending a process by its id does on
// Windows. -1 when the id is no child of this process.
std::optional<int> finishedChildExitCode(long long processId, bool endedByCaller);
// WaitForSingleObject and GetExitCodeProcess for a child of this process: waits
// for it to end, collects it and gives its exit code, read as above (never
// ended by the caller). -1 when the id is no child of this process.
int waitForChild(long long processId);

// Whether a child of this process has ended, without collecting it: its id
// stays its own until finishedChildExitCode collects it. True, too, when the id
// is no child of this process (finishedChildExitCode then gives -1).
bool hasChildEnded(long long processId);

// The running program's own full path, links resolved (GetModuleFileName);
// empty when it cannot be found.
std::string currentProgramPath();
// The folder of currentProgramPath().
std::string currentProgramFolder();

} // namespace host
