/*
 * Implements the two maintenance-tool commands against files in the tool's folder. checkUpdates
 * reads deployment.ini for the list address, parses components.xml into one PackageVersions and
 * the downloaded list into another, then prints an <updates> XML element with each repository
 * package whose version is higher than the installed one of the same name. fetchUpdateList
 * downloads the list synchronously in a nested event loop, and uses caFile to limit the trusted
 * roots when the deployment names a CA file. startUpdater only appends a timestamped line to
 * maintenancetool.log under the emulated host root.
 */
#include "MaintenanceTool.h"

#include "PackageVersions.h"
#include "host/HostEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QVersionNumber>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

// Aborting after 15 s makes the reply finish with an error, so a silent server ends the nested
// loop instead of holding the tool forever.
const int fetchTimeoutMs = 15000;

// Flushing after each write sends the text out at once, so stdout and stderr lines keep their
// order when both go to the same place.
void print(const QByteArray& text, FILE* stream = stdout)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

// A missing or unreadable file yields empty bytes, which readInstalled then rejects as not a
// <Packages> document.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MaintenanceTool::MaintenanceTool(const QString& folder) : m_folder(folder) {}

int MaintenanceTool::checkUpdates() const
{
    const QSettings deployment(m_folder + QStringLiteral("/deployment.ini"), QSettings::IniFormat);
    const QString address = deployment.value(QStringLiteral("Update/listAddress")).toString();
    // With no address the tool answers as one without package sources and still exits 0, so the
    // caller sees no updates rather than a failure.
    if (address.isEmpty()) {
        print("Cannot retrieve remote tree No package sources set for this application..\n");
        return 0;
    }

    QString error;
    PackageVersions installed;
    if (!installed.readInstalled(readFile(m_folder + QStringLiteral("/components.xml")), &error)) {
        print("Cannot read the installed components: " + error.toUtf8() + "\n", stderr);
        return 1;
    }
    QByteArray list;
    PackageVersions repository;
    if (!fetchUpdateList(address, &list, &error) || !repository.readRepository(list, &error)) {
        print("Cannot retrieve remote tree: " + error.toUtf8() + "\n", stderr);
        return 1;
    }

    QByteArray output;
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("updates"));
    int newer = 0;
    // Only packages in both lists are compared, so a repository package that is not installed is
    // never offered. Versions compare numerically, so 1.10.0 is newer than 1.9.2, and an equal or
    // older version is skipped.
    for (auto it = repository.packages().cbegin(); it != repository.packages().cend(); ++it) {
        const auto current = installed.packages().constFind(it.key());
        if (current == installed.packages().cend() ||
            QVersionNumber::fromString(it->version) <= QVersionNumber::fromString(current->version))
            continue;
        writer.writeEmptyElement(QStringLiteral("update"));
        writer.writeAttribute(QStringLiteral("name"), it->title);
        writer.writeAttribute(QStringLiteral("version"), it->version);
        writer.writeAttribute(QStringLiteral("size"), QString::number(it->size));
        ++newer;
    }
    writer.writeEndElement();
    // The <updates> XML is printed only when at least one update was written into it; otherwise
    // the fixed no-updates sentence is printed.
    print(newer ? output + "\n" : QByteArray("There are currently no updates available.\n"));
    return 0;
}

int MaintenanceTool::startUpdater() const
{
    // The record goes under the emulated host root, not the tool's folder, and its directory is
    // created first if needed.
    const QString record = QString::fromStdString(host::hostRoot()) + QStringLiteral("/maintenancetool.log");
    QDir().mkpath(QFileInfo(record).absolutePath());
    QFile file(record);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        print("Cannot record the update: " + file.errorString().toUtf8() + "\n", stderr);
        return 1;
    }
    // Each start appends one tab-separated line: the ISO timestamp, the literal --updater and this
    // process's id.
    file.write(QStringLiteral("%1\t--updater\t%2\n")
                   .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                   .arg(QCoreApplication::applicationPid())
                   .toUtf8());
    print("Updater started.\n");
    return 0;
}

QString MaintenanceTool::caFile() const
{
    const QSettings deployment(m_folder + QStringLiteral("/deployment.ini"), QSettings::IniFormat);
    const QString name = deployment.value(QStringLiteral("Backend/caFile")).toString();
    // A relative name is resolved against the tool's folder, e.g. "ca.pem" becomes FOLDER/ca.pem;
    // an absolute name stays as it is.
    return name.isEmpty() ? QString() : QDir(m_folder).absoluteFilePath(name);
}

bool MaintenanceTool::fetchUpdateList(const QString& address, QByteArray* list, QString* error) const
{
    QNetworkRequest request{QUrl(address)};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Setting the CA list replaces the default roots, so with a CA file only certificates that
    // chain to it are accepted.
    if (!caFile().isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(caFile()));
    request.setSslConfiguration(tls);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // With the reply as context, the abort is dropped if the reply is deleted first, so it never
    // fires on a freed object.
    QTimer::singleShot(fetchTimeoutMs, reply, &QNetworkReply::abort);
    loop.exec();
    *list = reply->readAll();
    // The body is kept even on failure; only NoError counts as fetched, and the error text is
    // copied in either case.
    const bool fetched = reply->error() == QNetworkReply::NoError;
    *error = reply->errorString();
    delete reply;
    return fetched;
}
