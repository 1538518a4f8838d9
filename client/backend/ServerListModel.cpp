/*
 * Serves one of three server lists to the pages. The recommended list shows servers as given. The
 * all-servers list shows one row per country, each expanding into its servers. The
 * favourites-and-recent list shows two sections under header rows. createServerList() builds the
 * rows from a server list and the stored favourites, then picks and announces the current server.
 * Expand, collapse, favourite and recent calls insert or remove rows under a header or country
 * row. Every row change bumps a revision that invalidates the cached search keys. Announcements
 * are compared against one record shared by all models, so only changed values are emitted.
 */
#include "ServerListModel.h"

#include "AddressText.h"
#include "CountryFlag.h"
#include "CountryNames.h"
#include "GeneralSettings.h"
#include "ServerLookup.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

// Header rows keep these keys in their countryCode. Because they start with '*', they cannot clash
// with a two-letter country code.
const QString ServerListModel::favoritesKey = QStringLiteral("*1");
const QString ServerListModel::recentKey = QStringLiteral("*2");
// Used as the current id after a country was picked, so the location text reads "Search".
const QString ServerListModel::searchKey = QStringLiteral("<search>");

namespace {

// What the models last told the pages, once for the whole program: a model
// announces only what differs from it.
struct Announcement
{
    QString locationText;
    QString locationImageSource;
    QString serverIp;
};

Announcement& lastAnnouncement()
{
    // A single instance shared by every model. A value announced by one model is therefore not
    // emitted again by another.
    static Announcement announcement;
    return announcement;
}

// These names prefix every log line the model writes.
QString objectNameOf(ServerListModel::Kind kind)
{
    switch (kind) {
    case ServerListModel::Recommended:
        return QStringLiteral("RecomendedServersModel");
    case ServerListModel::AllServers:
        return QStringLiteral("ServerListModel");
    case ServerListModel::FavoritesAndRecent:
        return QStringLiteral("RecentServersModel");
    }
    return QString();
}

bool isDigitsOnly(const QString& text)
{
    // The empty string does not match, since + needs at least one digit.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

bool isHeader(const Server& row, const QString& key)
{
    // The Server constructor puts a header's section key into countryCode, and that is what is
    // compared here.
    return row.serviceHeader && row.countryCode == key;
}

void logInfo(const QObject* model, const QString& message)
{
    qInfo().noquote() << model->objectName() + QStringLiteral(": ") + message;
}

void logWarning(const QObject* model, const QString& message)
{
    qWarning().noquote() << model->objectName() + QStringLiteral(": ") + message;
}

} // namespace

ServerListModel::ServerListModel(Kind kind, GeneralSettings* settings, QObject* parent)
    : QAbstractListModel(parent), m_kind(kind), m_settings(settings)
{
    setObjectName(objectNameOf(kind));
}

void ServerListModel::forgetAnnouncements()
{
    lastAnnouncement() = Announcement();
}

// --- rows and roles ----------------------------------------------------------

int ServerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0)
        return QStringLiteral("0");
    if (index.row() >= m_rows.size())
        return QVariant();
    const Server& row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case CountryServerRole:
        // After setServerList(), every row reports as a country row, whatever its own flag says.
        return m_allCountryRows || row.countryServer;
    case CountryRole:
        return row.countryCode.toLower();
    case CountryNameRole:
        return row.countryDisplayName();
    case CityRole:
        return row.city;
    case NameRole:
        return row.name;
    case FavoriteRole:
        return row.favorite;
    case ServiceHeaderRole:
        return row.serviceHeader;
    case ServiceItemRole:
        return isServiceItem(row);
    case CountryFlagSourceRole:
        return countryFlagSource(row.countryCode);
    case SearchFieldRole:
        return QStringLiteral("%1:%2:%3:%4").arg(row.countryDisplayName(), row.city, row.name, row.ip);
    }
    return QVariant();
}

QHash<int, QByteArray> ServerListModel::roleNames() const
{
    return {
        {IdRole, "Id"},
        {CountryServerRole, "CountryServer"},
        {CountryRole, "Country"},
        {CountryNameRole, "CountryName"},
        {CityRole, "City"},
        {NameRole, "Name"},
        {FavoriteRole, "Favorite"},
        {ServiceHeaderRole, "ServiceHeader"},
        {ServiceItemRole, "ServiceItem"},
        {CountryFlagSourceRole, "CountryFlagSource"},
        {SearchFieldRole, "SearchField"},
    };
}

bool ServerListModel::isServiceItem(const Server& row) const
{
    // In the favourites-and-recent list, every row except the two headers is a service item.
    return m_kind == FavoritesAndRecent && !row.serviceHeader;
}

bool ServerListModel::isCountryRow(const Server& row) const
{
    return m_kind != Recommended && row.countryServer;
}

int ServerListModel::rowOfId(const QString& id) const
{
    const auto found =
        std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Server& row) { return row.id == id; });
    // The first row with that id wins. The result is -1 when no row has it.
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

// One row per country, ordered by the country's name.
Servers ServerListModel::countryRows() const
{
    // Pairs are (name, code), so the sort orders by country name and breaks ties by code.
    QList<QPair<QString, QString>> countries;
    for (const QString& code : countryCodes(m_allServers))
        countries.append({countryNameForCode(code), code});
    std::sort(countries.begin(), countries.end());
    Servers rows;
    for (const auto& country : countries)
        rows.append(Server(country.second, QString()));
    return rows;
}

Servers ServerListModel::sectionHeaders() const
{
    // tr() reads the current language, so onLanguageChanged() rebuilds these to take the new
    // labels.
    return {Server(favoritesKey, tr("Favorite Servers")), Server(recentKey, tr("Recent Servers"))};
}

void ServerListModel::replaceRows(const Servers& rows)
{
    // Removing and inserting are signalled as separate steps, so views see the old rows leave
    // before the new ones arrive.
    if (!m_rows.isEmpty())
        removeServers(0, m_rows.size());
    insertServers(0, rows);
}

void ServerListModel::insertServers(int row, const Servers& servers)
{
    if (servers.isEmpty())
        return;
    // For example, inserting three servers at row 5 signals rows 5 to 7.
    beginInsertRows(QModelIndex(), row, row + servers.size() - 1);
    for (int i = 0; i < servers.size(); ++i)
        m_rows.insert(row + i, servers.at(i));
    // The revision is bumped before endInsertRows(). A view that searches while reacting to the
    // signal therefore gets rebuilt keys.
    ++m_rowsRevision;
    endInsertRows();
}

void ServerListModel::removeServers(int row, int count)
{
    // Clipped to the rows that exist: removing 10 rows from row 8 of 12 removes 4. A count of 0,
    // or a start past the end, does nothing.
    count = std::min(count, m_rows.size() - row);
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    ++m_rowsRevision;
    endRemoveRows();
}

void ServerListModel::refreshRows()
{
    // Tells views that every row may have changed in every role. Used after favourites or labels
    // change in place.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(m_rows.size() - 1));
}

// --- building ----------------------------------------------------------------

void ServerListModel::createServerList(const Servers& servers, bool notify)
{
    const QStringList favorites = m_settings->favorites();
    m_allServers = servers;
    applyFavorites(m_allServers, favorites);

    Servers rows = m_allServers;
    // Recommended keeps the servers as given. AllServers starts with one collapsed row per
    // country. FavoritesAndRecent starts with only its two collapsed headers.
    if (m_kind == AllServers)
        rows = countryRows();
    else if (m_kind == FavoritesAndRecent)
        rows = sectionHeaders();
    if (m_kind != Recommended)
        applyFavorites(rows, favorites);
    replaceRows(rows);

    m_currentServerId = m_settings->currentServerId();
    // Only the recommended model fills in a missing choice, and only before it has announced
    // anything. It takes its first row.
    if (!m_announced && m_currentServerId.isEmpty() && m_kind == Recommended && !m_rows.isEmpty()) {
        logInfo(this, QStringLiteral("Default location not set, switching to the nearest server"));
        m_currentServerId = m_rows.first().id;
    }
    updateCurrentServer(m_currentServerId, notify);
    emit isEmptyChanged(hasRows());

    // The all-servers model also passes on a stored choice that its own rows cannot resolve.
    if (m_kind == AllServers)
        forceAnnouncementOfStoredServer();
    // The rows as first built, headers and country rows collapsed. expandAll() and collapseAll()
    // walk this copy.
    m_snapshot = m_rows;
}

void ServerListModel::setServerList(const Servers& servers)
{
    // Never reset here, so from the first setServerList() on, every row reports as a country row.
    m_allCountryRows = true;
    // Clearing first means createServerList() replaces an already empty model.
    replaceRows({});
    createServerList(servers, true);
}

void ServerListModel::createRecentServerList(const Servers& servers)
{
    if (m_kind != FavoritesAndRecent)
        return;
    Servers feedServers;
    // Country rows are dropped, so the sections are built from real servers only.
    std::copy_if(servers.cbegin(), servers.cend(), std::back_inserter(feedServers),
                 [](const Server& server) { return !server.countryServer; });
    createServerList(feedServers, true);
}

// A stored server the list does not know (a country choice, or a server that
// left the feed) is still handed to whoever follows the address.
void ServerListModel::forceAnnouncementOfStoredServer()
{
    const QString stored = m_settings->currentServerId();
    // Nothing is sent once the model has announced, when nothing is stored, or when the
    // lower-cased stored id is one of the list's country codes.
    if (m_announced || stored.isEmpty() || countryCodes(m_allServers).contains(stored.toLower()))
        return;
    logInfo(this, QStringLiteral("Force emit notification: %1").arg(stored));
    // The stored id goes out on the address signal as it is, even when it is not an address.
    emit serverIpChanged(stored);
}

// --- the selected server -----------------------------------------------------

void ServerListModel::updateCurrentServer(const QString& serverId, bool notify)
{
    if (serverId.isEmpty())
        return;
    QString id = serverId;
    // An address becomes the name found for it in the rows, so it then resolves the way a host
    // name does.
    if (isIPv4Address(id))
        id = displayNameForId(m_rows, id);

    // Country codes are letters: a two-digit id is a list index, not a country.
    if (isUuid(id) || (id.size() == 2 && !isDigitsOnly(id))) {
        const QString code = searchedCountry(id);
        if (code.isEmpty())
            return;
        // The choice is marked as a country search. Only searchCountry is emitted, and there is no
        // announcement.
        m_currentServerId = searchKey;
        emit searchCountry(code, countryFlagSource(code));
        return;
    }

    selectServer(id);
    if (serverIp().isEmpty())
        return;
    if (notify)
        announce();
}

QString ServerListModel::searchedCountry(const QString& id) const
{
    const int row = rowOfId(id);
    // A UUID is looked up as a row id first.
    if (row >= 0)
        return m_rows.at(row).countryCode;
    // After that, only two-letter ids are matched against the rows' codes, ignoring case.
    if (id.size() != 2)
        return QString();
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Server& server) {
        return server.countryCode.compare(id, Qt::CaseInsensitive) == 0;
    });
    return found == m_rows.cend() ? QString() : found->countryCode;
}

void ServerListModel::selectServer(QString id)
{
    // A digits-only id is an index into the full list: "3" picks the fourth server's address. An
    // index past the end, or a number too large for int, leaves the text unchanged.
    if (isDigitsOnly(id)) {
        bool valid = false;
        const int index = id.toInt(&valid);
        if (valid && index < m_allServers.size())
            id = m_allServers.at(index).ip;
    }
    // An address is kept as it is. Otherwise, if there are rows, a host name resolves to its
    // address through the rows, and anything else falls back to the first row's id.
    if (isIPv4Address(id))
        m_currentServerId = id;
    else if (!m_rows.isEmpty())
        m_currentServerId = isHostName(id) ? ipForName(m_rows, id) : m_rows.first().id;
}

const Server* ServerListModel::currentServer() const
{
    if (m_currentServerId.isEmpty())
        return nullptr;
    // Shown rows are searched first, then the full list by id or host name, because a collapsed
    // list may not show the server. The pointer is valid only until either list changes.
    const int row = rowOfId(m_currentServerId);
    if (row >= 0)
        return &m_rows.at(row);
    const auto found = std::find_if(m_allServers.cbegin(), m_allServers.cend(), [&](const Server& server) {
        return server.id == m_currentServerId || server.name == m_currentServerId;
    });
    return found == m_allServers.cend() ? nullptr : &*found;
}

QString ServerListModel::serverIp() const
{
    const Server* server = currentServer();
    return server ? server->ip : QString();
}

QString ServerListModel::locationText() const
{
    // After a country search, the location reads "Search" instead of a server.
    if (m_currentServerId == searchKey)
        return tr("Search");
    const Server* server = currentServer();
    return server ? server->shortDescription() : tr("Not selected");
}

QString ServerListModel::locationImageSource() const
{
    const Server* server = currentServer();
    return server ? countryFlagSource(server->countryCode) : QString();
}

void ServerListModel::announce()
{
    // Each value is emitted only when it differs from what any model last announced. Only a new
    // address marks this model as having announced.
    Announcement& last = lastAnnouncement();
    const QString text = locationText();
    if (text != last.locationText) {
        last.locationText = text;
        emit locationTextChanged(text);
    }
    const QString image = locationImageSource();
    if (image != last.locationImageSource) {
        last.locationImageSource = image;
        emit locationImageSourceChanged(image);
    }
    const QString ip = serverIp();
    if (ip != last.serverIp) {
        last.serverIp = ip;
        m_announced = true;
        emit serverIpChanged(ip);
    }
}

// --- expanding and collapsing ------------------------------------------------

void ServerListModel::expandCurrentItem(const QString& serverId, bool expand)
{
    // The recommended list has no expandable rows.
    if (m_kind == Recommended) {
        logWarning(this, QStringLiteral("This model can't be expanded!"));
        return;
    }
    const int row = rowOfId(serverId);
    if (row < 0) {
        logWarning(this, QStringLiteral("Can't find server '%1' for expandable operation: %2")
                             .arg(serverId)
                             .arg(int(expand)));
        return;
    }
    // A copy, because inserting rows can move the list's storage.
    const Server item = m_rows.at(row);
    if (!isExpandRequestNeeded(item, expand))
        return;
    // The section state is recorded before the members are looked up. A section with no members
    // therefore still counts as opened or closed.
    if (isHeader(item, favoritesKey))
        m_favoritesExpanded = expand;
    else if (isHeader(item, recentKey))
        m_recentExpanded = expand;

    const Servers members = membersOf(item);
    if (members.isEmpty()) {
        logInfo(this,
                QStringLiteral("Can't find servers for expandable operation, list is empty for server '%1'")
                    .arg(serverId));
        return;
    }
    // Members go directly below the item. Collapsing removes as many following rows as the item
    // has members now.
    if (expand)
        insertServers(row + 1, members);
    else
        removeServers(row + 1, members.size());
    refreshRows();
    emit expandableStateChanged(serverId, expand);
}

bool ServerListModel::isExpandRequestNeeded(const Server& row, bool expand) const
{
    if (isHeader(row, favoritesKey))
        return expand != m_favoritesExpanded;
    if (isHeader(row, recentKey))
        return expand != m_recentExpanded;
    // In the favourites-and-recent list, rows other than the two headers always go ahead.
    if (m_kind != AllServers)
        return true;
    // The country row alone is collapsed; with its servers under it, expanded.
    const int present = int(std::count_if(m_rows.cbegin(), m_rows.cend(), [&](const Server& server) {
        return server.countryCode.compare(row.countryCode, Qt::CaseInsensitive) == 0;
    }));
    return expand ? present == 1 : present > 1;
}

Servers ServerListModel::membersOf(const Server& row)
{
    if (isHeader(row, favoritesKey)) {
        Servers favorites;
        std::copy_if(m_allServers.cbegin(), m_allServers.cend(), std::back_inserter(favorites),
                     [](const Server& server) { return server.favorite; });
        return favorites;
    }
    if (isHeader(row, recentKey))
        return m_settings->recentServers(m_allServers);
    // Any other row is treated as a country and gets that country's servers from the full list.
    return serversOfCountry(m_allServers, row.countryCode);
}

void ServerListModel::expandAll()
{
    if (m_kind == Recommended)
        return;
    // Only the rows as first built are walked, so inserted servers are not expanded in turn.
    // Snapshot ids missing from the current rows are logged and skipped.
    for (const Server& row : Servers(m_snapshot))
        expandCurrentItem(row.id, true);
}

void ServerListModel::collapseAll()
{
    if (m_kind == Recommended)
        return;
    for (const Server& row : Servers(m_snapshot))
        expandCurrentItem(row.id, false);
}

// --- favourites and recent servers -------------------------------------------

void ServerListModel::appendRecentServer(const Server& server)
{
    if (m_kind != FavoritesAndRecent)
        return;
    // Appended last, since the list runs oldest first. Saving then drops duplicates and keeps the
    // newest three.
    Servers recent = m_settings->recentServers(m_allServers);
    recent.append(server);
    m_settings->saveRecentServers(recent);
    rebuildRecentSection();
}

int ServerListModel::lastRecentHeaderRow() const
{
    // Searches from the end, so the last recent header is found.
    for (int row = m_rows.size() - 1; row >= 0; --row) {
        if (isHeader(m_rows.at(row), recentKey))
            return row;
    }
    return -1;
}

void ServerListModel::rebuildRecentSection()
{
    const int header = lastRecentHeaderRow();
    if (header < 0) {
        logInfo(this, QStringLiteral("Can't find parent item!"));
        return;
    }
    if (m_recentExpanded) {
        // Everything below the recent header is replaced, since the recent section is the last one
        // in the list.
        removeServers(header + 1, m_rows.size() - header - 1);
        insertServers(header + 1, m_settings->recentServers(m_allServers));
    }
    refreshRows();
}

void ServerListModel::setFavorite(const QString& serverId, bool set)
{
    // Both the full list and the shown rows get the flag, so later expansions and the favourite
    // role agree.
    setFavoriteByIp(m_allServers, serverId, set);
    setFavoriteByIp(m_rows, serverId, set);
    refreshRows();
    // Only an open favourites section needs rows added or removed.
    if (m_kind == FavoritesAndRecent && m_favoritesExpanded)
        updateFavoritesSection(serverId, set);
}

bool ServerListModel::isInFavoritesSection(int row) const
{
    int favoritesHeader = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        // The section runs from the first favourites header to the next recent header. Without a
        // recent header after it, no row is in the section.
        if (isHeader(m_rows.at(i), favoritesKey) && favoritesHeader < 0)
            favoritesHeader = i;
        else if (isHeader(m_rows.at(i), recentKey))
            return favoritesHeader >= 0 && row > favoritesHeader && row < i;
    }
    return false;
}

// A new favourite joins the open section at its top; a dropped one leaves it.
// A server is never listed there twice, nor added when it stops being one.
void ServerListModel::updateFavoritesSection(const QString& serverId, bool set)
{
    int rowInSection = -1;
    // Only a row inside the favourites section counts. The same server listed under Recent is left
    // alone.
    for (int row = 0; row < m_rows.size() && rowInSection < 0; ++row) {
        if (m_rows.at(row).id == serverId && isInFavoritesSection(row))
            rowInSection = row;
    }
    if (!set) {
        if (rowInSection >= 0)
            removeServers(rowInSection, 1);
        return;
    }
    if (rowInSection >= 0)
        return;
    // Looked up by address in the full list and inserted at row 1, directly under the favourites
    // header that sectionHeaders() puts first.
    const Server server = findByIp(m_allServers, serverId);
    if (server.isEmpty())
        logInfo(this, QStringLiteral("Can't find server with IP '%1'").arg(serverId));
    else
        insertServers(1, {server});
}

// --- attributes for the pages ------------------------------------------------

QString ServerListModel::attrBasicLabelText(int i) const
{
    if (!isValidRow(i))
        return QString();
    const Server& row = m_rows.at(i);
    // Country rows are labelled with the country name, servers with their city. The recommended
    // list always shows cities.
    return isCountryRow(row) ? row.countryDisplayName() : row.city;
}

QString ServerListModel::attrCountryFlagSource(int i) const
{
    if (!isValidRow(i))
        return QString();
    const Server& row = m_rows.at(i);
    // A flag is shown for service items, for every recommended row, and for country rows.
    if (isServiceItem(row) || m_kind == Recommended || row.countryServer)
        return countryFlagSource(row.countryCode);
    return QString();
}

bool ServerListModel::attrExpandable(int i) const
{
    if (!isValidRow(i) || isServiceItem(m_rows.at(i)))
        return false;
    return m_kind != Recommended;
}

bool ServerListModel::attrFavoriteIconVisible(int i) const
{
    // Recommended rows always show the icon, even for an invalid index.
    if (m_kind == Recommended)
        return true;
    return isValidRow(i) && !m_rows.at(i).countryServer;
}

bool ServerListModel::attrVisible(int i, const QString& searchPhrase) const
{
    // simplified() trims the phrase and collapses inner runs of whitespace, so "  new   york "
    // searches for "new york".
    const QString phrase = searchPhrase.simplified();
    if (phrase.isEmpty())
        return true;
    if (!isValidRow(i)) {
        logWarning(this, QStringLiteral("Attr, out of index: %1").arg(i));
        // A row outside the list is logged and shown.
        return true;
    }
    const Server& row = m_rows.at(i);
    // Checks a single row. The country test scans every row, so visibleRows() is the cheaper way
    // to answer for the whole list.
    return rowVisible(row, matchesSearch(row, phrase), [&](const QString& countryCode) {
        return std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const Server& server) {
            return server.countryCode.compare(countryCode, Qt::CaseInsensitive) == 0 &&
                   matchesSearch(server, phrase);
        });
    });
}

QVector<bool> ServerListModel::visibleRows(const QString& searchPhrase) const
{
    const QString phrase = searchPhrase.simplified();
    if (phrase.isEmpty())
        return QVector<bool>(m_rows.size(), true);
    // The phrase is lower-cased and looked for as a substring of each row's cached search key.
    const QString lowerPhrase = phrase.toLower();
    const QVector<QString>& keys = searchKeys();
    QVector<bool> matches(m_rows.size());
    QSet<QString> matchingCountries;
    for (int i = 0; i < m_rows.size(); ++i) {
        matches[i] = keys.at(i).contains(lowerPhrase);
        // Countries with a matching row are collected in one pass, so each country row's check is
        // a set lookup rather than a scan.
        if (matches[i])
            matchingCountries.insert(m_rows.at(i).countryCode.toLower());
    }
    QVector<bool> visible(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        visible[i] = rowVisible(m_rows.at(i), matches[i], [&](const QString& countryCode) {
            return matchingCountries.contains(countryCode.toLower());
        });
    }
    return visible;
}

const QVector<QString>& ServerListModel::searchKeys() const
{
    // Keys are rebuilt only when the rows changed since the last build. Each insert, remove and
    // relabelling bumps the revision.
    if (m_searchKeysRevision != m_rowsRevision) {
        m_searchKeysRevision = m_rowsRevision;
        m_searchKeys.clear();
        m_searchKeys.reserve(m_rows.size());
        for (const Server& row : m_rows)
            m_searchKeys.append(::searchKey(row));
    }
    return m_searchKeys;
}

bool ServerListModel::rowVisible(const Server& row, bool matches,
                                 const std::function<bool(const QString&)>& countryMatches) const
{
    // Headers stay visible whatever the phrase, in every list except the all-servers list.
    if (row.serviceHeader && m_kind != AllServers)
        return true;
    if (matches)
        return true;
    // A country stays visible while one of its listed servers matches.
    return m_kind == AllServers && row.countryServer && countryMatches(row.countryCode);
}

void ServerListModel::onLanguageChanged()
{
    if (m_kind != FavoritesAndRecent)
        return;
    const Servers headers = sectionHeaders();
    // Only header rows get new names. The snapshot is relabelled along with the rows, so both
    // carry the same labels.
    const auto retranslate = [&headers](Servers& rows) {
        for (Server& row : rows) {
            if (isHeader(row, favoritesKey))
                row.name = headers.at(0).name;
            else if (isHeader(row, recentKey))
                row.name = headers.at(1).name;
        }
    };
    retranslate(m_rows);
    // Bumped so the cached search keys are rebuilt for the renamed rows.
    ++m_rowsRevision;
    retranslate(m_snapshot);
    refreshRows();
}
