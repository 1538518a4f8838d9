#pragma once

#include <string>

// The one log of a service process, shared by all threads. Lines go to the
// log file and to the console as "date time.tenths<TAB>priority letter<TAB>text".
namespace ServiceLog {

// Remembers the log file and sets the logger up on it, named after the file
// ("runner-service.log" gives the logger "runner-service log"). When that fails,
// the next line written tries again with the same path.
void setPath(const std::string& path);

// Each writes one finished text and returns false when it could not be written.
bool information(const std::string& text);
bool warning(const std::string& text);
bool error(const std::string& text);
bool debug(const std::string& text);

// The text with each control character written as "\xNN". Every line above
// goes through it: requests, paths and program names come from outside, and a
// line feed in one must not start a line of its own.
std::string escapeControlCharacters(const std::string& text);

} // namespace ServiceLog
