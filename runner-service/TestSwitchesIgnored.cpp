#include "TestSwitches.h"

// The shipped program: no switch of the tests changes what it serves or starts.
namespace VpnService {
namespace TestSwitches {

std::string clientExecutable(const std::string& shipped)
{
    return shipped;
}

bool startsWithAnyArguments(const std::string&)
{
    return false;
}

} // namespace TestSwitches
} // namespace VpnService
