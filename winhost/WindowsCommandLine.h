#pragma once

#include <QString>
#include <QStringList>

// How Windows programs read their command line, for the stand-ins that take
// one as text (cmd).
namespace WindowsCommandLine {

// Splits a command line into arguments by the rules of the C runtime:
// blanks separate arguments outside double quotes; 2n backslashes before a
// quote give n backslashes and the quote toggles quoting; 2n+1 give n backslashes
// and a literal quote; other backslashes are literal; "" inside quotes is a quote.
QStringList split(const QString& commandLine);

// Splits at "&&" outside double quotes, as cmd does; parts are trimmed.
QStringList splitAtAnd(const QString& commandLine);

// Joins arguments into one command line, quoting those with blanks.
QString join(const QStringList& arguments);

} // namespace WindowsCommandLine
