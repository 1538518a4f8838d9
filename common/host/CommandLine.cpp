/*
 * Implements the C runtime's splitting of a command line and its inverse. splitLine is a single
 * pass over the characters that tracks whether an argument has started and whether quoting is
 * open. split and receivedArgument share it. quote and join produce text that it reads back as the
 * same arguments.
 */
#include "host/CommandLine.h"

#include <algorithm>

namespace host {
namespace CommandLine {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct SplitResult
{
    std::vector<std::string> arguments;
    // The line ended inside double quotes.
    bool quoteLeftOpen = false;
};

SplitResult splitLine(const std::string& line)
{
    SplitResult result;
    std::string current;
    // Set by any non-blank character, including a quote, so a bare "" still yields an empty
    // argument.
    bool inArgument = false;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c) && !inQuotes) {
            if (inArgument)
                result.arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            // Example: three backslashes and a quote give one backslash and a literal quote. Four
            // give two backslashes, and the quote is left for the next pass, which treats it as a
            // delimiter.
            if (i < line.size() && line[i] == '"') {
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(backslashes, '\\');
            }
        } else if (c == '"') {
            // Inside quotes, a doubled quote is one literal quote and quoting stays open.
            if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument)
        result.arguments.push_back(current);
    result.quoteLeftOpen = inQuotes;
    return result;
}

} // namespace

std::vector<std::string> split(const std::string& commandLine)
{
    return splitLine(commandLine).arguments;
}

std::string quote(const std::string& argument)
{
    // An empty argument is quoted and becomes "". Other text without a blank or quote is returned
    // as it is, backslashes included.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote is escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // Before the closing quote, too, each backslash needs its pair.
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

std::string join(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += quote(argument);
    }
    return line;
}

std::string programPath(const std::string& word)
{
    std::string path = word;
    // Every quote is dropped wherever it appears, and backslashes stay literal.
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    return path;
}

std::string receivedArgument(const std::string& word)
{
    const SplitResult result = splitLine(word);
    // A word that splits into anything but exactly one argument, or leaves a quote open, is
    // returned unchanged.
    if (result.arguments.size() == 1 && !result.quoteLeftOpen)
        return result.arguments.front();
    return word;
}

} // namespace CommandLine
} // namespace host
