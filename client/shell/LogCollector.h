#pragma once

#include <QObject>
#include <QStringList>

// Gathers every log file of the system and the DNS helper's data file into one
// ZIP archive in the temporary folder, for a bug report. The archive and the
// extra files handed in live until the next collect, cleanup() or the
// collector's end.
class LogCollector : public QObject
{
    Q_OBJECT

public:
    explicit LogCollector(QObject* parent = nullptr);
    ~LogCollector() override;

    // The archive's path, or "" when no archive could be written. Extra files
    // are archived too and deleted with the archive.
    QString collect(const QStringList& folders, const QStringList& extraFiles);
    QString archivePath() const { return m_archivePath; }

    // For the backend client's bug reports: a new collector holding the archive
    // of the folders and extra files; deleting it deletes the archive.
    static QObject* makeFeedbackArchive(const QStringList& folders, const QStringList& extraFiles,
                                        QString* archivePath);

public slots:
    void cleanup();

private:
    static QStringList systemLogFiles();
    static QStringList logFilesIn(const QString& folder);

    QString m_archivePath;
    QStringList m_extraFiles;
};
