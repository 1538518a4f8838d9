/*
 * Parses one line in a single pass. parse cuts the text at blanks outside quotes. handleWord takes
 * the first word as the command and passes later words to handleOperand. isComplete then decides
 * whether enough operands arrived. Start and AtExit collect a path and arguments, Stop a process
 * id, and Init nothing.
 */
#include "CommandParser.h"

#include "ServiceLog.h"

#include <stdexcept>

namespace VpnService {
namespace {

CommandParser::Command commandNamed(const std::string& name)
{
    using Command = CommandParser::Command;
    if (name == "start")
        return Command::Start;
    if (name == "init")
        return Command::Init;
    if (name == "atexit")
        return Command::AtExit;
    if (name == "stop")
        return Command::Stop;
    return Command::None;
}

// The text after the last word counts only where a further operand is expected.
bool takesRest(const CommandParser::Request& request)
{
    using Command = CommandParser::Command;
    switch (request.command) {
    case Command::Start:
    case Command::AtExit:
        return true;
    case Command::Stop:
        // Stop takes the rest only while no id has been read, so for "stop: 12" the rest "12"
        // becomes the id.
        return request.processId == 0;
    default:
        return false;
    }
}

} // namespace

bool CommandParser::parse(const std::string& text, Request& request)
{
    request = Request();
    std::size_t wordStart = 0;
    // Holds the quote character that opened the current group; a quote of the other kind inside
    // the group is plain text.
    char openQuote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (openQuote != 0) {
            if (c == openQuote)
                openQuote = 0;
        } else if (c == '"' || c == '\'') {
            openQuote = c;
        } else if (c == ' ') {
            const std::string word = text.substr(wordStart, i - wordStart);
            wordStart = i + 1;
            // Consecutive blanks produce empty words, and these are skipped.
            if (!word.empty() && !handleWord(word, request))
                return false;
        }
    }

    // The last word has no blank after it, so it is handled here. An unclosed quote puts
    // everything after it into this rest.
    const std::string rest = text.substr(wordStart);
    if (!rest.empty() && takesRest(request) && !handleOperand(rest, request))
        return false;
    return isComplete(request);
}

bool CommandParser::handleWord(const std::string& word, Request& request)
{
    if (request.command != Command::None)
        return handleOperand(word, request);

    // For "start:" the name is "start". A first word that names no command leaves the command as
    // None, so the next word is tried as the command instead.
    const std::string name = word.substr(0, word.size() - 1);
    request.command = commandNamed(name);
    if (request.command == Command::None)
        ServiceLog::warning("First arg is not a command, arg=" + name);
    return true;
}

bool CommandParser::handleOperand(const std::string& word, Request& request)
{
    switch (request.command) {
    case Command::Stop:
        try {
            // std::stoul throws invalid_argument or out_of_range, and both derive from
            // logic_error. A later number overwrites an earlier one.
            request.processId = std::stoul(word);
        } catch (const std::logic_error&) {
            ServiceLog::error("std::stoul error; s=" + word);
            return false;
        }
        break;
    case Command::Start:
    case Command::AtExit:
        // The first operand is the program path and each later one an argument, with any quotes
        // kept.
        if (request.spec.path.empty())
            request.spec.path = word;
        else
            request.spec.arguments.push_back(word);
        break;
    default:
        break;
    }
    return true;
}

bool CommandParser::isComplete(const Request& request)
{
    switch (request.command) {
    case Command::Start:
    case Command::AtExit:
        return !request.spec.path.empty();
    case Command::Stop:
        // A Stop whose id is 0 counts as incomplete.
        return request.processId != 0;
    case Command::Init:
        return true;
    default:
        return false;
    }
}

} // namespace VpnService
