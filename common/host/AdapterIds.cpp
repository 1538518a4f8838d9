#include "host/AdapterIds.h"

#include "host/HostEnvironment.h"

#include <cctype>
#include <fstream>
#include <functional>

namespace host {
namespace {

std::string upper(std::string text)
{
    for (char& character : text)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return text;
}

bool fileHasLine(const std::string& path, const std::function<bool(const std::string&)>& matches)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (matches(upper(line)))
            return true;
    }
    return false;
}

} // namespace

bool isAdapterIdForm(const std::string& text)
{
    static const std::string form = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool matches =
            form[i] == 'X' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == form[i];
        if (!matches)
            return false;
    }
    return true;
}

// The emulated host lists its adapters in adapters.ini, one group per adapter
// named after its GUID, and keeps the TCP/IP interface keys in the registry's
// machine hive; Qt writes braces percent-encoded and key separators as "\".
bool hasAdapter(const std::string& adapterId)
{
    if (!isAdapterIdForm(adapterId))
        return false;
    const std::string encoded = "%7B" + upper(adapterId.substr(1, adapterId.size() - 2)) + "%7D";
    const std::string group = "[" + encoded + "]";
    const std::string interfaceKey = "TCPIP\\PARAMETERS\\INTERFACES\\" + encoded + "\\";
    return fileHasLine(hostRoot() + "/adapters.ini",
                       [&group](const std::string& line) { return line == group; }) ||
           fileHasLine(hostRoot() + "/registry/HKEY_LOCAL_MACHINE.ini",
                       [&interfaceKey](const std::string& line) {
                           return line.find(interfaceKey) != std::string::npos;
                       });
}

} // namespace host
