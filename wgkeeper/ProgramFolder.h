#pragma once

#include <string>

// The folder of the running program (its links resolved): where the tunnel and
// driver libraries lie.
std::string programFolder();
// The running program's own full path.
std::string programPath();
