/*
 * Reads the proxy's TOML file through TomlReader into a flat map of dotted keys, then copies the
 * needed values into the ProxySettings fields. Address lists go through Endpoint::parse, which
 * splits host and port at the last colon so bracketed IPv6 works. File settings go through
 * filePath, which resolves a bare file name in the configuration's folder. m_folder must be set
 * before filePath runs, which load does right after the read.
 */
#include "ProxySettings.h"

#include "TomlReader.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace {

const QString defaultUpstream = QStringLiteral("172.16.0.1:53");

bool parseEndpoints(const QVariant& value, QVector<Endpoint>* endpoints, QString* error)
{
    // Stops at the first bad item; endpoints appended before it stay in the list.
    for (const QVariant& item : value.toList()) {
        Endpoint endpoint;
        if (!Endpoint::parse(item.toString(), &endpoint)) {
            *error = QStringLiteral("Invalid address [%1]").arg(item.toString());
            return false;
        }
        endpoints->append(endpoint);
    }
    return true;
}

} // namespace

bool Endpoint::parse(const QString& text, Endpoint* endpoint)
{
    // The last colon separates the port, so "[::1]:53" gives host "[::1]" and port "53"; no colon,
    // or a colon at the start, fails.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    // Brackets are optional: "::1:53" also splits at its last colon into host "::1" and port 53.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const uint port = text.mid(colon + 1).toUInt(&isNumber);
    // The port must be 1 to 65535, and the host must be a literal address, since setAddress does
    // not resolve names.
    if (!isNumber || port == 0 || port > 65535 || !endpoint->address.setAddress(host))
        return false;
    endpoint->port = static_cast<quint16>(port);
    return true;
}

QString Endpoint::text() const
{
    // IPv6 addresses get brackets, so the text parses back with parse.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return host + QLatin1Char(':') + QString::number(port);
}

bool ProxySettings::load(const QString& configFile, QString* error)
{
    QVariantMap values;
    if (!TomlReader().read(configFile, &values, error))
        return false;
    // Set before the filePath calls below, which resolve names against it.
    m_folder = QFileInfo(configFile).absolutePath();

    if (!parseEndpoints(values.value(QStringLiteral("listen_addresses")), &listenAddresses, error))
        return false;
    if (listenAddresses.isEmpty()) {
        *error = QStringLiteral("No listen_addresses");
        return false;
    }
    // Only an absent key falls back to the one-item default list; an explicitly empty list leaves
    // upstreams empty without an error.
    const QVariant upstreamValue =
        values.value(QStringLiteral("winhost_upstreams"), QVariantList{defaultUpstream});
    if (!parseEndpoints(upstreamValue, &upstreams, error))
        return false;

    // Dotted keys are table-qualified, matching TomlReader's naming, e.g. blocked_names_file under
    // [blocked_names].
    if (!filePath(values, QStringLiteral("log_file"), &logFile, error) ||
        !filePath(values, QStringLiteral("blocked_names.blocked_names_file"), &blockedNamesFile, error) ||
        !filePath(values, QStringLiteral("blocked_names.log_file"), &blockedLogFile, error) ||
        !filePath(values, QStringLiteral("allowed_names.allowed_names_file"), &allowedNamesFile, error) ||
        !filePath(values, QStringLiteral("query_log.file"), &queryLogFile, error))
        return false;
    // Missing keys keep the defaults; a value that is not a number gives 0 through toInt.
    timeoutMs = values.value(QStringLiteral("timeout"), timeoutMs).toInt();
    maxClients = values.value(QStringLiteral("max_clients"), maxClients).toInt();
    return true;
}

// The proxy runs with the rights of whoever starts it: its files stay in the
// configuration's folder, named by plain file names.
bool ProxySettings::filePath(const QVariantMap& values, const QString& key, QString* path,
                             QString* error) const
{
    const QString name = values.value(key).toString();
    path->clear();
    if (name.isEmpty())
        return true;
    // Any slash or backslash, or "." or "..", is rejected, so "logs/q.log" fails while "q.log"
    // becomes <folder>/q.log.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        *error = QStringLiteral("%1 names a file outside the configuration's folder").arg(key);
        return false;
    }
    *path = QDir(m_folder).absoluteFilePath(name);
    return true;
}
