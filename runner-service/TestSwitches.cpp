/*
 * Reads the test build's switches from the environment on every call, treating an unset variable
 * as empty so that the shipped value or no match applies.
 */
#include "TestSwitches.h"

#include <cstdlib>
#include <sstream>

// The test build's switches, read from the service's environment.
namespace VpnService {
namespace TestSwitches {
namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string clientExecutable(const std::string& shipped)
{
    const std::string named = environmentValue("ORVANE_RUNNER_TEST_CLIENT");
    return named.empty() ? shipped : named;
}

bool startsWithAnyArguments(const std::string& fileName)
{
    std::istringstream names(environmentValue("ORVANE_RUNNER_TEST_PROGRAMS"));
    std::string name;
    // Example: "a.sh:b.sh" matches "b.sh"; the empty names from "::" or a leading colon are
    // skipped, so an empty file name never matches.
    while (std::getline(names, name, ':')) {
        if (!name.empty() && name == fileName)
            return true;
    }
    return false;
}

} // namespace TestSwitches
} // namespace VpnService
