#include "WindowsCommandLine.h"

#include <algorithm>

namespace VpnService {
namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v';
}

} // namespace

std::string WindowsCommandLine::programPath(const std::string& word)
{
    std::string path = word;
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    return path;
}

std::string WindowsCommandLine::argument(const std::string& word)
{
    return isPassedVerbatim(word) ? word : unquote(word);
}

// A word with whitespace outside double quotes or with an unbalanced double quote
// is wrapped and escaped when the command line is built, so the program receives
// it exactly as it was written.
bool WindowsCommandLine::isPassedVerbatim(const std::string& word)
{
    bool inQuotes = false;
    for (char c : word) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && isWhitespace(c))
            return true;
    }
    return inQuotes;
}

// Double quotes group and disappear; backslashes are literal unless they precede a
// double quote, where each pair gives one backslash and an odd one keeps the quote.
std::string WindowsCommandLine::unquote(const std::string& word)
{
    std::string result;
    std::size_t i = 0;
    while (i < word.size()) {
        std::size_t backslashes = 0;
        while (i < word.size() && word[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < word.size() && word[i] == '"') {
            result.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1)
                result += '"';
            ++i;
        } else {
            result.append(backslashes, '\\');
            if (i < word.size())
                result += word[i++];
        }
    }
    return result;
}

} // namespace VpnService
