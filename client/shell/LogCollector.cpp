/*
 * collect() first deletes the previous archive and extra files, then zips the other programs'
 * logs, the top-level .log files of each given folder and the extra files into an archive in the
 * temporary folder, named by the time to the second. cleanup() deletes that archive and the extra
 * files; it runs at the next collect(), in the destructor, or when called as a slot.
 */
#include "LogCollector.h"

#include "ApplicationPaths.h"
#include "Brand.h"
#include "ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

const int maxFilesPerFolder = 10;
// 5242880 bytes is 5 × 1024 × 1024; both limits are handed to ZipArchive::create.
const qint64 maxFileSize = 5242880;

} // namespace

LogCollector::LogCollector(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("LogCollector"));
}

LogCollector::~LogCollector()
{
    cleanup();
}

QString LogCollector::collect(const QStringList& folders, const QStringList& extraFiles)
{
    cleanup();
    // The name has the form <Brand::id()>_logs_yyyy-MM-dd_hh-mm-ss.zip.
    const QString archivePath =
        QDir::tempPath() +
        QStringLiteral("/%1_logs_%2.zip")
            .arg(Brand::id(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));

    QStringList inputs = systemLogFiles();
    for (const QString& folder : folders)
        inputs += logFilesIn(folder);
    // Only non-empty extra paths are remembered, and cleanup() deletes those files from disk, not
    // just from the archive.
    for (const QString& file : extraFiles) {
        if (file.isEmpty())
            continue;
        m_extraFiles.append(file);
        inputs.append(file);
    }
    // Empty paths and exact duplicates are dropped and the list is sorted, so the archive takes
    // files in path order.
    inputs.removeAll(QString());
    inputs.removeDuplicates();
    inputs.sort();

    ZipArchive archive;
    // On failure m_archivePath stays empty from cleanup(), so "" is returned; the remembered extra
    // files are still deleted later.
    if (archive.create(inputs, archivePath, QString(), maxFilesPerFolder, maxFileSize))
        m_archivePath = archivePath;
    return m_archivePath;
}

QObject* LogCollector::makeFeedbackArchive(const QStringList& folders, const QStringList& extraFiles,
                                           QString* archivePath)
{
    // The collector has no parent: the caller owns it, and archivePath must point to a valid
    // string.
    auto* collector = new LogCollector;
    *archivePath = collector->collect(folders, extraFiles);
    return collector;
}

void LogCollector::cleanup()
{
    for (const QString& file : qAsConst(m_extraFiles)) {
        if (QFile::exists(file))
            QFile::remove(file);
    }
    if (!m_archivePath.isEmpty() && QFile::exists(m_archivePath))
        QFile::remove(m_archivePath);
    m_extraFiles.clear();
    m_archivePath.clear();
}

// The other programs' logs and the DNS data file. The installer's post-install
// and post-uninstall logs and the wgkeeper log stay out.
QStringList LogCollector::systemLogFiles()
{
    return {
        ApplicationPaths::logFilePath(LogFile::InstallationLog),
        ApplicationPaths::logFilePath(LogFile::RunnerService),
        ApplicationPaths::dnsDataFilePath(),
        ApplicationPaths::logFilePath(LogFile::Dns),
        ApplicationPaths::logFilePath(LogFile::OpenVpnService),
        ApplicationPaths::logFilePath(LogFile::Netadapt),
        ApplicationPaths::logFilePath(LogFile::WireGuardRingLog),
        ApplicationPaths::logFilePath(LogFile::WireGuardTunnelService),
        ApplicationPaths::logFilePath(LogFile::WireGuardWindowsService),
    };
}

QStringList LogCollector::logFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // Only files directly in the folder that match *.log are taken; subfolders are not searched, a
    // missing folder gives none, and paths get forward slashes.
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files))
        files.append(QDir::fromNativeSeparators(dir.absoluteFilePath(name)));
    return files;
}
