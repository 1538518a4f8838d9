#pragma once

#include <QObject>
#include <QStringList>

class QIODevice;

// Writes one ZIP archive of files and folders, each file as an entry named by
// its file name alone.
class ZipArchive : public QObject
{
    Q_OBJECT

public:
    explicit ZipArchive(QObject* parent = nullptr);

    // Folders are walked newest entry first; from each folder at most
    // maxFilesPerFolder files (when above 0) of at most maxFileSize bytes are
    // taken. Missing paths are skipped with a warning. False, with the reason
    // logged, when nothing was found or the archive could not be written.
    bool create(const QStringList& paths, const QString& archivePath, const QString& comment,
                int maxFilesPerFolder, qint64 maxFileSize);

private:
    QStringList expand(const QStringList& paths, int maxFilesPerFolder, qint64 maxFileSize) const;
    void walkFolder(const QString& folder, int maxFilesPerFolder, qint64 maxFileSize,
                    QStringList& files) const;
    bool write(const QStringList& files, const QString& comment);
    static bool copy(QIODevice& input, QIODevice& output);
    void logWarning(const QString& message) const;

    QString m_archivePath;
};
