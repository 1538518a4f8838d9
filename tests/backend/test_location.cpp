/*
 * Checks Location and LocationPool without any network: country names and flag paths derived from
 * a country code, correcting IP and country in place, storing favorites through GeneralSettings,
 * and an empty pool. initTestCase must run first, because it points user-scope native QSettings at
 * a temporary folder so favorites written here stay out of the real settings.
 */
#include "GeneralSettings.h"
#include "Location.h"
#include "LocationPool.h"
#include "LogCapture.h"
#include "TestHost.h"

#include <QtTest>

namespace {

// The favorite test relies on the name field, not the IP or city, being what GeneralSettings
// stores.
ServerData berlin()
{
    ServerData data;
    data.city = QStringLiteral("Berlin");
    data.countryCode = QStringLiteral("DE");
    data.ip = QStringLiteral("10.0.0.1");
    data.name = QStringLiteral("de1.example.net");
    return data;
}

} // namespace

class TestLocation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    TestHost m_host;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void texts()
    {
        const Location location(berlin());
        QCOMPARE(location.countryName(), QStringLiteral("Germany"));
        QCOMPARE(location.countryAndCity(), QStringLiteral("Germany, Berlin"));
        // The flag path uses the lower-cased country code, so "DE" becomes de.png.
        QCOMPARE(location.countryFlagSource(), QStringLiteral("qrc:/resources/icons/flags/de.png"));

        // A default Location has no country code, so it shows "Not set" and no flag.
        const Location empty;
        QCOMPARE(empty.countryName(), QStringLiteral("Not set"));
        QCOMPARE(empty.countryFlagSource(), QString());
        QCOMPARE(empty.objectName(), QStringLiteral("Location"));
    }

    void correction()
    {
        Location location(berlin());
        // Only IP and country change; the city stays Berlin although it no longer matches the
        // country.
        location.setIpAndCountryCode(QStringLiteral("10.0.1.1"), QStringLiteral("NL"));
        QCOMPARE(location.ip(), QStringLiteral("10.0.1.1"));
        QCOMPARE(location.countryName(), QStringLiteral("Netherlands"));
        QCOMPARE(location.city(), QStringLiteral("Berlin"));
    }

    void favoriteIsStoredByHostName()
    {
        Location location(berlin());
        QSignalSpy changed(&location, &Location::favoriteChanged);

        LogCapture log;
        // Clearing a favorite that is not set emits nothing, logs nothing and leaves the stored
        // list empty.
        location.setFavorite(false);
        QVERIFY(changed.isEmpty());
        QVERIFY(log.lines().isEmpty());
        QVERIFY(GeneralSettings::instance()->favorites().isEmpty());

        location.setFavorite(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(GeneralSettings::instance()->favorites(), QStringList{"de1.example.net"});
        // Setting it logs the whole ServerData at info level, with the favorite flag shown as 1.
        QVERIFY(
            log.contains(QtInfoMsg, QStringLiteral("ServerData: City: 'Berlin', country code: 'DE', "
                                                   "favorite: 1, ip: '10.0.0.1', name: 'de1.example.net'")));
        location.setFavorite(false);
        QVERIFY(GeneralSettings::instance()->favorites().isEmpty());
    }

    void pool()
    {
        LocationPool pool;
        QCOMPARE(pool.size(), 0);
        QCOMPARE(pool.countryName(), QStringLiteral("Not set"));
        QCOMPARE(pool.countryFlagSource(), QString());
        QVERIFY(!pool.hasSelectedLocation());

        LogCapture log;
        // A negative index returns null and logs a critical line; index 0 of an empty pool is out
        // of range as well.
        QCOMPARE(pool.locationAtIndex(-1), nullptr);
        QVERIFY(
            log.contains(QtCriticalMsg, QStringLiteral("LocationPool: Requested location out of range: -1")));
        QCOMPARE(pool.locationAtIndex(0), nullptr);

        QSignalSpy expanded(&pool, &LocationPool::expandedModeChanged);
        pool.setExpandedMode(true);
        // The second call sets the same value, so only one change is announced.
        pool.setExpandedMode(true);
        QCOMPARE(expanded.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocation)
#include "test_location.moc"
