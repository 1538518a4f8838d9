#pragma once

#include <string>

namespace VpnService {

// Switches that only the test build of the service honours. The tests run
// "runner-service-test", the service's sources linked with TestSwitches.cpp; the
// shipped runner-service.exe of the application folder is linked with
// TestSwitchesIgnored.cpp instead and knows none of them.
namespace TestSwitches {

// The client executable the service serves: the test build takes the path in
// ORVANE_RUNNER_TEST_CLIENT, so a test program can be the client.
std::string clientExecutable(const std::string& shipped);

// Whether a program of the application folder with this file name starts with
// any arguments: the test build takes the names listed, separated by ':', in
// ORVANE_RUNNER_TEST_PROGRAMS, so channel tests can run small scripts.
bool startsWithAnyArguments(const std::string& fileName);

} // namespace TestSwitches
} // namespace VpnService
