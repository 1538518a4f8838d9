/*
 * Copies how Windows programs and cmd break up command-line text. split tokenizes by the C
 * runtime's quoting rules. splitAtAnd cuts a cmd line at "&&" outside quotes. join goes the other
 * way, quoting arguments that are empty or contain blanks. The three functions keep no state and
 * do not call one another.
 */
#include "WindowsCommandLine.h"

namespace WindowsCommandLine {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList split(const QString& commandLine)
{
    QStringList arguments;
    QString current;
    // inArgument records that a token has started. This is why a quoted empty argument ("") is
    // still emitted although current stays empty.
    bool inArgument = false;
    bool inQuotes = false;
    const int length = commandLine.size();
    int i = 0;
    while (i < length) {
        const QChar c = commandLine.at(i);
        if (isBlank(c) && !inQuotes) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            int backslashes = 0;
            // The whole run of backslashes is counted, because its meaning depends on whether a
            // quote follows it.
            while (i + backslashes < length && commandLine.at(i + backslashes) == QLatin1Char('\\'))
                ++backslashes;
            const bool beforeQuote = i + backslashes < length && commandLine.at(i + backslashes) == QLatin1Char('"');
            if (!beforeQuote) {
                current.append(QString(backslashes, QLatin1Char('\\')));
                i += backslashes;
                continue;
            }
            // Three backslashes before a quote give one backslash and a literal quote. Four give
            // two backslashes, and the quote is left for the next pass, where it toggles quoting.
            current.append(QString(backslashes / 2, QLatin1Char('\\')));
            i += backslashes;
            if (backslashes % 2 == 1) {
                current.append(QLatin1Char('"'));
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Inside quotes, "" yields one literal quote and quoting stays on. Any other quote
            // only toggles quoting.
            if (inQuotes && i + 1 < length && commandLine.at(i + 1) == QLatin1Char('"')) {
                current.append(QLatin1Char('"'));
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
            continue;
        }
        current.append(c);
        ++i;
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList splitAtAnd(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    for (int i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        // Every quote toggles, with no backslash escapes, so "&&" between quotes stays inside the
        // part; a lone "&" is kept as text.
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (!inQuotes && c == QLatin1Char('&') && i + 1 < commandLine.size()
            && commandLine.at(i + 1) == QLatin1Char('&')) {
            parts.append(current.trimmed());
            current.clear();
            ++i;
            continue;
        }
        current.append(c);
    }
    // The last part is always appended. A line without "&&" therefore gives one part, and a
    // trailing "&&" gives an empty last part.
    parts.append(current.trimmed());
    return parts;
}

QString join(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        // Empty arguments are quoted so they survive as "". Quotes and backslashes inside an
        // argument are left as they are.
        const bool needsQuotes = argument.isEmpty() || argument.contains(QLatin1Char(' '))
                                 || argument.contains(QLatin1Char('\t'));
        quoted.append(needsQuotes ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    }
    return quoted.join(QLatin1Char(' '));
}

} // namespace WindowsCommandLine
