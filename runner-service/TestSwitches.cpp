#include "TestSwitches.h"

#include <cstdlib>
#include <sstream>

namespace VpnService {
namespace TestSwitches {
namespace {

std::string testValue(const char* name)
{
#ifdef ORVANE_RUNNER_TEST_BUILD
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
#else
    (void)name;
    return std::string();
#endif
}

} // namespace

std::string clientExecutable(const std::string& shipped)
{
    const std::string named = testValue("ORVANE_RUNNER_TEST_CLIENT");
    return named.empty() ? shipped : named;
}

bool startsWithAnyArguments(const std::string& fileName)
{
    std::istringstream names(testValue("ORVANE_RUNNER_TEST_PROGRAMS"));
    std::string name;
    while (std::getline(names, name, ':')) {
        if (!name.empty() && name == fileName)
            return true;
    }
    return false;
}

} // namespace TestSwitches
} // namespace VpnService
