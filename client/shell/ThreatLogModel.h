#pragma once

#include "ThreatLogStore.h"

#include <QAbstractListModel>
#include <QTimer>
#include <QVector>

// Every domain the DNS proxy blocked, newest hit first, for the threat log page:
// its count and first and last time, searchable by name. The list survives a
// restart (ThreatLogStore). "Allow" asks for a domain to go on the proxy's allow
// list; the entry shows as allowed once the DNS helper has put it there.
class ThreatLogModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)

public:
    enum Role { DomainRole = Qt::UserRole + 1, CountRole, FirstSeenRole, LastSeenRole, AllowedRole };
    static constexpr int SaveDelayMs = 1000;
    // The oldest hits go beyond this many domains.
    static constexpr int MaximumDomains = 5000;

    explicit ThreatLogModel(const QString& storePath = ThreatLogStore::defaultPath(),
                            QObject* parent = nullptr);
    ~ThreatLogModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    int totalCount() const { return m_records.size(); }
    const QVector<ThreatRecord>& records() const { return m_records; }

    // Asks for domain to be let through; false, with allowRefused(), when it is
    // not a domain name.
    Q_INVOKABLE bool allow(const QString& domain);
    // Writes the list now instead of after the save delay.
    void saveNow();

signals:
    void searchTextChanged();
    void totalCountChanged();
    void allowRequested(QString domain);
    void allowRefused(QString message);

public slots:
    void addBlocked(const QString& domain);
    void addBlockedAt(const QString& domain, const QDateTime& time);
    void onAllowFinished(const QString& domain, bool ok);

private:
    int indexOf(const QString& domain) const;
    void rebuildRows();
    bool matchesSearch(const ThreatRecord& record) const;
    void scheduleSave();

    ThreatLogStore m_store;
    QVector<ThreatRecord> m_records;
    // Indexes into m_records of the rows shown, newest hit first.
    QVector<int> m_rows;
    QString m_searchText;
    QTimer m_saveTimer;
};
