#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Programs the tunnel runs, started directly with an argument vector (no shell).
namespace Command {

// Runs the program to its end; its output (both streams) goes to *output when
// given. Returns the exit code, or -1 when it could not run.
int run(const std::vector<std::string>& arguments, std::string* output = nullptr);
// Starts the program with both output streams on a pipe; *outputFd gets the
// pipe's reading end. Returns the process id, or -1.
pid_t start(const std::vector<std::string>& arguments, int* outputFd);
// As start(), with the program in a mount namespace of its own where folder is
// seen at mountPoint (created when missing); the caller's view stays as it is.
// A failure to arrange that ends the program with a line on its output.
pid_t startWithFolderAt(const std::vector<std::string>& arguments, const std::string& folder,
                        const std::string& mountPoint, int* outputFd);

} // namespace Command
