#pragma once

#include <string>

namespace VpnService {

// The words of the command channel are Windows command-line words. A Windows
// program sees them after the system split its command line; these functions give
// the same result, so that no shell and no second split is ever involved.
class WindowsCommandLine
{
public:
    // The program path of the first word: double quotes only delimit it.
    static std::string programPath(const std::string& word);

    // One later word as the started program receives it.
    static std::string argument(const std::string& word);

private:
    static bool isPassedVerbatim(const std::string& word);
    static std::string unquote(const std::string& word);
};

} // namespace VpnService
