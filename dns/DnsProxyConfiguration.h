#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The local DNS proxy's working folder below the shared data folder: the
// configuration and list files (copied from the program's resources when
// missing, never overwritten) and the proxy's log files.
class DnsProxyConfiguration : public QObject
{
    Q_OBJECT

public:
    explicit DnsProxyConfiguration(QObject* parent = nullptr);

    // Creates the folder, copies missing files from the resources and empties
    // the proxy's log files. False (with a critical line) when that fails.
    bool prepare();

    static QString folderPath();
    static QString configFilePath();

private:
    bool copyMissingFiles() const;
    void emptyLogFiles() const;
    void logCritical(const QString& text) const;

    // The allow list is copied only when missing: the names the user allowed stay.
    const QStringList m_fileNames{
        QStringLiteral("allowed-names.txt"),   QStringLiteral("blocked-names.txt"),
        QStringLiteral("dnscrypt-proxy.toml"), QStringLiteral("forwarding-rules.txt"),
        QStringLiteral("public-resolvers.md"), QStringLiteral("public-resolvers.md.minisig"),
        QStringLiteral("relays.md"),           QStringLiteral("relays.md.minisig")};
    const QStringList m_logFileNames{QStringLiteral("blocked-names.log"),
                                     QStringLiteral("dnscrypt-proxy.log"), QStringLiteral("query.log")};
};
