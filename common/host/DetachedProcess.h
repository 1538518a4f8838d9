#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// Starts a program that lives on by itself, as the service control manager
// starts a service: in a session of its own, adopted by the system rather than
// the caller, without the caller's console (its standard streams on the null
// device) and with the caller's environment plus the given variables. A program
// name without a slash is looked up on PATH. Returns the process id, or 0 when
// the program could not be started.
long long startDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& extraEnvironment);

} // namespace host
