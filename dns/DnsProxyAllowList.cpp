/*
 * Keeps the DNS proxy's allowed-names file. names() reads the "=name" lines. add() normalizes the
 * name, returns early when it is already listed, and otherwise rewrites the whole file with the
 * new line appended.
 */
#include "DnsProxyAllowList.h"

#include "DnsProxyConfiguration.h"
#include "DomainName.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace DnsProxyAllowList {
namespace {

const QString category = QStringLiteral("DnsProxyAllowList: ");

QStringList readLines()
{
    // A missing or unreadable file counts as empty, so add starts a new file.
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

} // namespace

QString filePath()
{
    return DnsProxyConfiguration::folderPath() + QStringLiteral("/allowed-names.txt");
}

QStringList names()
{
    QStringList result;
    for (const QString& line : readLines()) {
        const QString entry = line.trimmed();
        // Lines not starting with '=' are not reported, though add keeps them in the file.
        if (entry.startsWith(QLatin1Char('=')))
            result << entry.mid(1);
    }
    return result;
}

bool add(const QString& name)
{
    const QString normalized = DomainName::normalized(name);
    if (normalized.isEmpty()) {
        // At most 260 characters of the rejected text are logged.
        qWarning().noquote() << category +
                                    QStringLiteral("Not a host name, not allowed: '%1'").arg(name.left(260));
        return false;
    }
    // Compared on the normalized text, exactly.
    if (names().contains(normalized)) {
        qInfo().noquote() << category + QStringLiteral("Already allowed: '%1'").arg(normalized);
        return true;
    }
    QStringList lines = readLines();
    // Trailing blank lines are dropped so the entry follows the last line; the final empty string
    // ends the file with a newline, e.g. "=a.com\n=b.com\n".
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines << QLatin1Char('=') + normalized << QString();

    // The folder may not exist yet on the first add.
    QDir().mkpath(DnsProxyConfiguration::folderPath());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0 || !file.commit()) {
        qCritical().noquote()
            << category + QStringLiteral("Can't write '%1': %2").arg(filePath(), file.errorString());
        return false;
    }
    qInfo().noquote() << category + QStringLiteral("Allowed '%1'").arg(normalized);
    return true;
}

} // namespace DnsProxyAllowList
