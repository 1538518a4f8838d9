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

} // namespace Command
