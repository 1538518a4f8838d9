#pragma once

#include "LaunchSpec.h"

#include <string>

namespace VpnService {

// Splits one request line of the command channel into its command and operands.
// Words are separated by single blanks; double or single quotes group blanks into
// a word and stay in it. The first word that names a command loses its last
// character (the colon of "start:").
class CommandParser
{
public:
    enum class Command { None, Start, Init, AtExit, Stop };

    struct Request
    {
        Command command = Command::None;
        LaunchSpec spec;
        unsigned long processId = 0;
    };

    // Returns false for a line without a usable command; the reason is logged.
    static bool parse(const std::string& text, Request& request);

private:
    static bool handleWord(const std::string& word, Request& request);
    static bool handleOperand(const std::string& word, Request& request);
    static bool isComplete(const Request& request);
};

} // namespace VpnService
