/*
 * Tests ServerListModel in its AllServers, Recommended and FavoritesAndRecent kinds, together with
 * recommendedServers, which ranks servers by ping answers. init gives each test a fresh QSettings
 * folder, a TestHost and a GeneralSettings built over them, and cleanup tears them down. Models
 * come from model() over those settings and are loaded through createServerList, setServerList or
 * createRecentServerList. Tests then drive expansion, selection by id, search and favourites,
 * checking row ids, role data, QSignalSpy counts and LogCapture lines.
 */
#include "GeneralSettings.h"
#include "LogCapture.h"
#include "RecommendedServers.h"
#include "ServerListModel.h"
#include "TestHost.h"

#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Only location, name and address are set; id copies the ip, so child rows are identified by
// address in the ids() lists below.
Server server(const QString& country, const QString& city, const QString& name, const QString& ip)
{
    Server result;
    result.countryCode = country;
    result.city = city;
    result.name = name;
    result.ip = ip;
    result.id = ip;
    return result;
}

// Two countries, listed as the feed sorts them: Austria (at) before Germany (de).
Servers twoCountries()
{
    return {server("AT", "Graz", "at2.example.net", "10.0.1.2"),
            server("AT", "Vienna", "at1.example.net", "10.0.1.1"),
            server("DE", "Berlin", "de1.example.net", "10.0.2.1"),
            server("DE", "Frankfurt", "de2.example.net", "10.0.2.2")};
}

// One server in each of twelve countries, for lists longer than ten.
Servers twelveCountries()
{
    const QStringList codes{"AT", "BE", "CH", "DE", "ES", "FR", "GB", "IT", "NL", "PL", "SE", "US"};
    Servers servers;
    for (int i = 0; i < codes.size(); ++i)
        servers.append(server(codes.at(i), QStringLiteral("City %1").arg(i),
                              QStringLiteral("s%1.example.net").arg(i), QStringLiteral("10.0.9.%1").arg(i)));
    return servers;
}

// Reads the IdRole of each row in order; country and header rows carry generated ids, which tests
// read back from here instead of spelling them out.
QStringList ids(const ServerListModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.data(model.index(row), ServerListModel::IdRole).toString());
    return result;
}

QString rowText(const ServerListModel& model, int row)
{
    return model.attrBasicLabelText(row);
}

} // namespace

// The three server list models over a settings store of their own.
class TestServerListModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<GeneralSettings> m_settings;

    // Each call builds a separate model over the shared settings; models live in locals of a test
    // slot, so they are destroyed before cleanup resets m_settings.
    std::unique_ptr<ServerListModel> model(ServerListModel::Kind kind)
    {
        return std::make_unique<ServerListModel>(kind, m_settings.get());
    }

private slots:
    // The QSettings path is redirected to the temporary folder before GeneralSettings is built, so
    // settings are read and written there.
    void init()
    {
        m_configFolder = std::make_unique<QTemporaryDir>();
        m_host = std::make_unique<TestHost>();
        QVERIFY(m_configFolder->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder->path());
        GeneralSettings::Context context;
        // A fixed credential key is supplied because GeneralSettings takes one in its context; no
        // test here inspects it.
        context.credentialKey = Q_UINT64_C(0x1122334455667788);
        m_settings = std::make_unique<GeneralSettings>(context);
        // forgetAnnouncements runs before every test, so no test depends on what an earlier one
        // caused the models to announce.
        ServerListModel::forgetAnnouncements();
    }

    // Teardown runs in reverse order of creation: settings first, then the host, then the
    // temporary folder.
    void cleanup()
    {
        m_settings.reset();
        m_host.reset();
        m_configFolder.reset();
    }

    // The input is reversed, so the Austria-before-Germany order shows that country rows are
    // sorted by name. The rows start collapsed, giving two rows.
    void countriesAreExpandableRowsOrderedByName()
    {
        auto list = model(ServerListModel::AllServers);
        Servers servers = twoCountries();
        std::reverse(servers.begin(), servers.end());
        QSignalSpy isEmpty(list.get(), &ServerListModel::isEmptyChanged);

        list->createServerList(servers);

        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(rowText(*list, 0), QStringLiteral("Austria"));
        QCOMPARE(rowText(*list, 1), QStringLiteral("Germany"));
        for (int row = 0; row < 2; ++row) {
            QVERIFY(list->attrExpandable(row));
            QVERIFY(!list->attrFavoriteIconVisible(row));
            QVERIFY(list->data(list->index(row), ServerListModel::CountryServerRole).toBool());
        }
        // CountryRole holds the lower-cased code even though the server was given "AT".
        QCOMPARE(list->data(list->index(0), ServerListModel::CountryRole).toString(), QStringLiteral("at"));
        // After the list is created, isEmptyChanged fires exactly once, carrying true, and the
        // isEmpty property also reads true.
        QCOMPARE(isEmpty.count(), 1);
        QCOMPARE(isEmpty.first().first().toBool(), true);
        QVERIFY(list->property("isEmpty").toBool());
    }

    // Expanding an open country or collapsing a closed one changes nothing: rows are inserted and
    // removed once, and expandableStateChanged fires once per real change.
    void expandingTwiceInsertsOnce()
    {
        auto list = model(ServerListModel::AllServers);
        list->createServerList(twoCountries());
        const QString germany = ids(*list).at(1);
        QSignalSpy expanded(list.get(), &ServerListModel::expandableStateChanged);

        list->expandCurrentItem(germany, true);
        list->expandCurrentItem(germany, true);

        // ids(*list).at(0) is the Austria row id; the inserted children carry their addresses as
        // ids, in Berlin then Frankfurt order.
        QCOMPARE(ids(*list), QStringList({ids(*list).at(0), germany, "10.0.2.1", "10.0.2.2"}));
        QCOMPARE(expanded.count(), 1);
        QCOMPARE(list->attrBasicLabelText(2), QStringLiteral("Berlin"));
        // City rows show no flag but do show the favourite icon.
        QCOMPARE(list->attrCountryFlagSource(2), QString());
        QVERIFY(list->attrFavoriteIconVisible(2));

        list->expandCurrentItem(germany, false);
        list->expandCurrentItem(germany, false);

        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(expanded.count(), 2);
        // The signal carries the row id and the new expanded state.
        QCOMPARE(expanded.last(), QVariantList({germany, false}));
    }

    void expandingUnknownRowsOrTheRecommendedList()
    {
        LogCapture log;
        auto all = model(ServerListModel::AllServers);
        all->createServerList(twoCountries());
        all->expandCurrentItem(QStringLiteral("nothing"), true);
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("ServerListModel: Can't find server 'nothing' for expandable "
                                            "operation: 1")));

        // The Recommended model refuses to expand and logs a warning; its four servers stay as
        // flat rows.
        auto recommended = model(ServerListModel::Recommended);
        recommended->createServerList(twoCountries());
        recommended->expandCurrentItem(QStringLiteral("10.0.1.1"), true);
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("RecomendedServersModel: This model can't be expanded!")));
        QCOMPARE(recommended->rowCount(), 4);
    }

    // A two-letter code in either case, or a country row's id, turns selection into a country
    // search; a code for a country that is not listed leaves nothing selected.
    void countryIdSwitchesToSearchMode_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");

        QTest::newRow("two-letter code") << "de"
                                         << "de";
        QTest::newRow("two-letter code, upper case") << "DE"
                                                     << "de";
        QTest::newRow("country row id") << "<row 0>"
                                        << "at";
        QTest::newRow("code of no listed country") << "fr"
                                                   << "";
    }

    void countryIdSwitchesToSearchMode()
    {
        QFETCH(QString, id);
        QFETCH(QString, code);
        auto list = model(ServerListModel::AllServers);
        list->createServerList(twoCountries());
        if (id == QLatin1String("<row 0>"))
            id = ids(*list).at(0);
        QSignalSpy search(list.get(), &ServerListModel::searchCountry);

        list->updateCurrentServer(id);

        if (code.isEmpty()) {
            QCOMPARE(search.count(), 0);
            QCOMPARE(list->locationText(), QStringLiteral("Not selected"));
            return;
        }
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.first(),
                 QVariantList({code, QStringLiteral("qrc:/resources/icons/flags/%1.png").arg(code)}));
        QCOMPARE(list->currentServerId(), ServerListModel::searchKey);
        QCOMPARE(list->locationText(), QStringLiteral("Search"));
        QCOMPARE(list->serverIp(), QString());
    }

    void recommendedListSelectsTheNearestServerByDefault()
    {
        LogCapture log;
        auto recommended = model(ServerListModel::Recommended);
        QSignalSpy ip(recommended.get(), &ServerListModel::serverIpChanged);
        QSignalSpy text(recommended.get(), &ServerListModel::locationTextChanged);
        QSignalSpy image(recommended.get(), &ServerListModel::locationImageSourceChanged);

        recommended->setServerList(twoCountries());

        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("RecomendedServersModel: Default location not set, "
                                                       "switching to the nearest server")));
        QCOMPARE(ip.count(), 1);
        QCOMPARE(ip.first().first().toString(), QStringLiteral("10.0.1.2"));
        QCOMPARE(text.first().first().toString(), QStringLiteral("AT, Graz"));
        QCOMPARE(image.first().first().toString(), QStringLiteral("qrc:/resources/icons/flags/at.png"));
        // In the Recommended list even a plain server row, here Frankfurt, reports
        // CountryServerRole true.
        QVERIFY(recommended->data(recommended->index(3), ServerListModel::CountryServerRole).toBool());

        // The next list keeps the selection: announced once, never the default line again.
        log.clear();
        recommended->setServerList(twoCountries());
        QVERIFY(!log.contains(QtInfoMsg, QStringLiteral("RecomendedServersModel: Default location not set, "
                                                        "switching to the nearest server")));
        QCOMPARE(ip.count(), 1);
    }

    void storedServerIsSelected()
    {
        m_settings->saveCurrentServerId(QStringLiteral("de2.example.net"));
        auto recommended = model(ServerListModel::Recommended);
        QSignalSpy ip(recommended.get(), &ServerListModel::serverIpChanged);

        recommended->setServerList(twoCountries());

        QCOMPARE(ip.count(), 1);
        QCOMPARE(ip.first().first().toString(), QStringLiteral("10.0.2.2"));
        QCOMPARE(recommended->locationText(), QStringLiteral("DE, Frankfurt"));
    }

    // Per id: digits only index the full list, so "11" is not read as a country; an index past the
    // twelve servers falls back to row 0. An address or host name is matched to its server; an
    // unlisted address announces nothing; any other text falls back to row 0.
    void serverIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("serverIp");

        QTest::newRow("digits only: an index into all servers") << "3"
                                                                << "10.0.9.3";
        QTest::newRow("two digits are an index, not a country") << "11"
                                                                << "10.0.9.11";
        QTest::newRow("index outside the list selects the first row") << "12"
                                                                      << "10.0.9.0";
        QTest::newRow("address of a listed server") << "10.0.9.5"
                                                    << "10.0.9.5";
        QTest::newRow("host name of a listed server") << "s7.example.net"
                                                      << "10.0.9.7";
        QTest::newRow("unknown address") << "192.0.2.1"
                                         << "";
        QTest::newRow("anything else selects the first row") << "not a host!"
                                                             << "10.0.9.0";
    }

    void serverIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, serverIp);
        auto recommended = model(ServerListModel::Recommended);
        recommended->createServerList(twelveCountries(), false);
        // The spies are attached after the list is built, so they count only the
        // updateCurrentServer call.
        QSignalSpy announced(recommended.get(), &ServerListModel::serverIpChanged);
        QSignalSpy search(recommended.get(), &ServerListModel::searchCountry);

        recommended->updateCurrentServer(id);

        QCOMPARE(search.count(), 0);
        if (serverIp.isEmpty()) {
            QCOMPARE(announced.count(), 0);
            return;
        }
        QCOMPARE(recommended->serverIp(), serverIp);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().first().toString(), serverIp);
    }

    // AllServers emits serverIpChanged with a stored id it does not list, passing the host name
    // itself, and logs that it forced the notification.
    void allServersAnnounceAStoredServerTheyDoNotList()
    {
        LogCapture log;
        m_settings->saveCurrentServerId(QStringLiteral("gone.example.net"));
        auto all = model(ServerListModel::AllServers);
        QSignalSpy ip(all.get(), &ServerListModel::serverIpChanged);

        all->createServerList(twoCountries());

        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("ServerListModel: Force emit notification: gone.example.net")));
        QCOMPARE(ip.count(), 1);
        QCOMPARE(ip.first().first().toString(), QStringLiteral("gone.example.net"));
    }

    // Matching ignores surrounding spaces and case. A country row stays visible when its name or
    // any of its servers matches, and a matching country name keeps all of its servers. "de2"
    // shows Germany and Frankfurt but hides Berlin, and a blank phrase shows every row.
    void searchKeepsCountriesOfMatchingServers_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QList<bool>>("visible");

        // Rows: Austria, Graz, Vienna, Germany, Berlin, Frankfurt.
        QTest::newRow("city of one Austrian server")
            << " GRAZ " << QList<bool>{true, true, false, false, false, false};
        QTest::newRow("country name") << "austria" << QList<bool>{true, true, true, false, false, false};
        QTest::newRow("host name part") << "de2" << QList<bool>{false, false, false, true, false, true};
        QTest::newRow("nothing matches") << "zzz" << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("empty phrase") << "  " << QList<bool>{true, true, true, true, true, true};
    }

    void searchKeepsCountriesOfMatchingServers()
    {
        QFETCH(QString, phrase);
        QFETCH(QList<bool>, visible);
        auto all = model(ServerListModel::AllServers);
        all->createServerList(twoCountries());
        // expandAll makes all six rows present, so every row can be asked separately.
        all->expandAll();
        QCOMPARE(all->rowCount(), 6);

        QList<bool> actual;
        for (int row = 0; row < all->rowCount(); ++row)
            actual.append(all->attrVisible(row, phrase));

        QCOMPARE(actual, visible);
        // The page's filter asks for every row at once; the answer is the same.
        QCOMPARE(all->visibleRows(phrase).toList(), visible);
    }

    // The search texts are kept between keystrokes; rows that come and go must
    // not be searched under the texts of others.
    void searchFollowsChangingRows()
    {
        // After collapsing, visibleRows answers for just the two country rows, and after expanding
        // again a new phrase is judged on the reinserted rows.
        auto all = model(ServerListModel::AllServers);
        all->createServerList(twoCountries());
        all->expandAll();
        QCOMPARE(all->visibleRows(QStringLiteral("graz")).count(true), 2);
        all->collapseAll();
        QCOMPARE(all->visibleRows(QStringLiteral("graz")), (QVector<bool>{false, false}));
        all->expandAll();
        QCOMPARE(all->visibleRows(QStringLiteral("frankfurt")),
                 (QVector<bool>{false, false, false, true, false, true}));
    }

    void searchOutsideTheRows()
    {
        LogCapture log;
        auto all = model(ServerListModel::AllServers);
        all->createServerList(twoCountries());
        // A row past the end is reported visible, with a warning naming the row.
        QVERIFY(all->attrVisible(7, QStringLiteral("x")));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("ServerListModel: Attr, out of index: 7")));
    }

    void flagSources_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("warned");

        // The code is lower-cased in the flag path. A code with no flag resource falls back to
        // unknown.png with one warning, while an empty code and the "*1"/"*2" header codes fall
        // back silently.
        const QString unknown = QStringLiteral("qrc:/resources/icons/flags/unknown.png");
        QTest::newRow("upper-case code") << "DE"
                                         << "qrc:/resources/icons/flags/de.png" << false;
        QTest::newRow("no such flag") << "XX" << unknown << true;
        QTest::newRow("empty code") << "" << unknown << false;
        QTest::newRow("favourites header") << "*1" << unknown << false;
        QTest::newRow("recent header") << "*2" << unknown << false;
    }

    void flagSources()
    {
        QFETCH(QString, code);
        QFETCH(QString, source);
        QFETCH(bool, warned);
        Servers servers{server(code, "City", "host.example.net", "10.0.0.1")};
        auto recommended = model(ServerListModel::Recommended);
        recommended->createServerList(servers, false);
        // The capture starts after the list is built, so only the warnings from the data() lookup
        // are counted.
        LogCapture log;

        QCOMPARE(recommended->data(recommended->index(0), ServerListModel::CountryFlagSourceRole).toString(),
                 source);

        const QString warning =
            QStringLiteral("UiUtils: Resource for country code '%1' does not exist").arg(code);
        QCOMPARE(log.count(QtWarningMsg, warning), warned ? 1 : 0);
        // The image behind the source: a row's flag at twice its 24-pixel width.
        QCOMPARE(QImage(source.mid(3)).size(), QSize(48, 36));
    }

    void favoritesAndRecentSections()
    {
        // The favourite is stored before the model exists, so it appears when the favourites
        // section is opened.
        m_settings->setFavorite(QStringLiteral("10.0.2.1"), true);
        auto quick = model(ServerListModel::FavoritesAndRecent);
        quick->createRecentServerList(twoCountries());
        QCOMPARE(rowText(*quick, 0), QStringLiteral("Favorite Servers"));
        QCOMPARE(rowText(*quick, 1), QStringLiteral("Recent Servers"));
        QVERIFY(quick->data(quick->index(0), ServerListModel::ServiceHeaderRole).toBool());
        QVERIFY(!quick->data(quick->index(0), ServerListModel::ServiceItemRole).toBool());
        const QString favorites = ids(*quick).at(0);
        const QString recent = ids(*quick).at(1);

        quick->expandCurrentItem(favorites, true);
        QCOMPARE(ids(*quick), QStringList({favorites, "10.0.2.1", recent}));
        // Items inside a section are service items, not expandable, and show their country's flag
        // (DE for Berlin).
        QVERIFY(quick->data(quick->index(1), ServerListModel::ServiceItemRole).toBool());
        QVERIFY(!quick->attrExpandable(1));
        QCOMPARE(quick->attrCountryFlagSource(1), QStringLiteral("qrc:/resources/icons/flags/de.png"));

        // A new favourite joins the open section once; a dropped one leaves it.
        quick->setFavorite(QStringLiteral("10.0.1.1"), true);
        quick->setFavorite(QStringLiteral("10.0.1.1"), true);
        QCOMPARE(ids(*quick), QStringList({favorites, "10.0.1.1", "10.0.2.1", recent}));
        quick->setFavorite(QStringLiteral("10.0.2.1"), false);
        quick->setFavorite(QStringLiteral("10.0.2.1"), false);
        QCOMPARE(ids(*quick), QStringList({favorites, "10.0.1.1", recent}));

        quick->expandCurrentItem(recent, true);
        // Recent servers appear under the open recent section in the order they are appended.
        quick->appendRecentServer(twoCountries().at(3));
        quick->appendRecentServer(twoCountries().at(0));
        QCOMPARE(ids(*quick), QStringList({favorites, "10.0.1.1", recent, "10.0.2.2", "10.0.1.2"}));

        quick->collapseAll();
        QCOMPARE(ids(*quick), QStringList({favorites, recent}));
    }

    void rowsAndRoles()
    {
        auto all = model(ServerListModel::AllServers);
        all->createServerList(twoCountries());
        all->expandAll();

        const QHash<int, QByteArray> roles = all->roleNames();
        // Id is at role 256 (Qt::UserRole) and SearchField at 266.
        QCOMPARE(roles.value(256), QByteArray("Id"));
        QCOMPARE(roles.value(266), QByteArray("SearchField"));
        // The search field joins country name, city, host name and address with colons.
        QCOMPARE(all->data(all->index(1), ServerListModel::SearchFieldRole).toString(),
                 QStringLiteral("Austria:Graz:at2.example.net:10.0.1.2"));
        QCOMPARE(all->data(all->index(0), ServerListModel::CountryNameRole).toString(),
                 QStringLiteral("Austria"));
        // An invalid index still answers CityRole, with "0".
        QCOMPARE(all->data(QModelIndex(), ServerListModel::CityRole).toString(), QStringLiteral("0"));
        QCOMPARE(all->attrCountryFlagSource(0), QStringLiteral("qrc:/resources/icons/flags/at.png"));
    }

    void recommendedFromPingAnswers_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expected");

        // Answers are "address:time". The fastest server of each country is kept and the result is
        // ordered by time, so DE's 12 comes before AT's 15 and the slower servers of each country
        // are dropped.
        QTest::newRow("fastest of each country")
            << QStringList{"10.0.2.2:12", "10.0.1.1:15", "10.0.2.1:20", "10.0.1.2:30"}
            << QStringList{"10.0.2.2", "10.0.1.1"};
        // An address that is not in the server list is skipped, even when it is the fastest.
        QTest::newRow("unknown addresses are left out")
            << QStringList{"192.0.2.7:3", "10.0.1.2:9"} << QStringList{"10.0.1.2"};
        QTest::newRow("unanswered servers come last")
            << QStringList{"10.0.1.1:40", "10.0.2.1:34464"} << QStringList{"10.0.1.1", "10.0.2.1"};
        QTest::newRow("no answers") << QStringList{} << QStringList{};
    }

    void recommendedFromPingAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expected);
        QStringList actual;
        for (const Server& server : recommendedServers(answers, twoCountries()))
            actual.append(server.ip);
        QCOMPARE(actual, expected);
    }

    void recommendedServersStopAtEight()
    {
        // All twelve servers answer with the same time, 5.
        QStringList answers;
        for (const Server& server : twelveCountries())
            answers.append(server.ip + QStringLiteral(":5"));

        const Servers recommended = recommendedServers(answers, twelveCountries());

        // The result stops at eight servers. The last one is IT, the eighth code in input order,
        // so ties keep the order of the list.
        QCOMPARE(recommended.size(), 8);
        QCOMPARE(recommended.last().countryCode, QStringLiteral("IT"));
    }
};

// QTEST_MAIN chooses the application class from the Qt modules that are linked.
QTEST_MAIN(TestServerListModel)
#include "test_serverlistmodel.moc"
