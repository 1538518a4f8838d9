#pragma once

#include <string>
#include <vector>

// How a Windows program reads the command line it was started with: the rules of
// the C runtime, which CommandLineToArgvW shares. Plain C++, so that the POCO
// programs use it as well as the Qt ones.
namespace host {
namespace CommandLine {

// Splits a command line into arguments. Blanks (space and tab) separate
// arguments outside double quotes; a line feed is an ordinary character.
// 2n backslashes before a double quote give n backslashes and the quote opens or
// closes quoting; 2n+1 give n backslashes and a literal quote; other backslashes
// are literal. Inside quotes, "" is a literal quote. A quoted empty text ("") is
// an empty argument.
std::vector<std::string> split(const std::string& commandLine);

// The argument written so that split() gives it back unchanged: as it is when it
// has no blank and no double quote, otherwise quoted and escaped.
std::string quote(const std::string& argument);
// The arguments quoted as above, separated by one blank.
std::string join(const std::vector<std::string>& arguments);

// The program of a command line's first word: there double quotes only delimit
// the path, they are never escaped.
std::string programPath(const std::string& word);

// The argument a program receives for one word that a launcher put into its
// command line. A word that split() would not give back as one argument (a blank
// outside quotes, a quote left open) is quoted by the launcher and arrives as it
// was written; any other word arrives as split() reads it.
std::string receivedArgument(const std::string& word);

} // namespace CommandLine
} // namespace host
