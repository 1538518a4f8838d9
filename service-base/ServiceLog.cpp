/*
 * Keeps one process-wide POCO logger behind a mutex, built on the path given to setPath. Each
 * write takes the mutex, builds the logger if no earlier attempt succeeded, escapes control
 * characters and logs at its priority. A failure to build the logger or to log returns false
 * instead of throwing. The formatted message is split to the log file and to the console.
 */
#include "ServiceLog.h"

#include <Poco/AutoPtr.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/Exception.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Path.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SplitterChannel.h>

#include <mutex>

namespace ServiceLog {
namespace {

// Guards logPath and logger; setPath and every write hold it.
std::mutex logMutex;
std::string logPath;
// Null until createLogger succeeds; it stays null after a failure, so the next write tries again.
Poco::Logger* logger = nullptr;

// Called with logMutex held.
bool createLogger()
{
    if (logger)
        return true;
    try {
        Poco::AutoPtr<Poco::PatternFormatter> formatter(
            new Poco::PatternFormatter("%Y-%m-%d %H:%M:%S.%c\t%q\t%t"));
        formatter->setProperty("times", "local");

        Poco::AutoPtr<Poco::FileChannel> file(new Poco::FileChannel(logPath));
        // Opening the file here makes an unwritable path fail inside the try, so the logger is not
        // kept.
        file->open();
        Poco::AutoPtr<Poco::SplitterChannel> splitter(new Poco::SplitterChannel);
        splitter->addChannel(file);
        splitter->addChannel(new Poco::ConsoleChannel);

        Poco::AutoPtr<Poco::FormattingChannel> channel(new Poco::FormattingChannel(formatter, splitter));
        channel->open();

        Poco::Logger& created = Poco::Logger::get(Poco::Path(logPath).getBaseName() + " log");
        created.setChannel(channel);
        created.setLevel(Poco::Message::PRIO_DEBUG);
        logger = &created;
        return true;
    } catch (const Poco::Exception&) {
        return false;
    }
}

bool write(Poco::Message::Priority priority, const std::string& text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (!createLogger())
        return false;
    try {
        logger->log(Poco::Message(logger->name(), escapeControlCharacters(text), priority));
        return true;
    } catch (const Poco::Exception&) {
        return false;
    }
}

} // namespace

std::string escapeControlCharacters(const std::string& text)
{
    static const char* const digits = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        const unsigned char code = static_cast<unsigned char>(character);
        // Bytes below 0x20 and DEL become "\x" with two hex digits, so a line feed (10) gives
        // "\x0a"; bytes from 0x80 up pass unchanged.
        if (code < 0x20 || code == 0x7f) {
            escaped += "\\x";
            escaped += digits[code >> 4];
            escaped += digits[code & 0xf];
        } else {
            escaped += character;
        }
    }
    return escaped;
}

void setPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(logMutex);
    logPath = path;
    createLogger();
}

bool information(const std::string& text)
{
    return write(Poco::Message::PRIO_INFORMATION, text);
}

bool warning(const std::string& text)
{
    return write(Poco::Message::PRIO_WARNING, text);
}

bool error(const std::string& text)
{
    return write(Poco::Message::PRIO_ERROR, text);
}

bool debug(const std::string& text)
{
    return write(Poco::Message::PRIO_DEBUG, text);
}

} // namespace ServiceLog
