/*
 * Keeps a capped, persisted log of blocked domains, one record per name with a count and first and
 * last seen times, shown as a list filtered by search text, newest first. Records are loaded from
 * the store at construction; rows hold indexes into the records and are rebuilt after each change.
 * Saving is delayed by a single-shot timer so a burst of blocks writes once, and a pending save
 * runs on destruction. Allowing is a request: allow emits allowRequested, and onAllowFinished
 * marks the record.
 */
#include "ThreatLogModel.h"

#include "DomainName.h"

#include <algorithm>

namespace {

// Times are shown as local date-time text in this form.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

ThreatLogModel::ThreatLogModel(const QString& storePath, QObject* parent)
    : QAbstractListModel(parent), m_store(storePath), m_records(m_store.load())
{
    setObjectName(QStringLiteral("ThreatLogModel"));
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &ThreatLogModel::saveNow);
    rebuildRows();
}

// A pending save runs now, since the timer dies with the object.
ThreatLogModel::~ThreatLogModel()
{
    if (m_saveTimer.isActive())
        saveNow();
}

int ThreatLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ThreatLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ThreatRecord& record = m_records.at(m_rows.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case DomainRole:
        return record.domain;
    case CountRole:
        return record.count;
    case FirstSeenRole:
        return record.firstSeen.toString(TimeFormat);
    case LastSeenRole:
        return record.lastSeen.toString(TimeFormat);
    case AllowedRole:
        return record.allowed;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ThreatLogModel::roleNames() const
{
    return {{DomainRole, "domain"},
            {CountRole, "count"},
            {FirstSeenRole, "firstSeen"},
            {LastSeenRole, "lastSeen"},
            {AllowedRole, "allowed"}};
}

void ThreatLogModel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    rebuildRows();
    emit searchTextChanged();
}

void ThreatLogModel::addBlocked(const QString& domain)
{
    addBlockedAt(domain, QDateTime::currentDateTime());
}

void ThreatLogModel::addBlockedAt(const QString& domain, const QDateTime& time)
{
    // Names are trimmed and lower-cased, so "Ads.Example " and "ads.example" share one record; an
    // empty name is ignored.
    const QString name = domain.trimmed().toLower();
    if (name.isEmpty())
        return;
    const int index = indexOf(name);
    if (index >= 0) {
        ThreatRecord& record = m_records[index];
        ++record.count;
        // max keeps lastSeen from going back when an older time arrives; firstSeen is not lowered.
        record.lastSeen = std::max(record.lastSeen, time);
    } else {
        m_records.append({name, 1, time, time, false});
        // Over the cap, the record seen longest ago is dropped, which can be the one just added if
        // its time is the oldest.
        if (m_records.size() > MaximumDomains) {
            const auto oldest = std::min_element(
                m_records.begin(), m_records.end(),
                [](const ThreatRecord& a, const ThreatRecord& b) { return a.lastSeen < b.lastSeen; });
            m_records.erase(oldest);
        }
        // Emitted for every new name, even when the cap removed another record.
        emit totalCountChanged();
    }
    rebuildRows();
    scheduleSave();
}

bool ThreatLogModel::allow(const QString& domain)
{
    // The name reported back to onAllowFinished is matched exactly against stored records.
    const QString name = DomainName::normalized(domain.trimmed());
    if (name.isEmpty()) {
        // The shown text is cut to 80 characters.
        emit allowRefused(tr("\"%1\" is not a domain name, so it cannot be allowed.").arg(domain.left(80)));
        return false;
    }
    emit allowRequested(name);
    return true;
}

void ThreatLogModel::onAllowFinished(const QString& domain, bool ok)
{
    if (!ok) {
        emit allowRefused(tr("\"%1\" could not be put on the allow list.").arg(domain));
        return;
    }
    const int index = indexOf(domain);
    // Unknown names and records already allowed change nothing and schedule no save.
    if (index < 0 || m_records.at(index).allowed)
        return;
    m_records[index].allowed = true;
    // A record hidden by the search has no row, so no row changes, but the flag is still saved.
    const int row = m_rows.indexOf(index);
    if (row >= 0)
        emit dataChanged(this->index(row), this->index(row), {AllowedRole});
    scheduleSave();
}

void ThreatLogModel::saveNow()
{
    m_saveTimer.stop();
    m_store.save(m_records);
}

int ThreatLogModel::indexOf(const QString& domain) const
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).domain == domain)
            return i;
    }
    return -1;
}

void ThreatLogModel::rebuildRows()
{
    beginResetModel();
    m_rows.clear();
    for (int i = 0; i < m_records.size(); ++i) {
        if (matchesSearch(m_records.at(i)))
            m_rows.append(i);
    }
    // stable_sort keeps record order among equal lastSeen times.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](int a, int b) { return m_records.at(a).lastSeen > m_records.at(b).lastSeen; });
    endResetModel();
}

bool ThreatLogModel::matchesSearch(const ThreatRecord& record) const
{
    // An empty or blank search matches every record, since every string contains "".
    return record.domain.contains(m_searchText.trimmed(), Qt::CaseInsensitive);
}

void ThreatLogModel::scheduleSave()
{
    // Not restarted while active, so a save comes SaveDelayMs after the first change of a burst,
    // not the last.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}
