#pragma once

#include "Server.h"

#include <QAbstractListModel>
#include <QVector>

#include <functional>

class GeneralSettings;

// The server lists of the user interface. One class, three kinds: the
// recommended servers, every server grouped under expandable country rows, and
// the quick-access list with a "Favorite Servers" and a "Recent Servers"
// section. Each model also follows the selected server and announces its
// address, label and flag.
class ServerListModel : public QAbstractListModel
{
    Q_OBJECT
    // True while the model holds rows: the pages show the list while it is true.
    Q_PROPERTY(bool isEmpty READ hasRows NOTIFY isEmptyChanged)
    Q_PROPERTY(int count READ count NOTIFY isEmptyChanged)
    Q_PROPERTY(QString serverIp READ serverIp NOTIFY serverIpChanged)
    Q_PROPERTY(QString locationText READ locationText NOTIFY locationTextChanged)
    Q_PROPERTY(QString locationImageSource READ locationImageSource NOTIFY locationImageSourceChanged)

public:
    enum Kind { Recommended = 1, AllServers = 2, FavoritesAndRecent = 3 };

    enum Role {
        IdRole = Qt::UserRole,
        CountryServerRole,
        CountryRole,
        CountryNameRole,
        CityRole,
        NameRole,
        FavoriteRole,
        ServiceHeaderRole,
        ServiceItemRole,
        CountryFlagSourceRole,
        SearchFieldRole,
    };

    // The countryCode of the two section header rows of kind 3.
    static const QString favoritesKey;
    static const QString recentKey;
    // currentServerId while a whole country is searched.
    static const QString searchKey;

    // settings: where favourites, recent servers and the selected server are kept.
    ServerListModel(Kind kind, GeneralSettings* settings, QObject* parent = nullptr);

    // The last announced location is shared by every model of the process; a
    // new session (and each test) starts with nothing announced.
    static void forgetAnnouncements();

    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool hasRows() const { return !m_rows.isEmpty(); }
    int count() const { return m_rows.size(); }
    const Servers& rows() const { return m_rows; }
    const Servers& allServers() const { return m_allServers; }
    QString currentServerId() const { return m_currentServerId; }
    QString serverIp() const;
    QString locationText() const;
    QString locationImageSource() const;

    Q_INVOKABLE bool expandableModel() const { return m_kind != Recommended; }
    Q_INVOKABLE QString attrBasicLabelText(int i) const;
    Q_INVOKABLE QString attrCountryFlagSource(int i) const;
    Q_INVOKABLE bool attrExpandable(int i) const;
    Q_INVOKABLE bool attrFavoriteIconVisible(int i) const;
    Q_INVOKABLE bool attrVisible(int i, const QString& searchPhrase) const;
    // attrVisible of every row at once: one pass over the rows.
    QVector<bool> visibleRows(const QString& searchPhrase) const;

public slots:
    void createServerList(const Servers& servers, bool notify = true);
    // The recommended list: every row shows as a country row.
    void setServerList(const Servers& servers);
    void createRecentServerList(const Servers& servers);
    void appendRecentServer(const Server& server);
    void updateCurrentServer(const QString& serverId, bool notify = true);
    void setFavorite(const QString& serverId, bool set = true);
    void expandCurrentItem(const QString& serverId, bool expand);
    void expandAll();
    void collapseAll();
    void onLanguageChanged();

signals:
    void isEmptyChanged(bool hasRows);
    void serverIpChanged(const QString& serverIp);
    void locationTextChanged(const QString& locationText);
    void locationImageSourceChanged(const QString& locationImageSource);
    void searchCountry(const QString& countryCode, const QString& locationImageSource);
    void expandableStateChanged(const QString& srvId, bool expand);

private:
    bool isServiceItem(const Server& row) const;
    bool isCountryRow(const Server& row) const;
    bool isValidRow(int i) const { return i >= 0 && i < m_rows.size(); }
    // matches: the row itself matches; countryMatches: a row of the country does.
    bool rowVisible(const Server& row, bool matches,
                    const std::function<bool(const QString&)>& countryMatches) const;
    int rowOfId(const QString& id) const;
    Servers countryRows() const;
    Servers sectionHeaders() const;
    void replaceRows(const Servers& rows);
    void insertServers(int row, const Servers& servers);
    void removeServers(int row, int count);
    void refreshRows();

    // The row of currentServerId, or the server of allServers it names; null without one.
    const Server* currentServer() const;
    // The country code a country row id or a two-letter code selects; empty without one.
    QString searchedCountry(const QString& id) const;
    void selectServer(QString id);
    void announce();
    void forceAnnouncementOfStoredServer();

    Servers membersOf(const Server& row);
    bool isExpandRequestNeeded(const Server& row, bool expand) const;
    // Rows between the "Favorite Servers" and the "Recent Servers" headers.
    bool isInFavoritesSection(int row) const;
    int lastRecentHeaderRow() const;
    void rebuildRecentSection();
    void updateFavoritesSection(const QString& serverId, bool set);

    // The search text of each row (::searchKey), rebuilt after the rows or their names changed.
    const QVector<QString>& searchKeys() const;

    const Kind m_kind;
    GeneralSettings* const m_settings;
    QString m_currentServerId;
    Servers m_rows;
    Servers m_allServers;
    Servers m_snapshot;
    bool m_favoritesExpanded = false;
    bool m_recentExpanded = false;
    bool m_allCountryRows = false;
    bool m_announced = false;
    int m_rowsRevision = 0;
    mutable int m_searchKeysRevision = -1;
    mutable QVector<QString> m_searchKeys;
};
