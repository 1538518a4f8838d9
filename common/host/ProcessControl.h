#pragma once

#include <string>
#include <vector>

// Ending one process by its id (OpenProcess and TerminateProcess on Windows),
// how started processes begin, and files opened without following links
// (CreateFile on the file itself, not on what a reparse point names). Plain C++,
// for the POCO programs too.
namespace host {

// Ends the process with this id at once, when it still runs the executable
// given (full path): an id that was recorded earlier may have passed on to
// another program since. True when the process was ended.
bool terminateProcess(long long processId, const std::string& executable);

// Starts the program (a path) with the arguments as its argument vector, never
// through a shell, as the system starts a process (CreateProcess without
// inherited handles on Windows): default signals, and none of this process's
// descriptors but the standard three. Returns its id; 0, with errno set, when it
// could not start.
long long startProcess(const std::string& program, const std::vector<std::string>& arguments);

// Empties the file, creating it when missing; false when the path is a link
// or cannot be opened.
bool emptyFileWithoutFollowingLinks(const std::string& path);

} // namespace host
