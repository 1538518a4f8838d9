#include "CmdTool.h"

#include "Console.h"
#include "host/CommandLine.h"

#include <QProcess>

namespace CmdTool {
namespace {

// cmd answers 9009 for a program it cannot find; exit codes here have 8 bits,
// so it becomes the POSIX shells' "command not found".
const int notRecognizedExitCode = 127;

int changeCodePage(const QStringList& words)
{
    const QString codePage = words.size() > 1 ? words.at(1) : QStringLiteral("437");
    Console::writeLines({QStringLiteral("Active code page: %1").arg(codePage)});
    return 0;
}

int runProgram(QStringList words)
{
    const QString program = words.takeFirst();
    const int exitCode = QProcess::execute(program, words);
    if (exitCode == -2) {
        Console::writeErrorLines(
            {QStringLiteral("'%1' is not recognized as an internal or external command,").arg(program),
             QStringLiteral("operable program or batch file.")});
        return notRecognizedExitCode;
    }
    return exitCode == -1 ? 1 : exitCode;
}

QStringList split(const QString& commandLine)
{
    QStringList words;
    for (const std::string& word : host::CommandLine::split(commandLine.toStdString()))
        words.append(QString::fromStdString(word));
    return words;
}

// Splits at "&&" outside double quotes, as cmd does; parts are trimmed.
QStringList splitAtAnd(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    for (int i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (!inQuotes && c == QLatin1Char('&') && i + 1 < commandLine.size() &&
            commandLine.at(i + 1) == QLatin1Char('&')) {
            parts.append(current.trimmed());
            current.clear();
            ++i;
            continue;
        }
        current.append(c);
    }
    parts.append(current.trimmed());
    return parts;
}

int runPart(const QString& part)
{
    const QStringList words = split(part);
    if (words.isEmpty())
        return 0;
    if (words.first().compare(QLatin1String("chcp"), Qt::CaseInsensitive) == 0)
        return changeCodePage(words);
    return runProgram(words);
}

// The text after /C. A caller that passed it as one argument gets it unchanged;
// several arguments are joined the way Windows builds a command line.
QString commandLineAfterSwitch(const QStringList& arguments, int switchIndex)
{
    const QStringList rest = arguments.mid(switchIndex + 1);
    if (rest.size() == 1)
        return rest.first();
    std::vector<std::string> words;
    for (const QString& word : rest)
        words.push_back(word.toStdString());
    return QString::fromStdString(host::CommandLine::join(words));
}

} // namespace

int run(const QStringList& arguments)
{
    int switchIndex = -1;
    for (int i = 0; i < arguments.size() && switchIndex < 0; ++i) {
        const QString word = arguments.at(i).toUpper();
        if (word == QLatin1String("/C") || word == QLatin1String("/K"))
            switchIndex = i;
    }
    if (switchIndex < 0) {
        Console::writeErrorLines({QStringLiteral("This host's cmd runs commands only: cmd /C command")});
        return 1;
    }

    int exitCode = 0;
    const QStringList parts = splitAtAnd(commandLineAfterSwitch(arguments, switchIndex));
    for (const QString& part : parts) {
        exitCode = runPart(part);
        if (exitCode != 0)
            break;
    }
    return exitCode;
}

} // namespace CmdTool
