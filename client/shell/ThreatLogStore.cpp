/*
 * Reads and writes the threat log as a JSON array of objects with the keys domain, count, first,
 * last and allowed. load turns a missing file into an empty list, and a damaged one into an empty
 * list plus a ".damaged" copy. save writes every record through QSaveFile, so the file on disk is
 * replaced only when commit succeeds.
 */
#include "ThreatLogStore.h"

#include "ApplicationPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString category = QStringLiteral("ThreatLogStore: ");

QDateTime readTime(const QJsonValue& value)
{
    // A missing or non-string value reads as "" and gives an invalid time, which makes load drop
    // the record.
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

} // namespace

ThreatLogStore::ThreatLogStore(const QString& path) : m_path(path) {}

QString ThreatLogStore::defaultPath()
{
    return ApplicationPaths::userDataPath() + QStringLiteral("/threat-log.json");
}

QVector<ThreatRecord> ThreatLogStore::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // A file that opens but holds invalid JSON, or an object instead of an array, counts as
    // damaged.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        // Kept for a look, and out of the way of the next save.
        const QString aside = m_path + QStringLiteral(".damaged");
        // Any earlier ".damaged" copy is removed first, because QFile::rename does not overwrite
        // an existing file.
        QFile::remove(aside);
        QFile::rename(m_path, aside);
        qWarning().noquote() << category + QStringLiteral("Damaged threat log moved to '%1'").arg(aside);
        return {};
    }
    QVector<ThreatRecord> records;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        ThreatRecord record;
        record.domain = object.value(QStringLiteral("domain")).toString();
        record.count = object.value(QStringLiteral("count")).toInt();
        record.firstSeen = readTime(object.value(QStringLiteral("first")));
        record.lastSeen = readTime(object.value(QStringLiteral("last")));
        record.allowed = object.value(QStringLiteral("allowed")).toBool();
        // Records with an empty domain, a count of zero or less, or an unreadable time are
        // dropped. The rest keep their order in the file.
        if (!record.domain.isEmpty() && record.count > 0 && record.firstSeen.isValid() &&
            record.lastSeen.isValid())
            records.append(record);
    }
    return records;
}

bool ThreatLogStore::save(const QVector<ThreatRecord>& records) const
{
    QJsonArray array;
    for (const ThreatRecord& record : records) {
        array.append(QJsonObject{{QStringLiteral("domain"), record.domain},
                                 {QStringLiteral("count"), record.count},
                                 {QStringLiteral("first"), record.firstSeen.toString(Qt::ISODate)},
                                 {QStringLiteral("last"), record.lastSeen.toString(Qt::ISODate)},
                                 {QStringLiteral("allowed"), record.allowed}});
    }
    // The data folder may not exist yet on the first save.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    // A failed open, write or commit leaves the old file as it was and returns false.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(array).toJson()) < 0 || !file.commit()) {
        qWarning().noquote() << category +
                                    QStringLiteral("Can't save '%1': %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}
