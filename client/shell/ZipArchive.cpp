/*
 * Builds a ZIP archive from a list of files and folders in two passes. First, expand turns the
 * input paths into a flat list of files, walking folders through walkFolder. Then write streams
 * each file into its own deflated entry through copy. create is the only entry point; it stores
 * the archive path in m_archivePath before either pass, and write reads it from there. Every
 * failure goes to the warning log with the object name as prefix, and the caller sees only true or
 * false.
 */
#include "ZipArchive.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <zlib.h>

ZipArchive::ZipArchive(QObject* parent) : QObject(parent)
{
    // The object name prefixes every warning and every per-file "Added" line.
    setObjectName(QStringLiteral("ZipArchive"));
}

bool ZipArchive::create(const QStringList& paths, const QString& archivePath, const QString& comment,
                        int maxFilesPerFolder, qint64 maxFileSize)
{
    m_archivePath = archivePath;
    // Missing paths and folders with no eligible file add nothing, so this list can be empty even
    // when paths is not.
    const QStringList files = expand(paths, maxFilesPerFolder, maxFileSize);
    if (files.isEmpty()) {
        logWarning(QStringLiteral("Input list is empty"));
        return false;
    }
    return write(files, comment);
}

QStringList ZipArchive::expand(const QStringList& paths, int maxFilesPerFolder, qint64 maxFileSize) const
{
    QStringList files;
    for (const QString& nativePath : paths) {
        // Native separators become forward slashes first, so logged paths look the same on every
        // platform.
        const QFileInfo info(QDir::fromNativeSeparators(nativePath));
        if (!info.exists())
            logWarning(QStringLiteral("File doesn't exist, skipping: '%1'").arg(info.filePath()));
        else if (info.isDir())
            walkFolder(info.filePath(), maxFilesPerFolder, maxFileSize, files);
        else
            files.append(info.filePath());
    }
    return files;
}

void ZipArchive::walkFolder(const QString& folder, int maxFilesPerFolder, qint64 maxFileSize,
                            QStringList& files) const
{
    // QDir::Time sorts newest first, which makes the per-folder limit keep the most recent files;
    // hidden and system entries are included, "." and ".." are not.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Time);
    int taken = 0;
    for (const QFileInfo& entry : entries) {
        // A link may lead anywhere, even back up the tree: the walk ends there.
        if (entry.isSymLink())
            break;
        // A subfolder is walked at once and does not count toward this folder's limit; each folder
        // keeps its own count.
        if (entry.isDir()) {
            walkFolder(entry.filePath(), maxFilesPerFolder, maxFileSize, files);
            continue;
        }
        // A file over the size limit is passed over without counting, so an older file can take
        // its place.
        if (entry.size() > maxFileSize)
            continue;
        files.append(entry.filePath());
        // Example: with a limit of 3 and five files, the three newest are taken and the loop
        // stops, which also leaves any subfolder sorted after them unwalked; a limit of 0 or below
        // takes every file.
        if (maxFilesPerFolder > 0 && ++taken >= maxFilesPerFolder)
            break;
    }
}

bool ZipArchive::write(const QStringList& files, const QString& comment)
{
    QuaZip zip(m_archivePath);
    // Entry names are stored as UTF-8 so that non-ASCII file names survive.
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdCreate)) {
        logWarning(QStringLiteral("Zip error: %1").arg(zip.getZipError()));
        return false;
    }

    // complete turns false on the first failing file; the loop stops there, but the archive is
    // still closed below and keeps the entries written so far.
    bool complete = true;
    for (const QString& path : files) {
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly)) {
            // A log file removed since the list was made (an old log the
            // logger cleared away) is skipped like any missing file.
            if (!input.exists()) {
                logWarning(QStringLiteral("File doesn't exist, skipping: '%1'").arg(path));
                continue;
            }
            logWarning(QStringLiteral("Can't open input file '%1'").arg(input.errorString()));
            complete = false;
            break;
        }
        QuaZipFile output(&zip);
        // The entry is named by the file name alone, without its folders; QuaZipNewInfo takes the
        // entry's time from the file at path.
        const QuaZipNewInfo entry(QFileInfo(path).fileName(), path);
        if (!output.open(QIODevice::WriteOnly, entry, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
            logWarning(QStringLiteral("Can't open output file '%1'").arg(output.getZipError()));
            complete = false;
            break;
        }
        const bool copied = copy(input, output);
        // close is tried only when the copy and the entry are fine; close itself can set an error,
        // so the error is read again on the next line.
        if (copied && output.getZipError() == UNZ_OK)
            output.close();
        if (!copied || output.getZipError() != UNZ_OK) {
            logWarning(QStringLiteral("Zip error: %1").arg(output.getZipError()));
            complete = false;
            break;
        }
        qInfo().noquote() << objectName() +
                                 QStringLiteral(": Added: '%1'").arg(QFileInfo(path).absoluteFilePath());
    }

    // The comment is set before closing because the archive's comment is written when it closes.
    if (!comment.isEmpty())
        zip.setComment(comment);
    // Closing writes the archive's directory of entries, which is why it also runs after the loop
    // broke off.
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        logWarning(QStringLiteral("Zip error: %1").arg(zip.getZipError()));
        return false;
    }
    return complete;
}

bool ZipArchive::copy(QIODevice& input, QIODevice& output)
{
    // Files are streamed in 64 KiB pieces rather than read whole.
    char buffer[65536];
    qint64 read = 0;
    while ((read = input.read(buffer, sizeof buffer)) > 0) {
        if (output.write(buffer, read) != read)
            return false;
    }
    // Example: a 150000-byte file reads 65536, 65536 and 18928 bytes, then 0, and the result is
    // true; a read error returns -1 and gives false, and a short write stops at once.
    return read == 0;
}

void ZipArchive::logWarning(const QString& message) const
{
    qWarning().noquote() << objectName() + QStringLiteral(": ") + message;
}
