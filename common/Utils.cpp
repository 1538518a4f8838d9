/*
 * Blocking helpers that run commands through cmd, judge whether a program is present, and handle
 * small text, JSON and temporary-file jobs. executeCommandLines builds on executeCommand.
 * isProgramPresent chains three private checks (the process list, the service list, the
 * application folder) and stops at the first that holds. No helper keeps state between calls.
 */
#include "Utils.h"

#include "WindowsSystemUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace Utils {
namespace {

// Used once for the start wait and again for the finish wait. After a timeout the process is
// killed and waited for once more.
const int commandTimeoutMs = 30000;
// Only services whose key name begins with this text count as ours in isOurServiceProgram, and the
// comparison is case-sensitive.
const QString ourServicePrefix = QStringLiteral("Orvane VPN");

void logCritical(const QString& text)
{
    qCritical().noquote() << QStringLiteral("Utils: ") + text;
}

// The exact native path is looked up in the full-path process list, so it must use backslashes and
// the letter case the snapshot reports.
bool isRunningProcess(const QString& nativePath)
{
    return WindowsSystemUtils::runningProcesses(true).contains(nativePath);
}

// Only the file name is compared, so any of our services hosted by an executable with that name
// counts.
bool isOurServiceProgram(const QString& fileName)
{
    const QVector<WindowsSystemUtils::Service> services = WindowsSystemUtils::services();
    return std::any_of(services.cbegin(), services.cend(), [&](const WindowsSystemUtils::Service& service) {
        return service.executableName == fileName && service.keyName.startsWith(ourServicePrefix);
    });
}

// Canonical paths resolve links and relative parts and are empty for paths that do not exist. An
// empty folder path is treated as no match.
bool isFileInFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.exists() || file.isDir())
        return false;
    const QString filePath = file.canonicalFilePath();
    const QString folderPath = QFileInfo(folder).canonicalFilePath();
    if (folderPath.isEmpty() || !filePath.startsWith(folderPath, Qt::CaseInsensitive))
        return false;
    // The remainder must start at a separator, so C:/App does not match C:/AppData/x.exe. An empty
    // remainder means folder names the file itself.
    const QString rest = filePath.mid(folderPath.size());
    return rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\'));
}

} // namespace

QString executeCommand(const QString& commandLine, bool simplify)
{
    QProcess process;
    process.start(QStringLiteral("cmd"), {QStringLiteral("/C"), commandLine});
    // When the start fails there is no wait or kill, and the output read below is empty. A command
    // that outlasts the limit is killed, and whatever it wrote so far is returned.
    if (process.waitForStarted(commandTimeoutMs) && !process.waitForFinished(commandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    // Only the current read channel, standard output by default, is read. It is decoded with the
    // local 8-bit codec.
    const QString output = QString::fromLocal8Bit(process.readAll());
    return simplify ? output.simplified() : output;
}

QStringList executeCommandLines(const QString& commandLine, bool simplify)
{
    // chcp runs first in the same cmd, so its own message line is among the returned lines. The
    // inner call is not simplified, for the reason given below.
    const QString output = executeCommand(QStringLiteral("chcp 437 && %1").arg(commandLine), false);
    // Splitting on CR or LF with empty parts skipped handles CRLF endings: "a\r\nb" gives "a" and
    // "b".
    QStringList lines = output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    if (simplify) {
        // Simplifying the whole output first would join every line into one.
        for (QString& line : lines)
            line = line.simplified();
        // Lines made only of blanks are empty after simplifying and are dropped here.
        lines.removeAll(QString());
    }
    return lines;
}

QString executableName(const QString& name, bool inApplicationFolder)
{
    const QString fileName = name + QStringLiteral(".exe");
    if (!inApplicationFolder)
        return fileName;
    // Example: name "helper" with the application in C:/App gives C:\App\helper.exe.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName);
}

bool isProgramPresent(const QString& path)
{
    return isProgramPresent(path, QCoreApplication::applicationDirPath());
}

bool isProgramPresent(const QString& path, const QString& applicationFolder)
{
    return isRunningProcess(QDir::toNativeSeparators(path)) ||
           isOurServiceProgram(QFileInfo(path).fileName()) || isFileInFolder(path, applicationFolder);
}

bool ensureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

// Whitespace-only items are skipped, but kept items are joined unchanged: {"a", " ", "b "} with
// "," gives "a,b ".
QString joinNonEmpty(const QStringList& list, const QString& separator)
{
    QStringList nonEmpty;
    for (const QString& item : list) {
        if (!item.simplified().isEmpty())
            nonEmpty.append(item);
    }
    return nonEmpty.join(separator);
}

QString quoted(const QString& text)
{
    // No escaping is done, so quotes inside text stay as they are.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString boolText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QJsonDocument parseJson(const QByteArray& data, const QString& caller)
{
    // Both failure paths return a null document, which callers can test with isNull().
    if (data.isEmpty()) {
        qCritical().noquote() << caller + QStringLiteral(": Data is empty");
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote()
            << caller + QStringLiteral(": ") +
                   QStringLiteral("Cannot parse JSON document. Error: '%1'").arg(error.errorString());
        // The raw data is logged as UTF-8 so the failing input can be seen.
        qCritical().noquote() << caller + QStringLiteral(": ") + QString::fromUtf8(data);
        return {};
    }
    return document;
}

QByteArray toJson(const QVector<QPair<QString, QString>>& pairs)
{
    QJsonObject object;
    for (const auto& pair : pairs)
        object.insert(pair.first, pair.second);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::unique_ptr<QTemporaryFile> localCopy(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        logCritical(QStringLiteral("Cannot read local temporary file for path '%1'").arg(path));
        return nullptr;
    }
    // QTemporaryFile removes its file by default when the returned pointer is destroyed.
    auto copy = std::make_unique<QTemporaryFile>();
    const QByteArray content = source.readAll();
    // The whole source is read into memory first. A short write or a failed flush counts as
    // failure and drops the copy.
    if (!copy->open() || copy->write(content) != content.size() || !copy->flush()) {
        logCritical(QStringLiteral("Cannot create local temporary file for path '%1'").arg(path));
        return nullptr;
    }
    // Rewinds so the caller reads the copy from its start, or can hand its fileName() to code that
    // needs a file on disk.
    copy->seek(0);
    return copy;
}

} // namespace Utils
