/*
 * Tests AutoStart against the per-user Run registry key, under a TestHost created afresh for each
 * test. The helpers write and read the value named after the executable's base name. The tests
 * check that, among the stored forms tried, only the quoted native path of this executable counts
 * as enabled, and that enabling rewrites the value to that form. They also check that
 * GeneralSettings' launchAppOnStartup property is backed by the same entry and not by the settings
 * store.
 */
#include "AutoStart.h"
#include "GeneralSettings.h"
#include "LogCapture.h"
#include "TestHost.h"

#include "host/Registry.h"

#include <QtTest>

namespace {

const QString runKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

QString valueName()
{
    // The value name is the executable's file name without folder or suffix.
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

QString quotedPath()
{
    return QLatin1Char('"') + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
           QLatin1Char('"');
}

void setRunValue(const QString& data)
{
    // sync makes the value visible before AutoStart reads it.
    const auto key = host::openRegistryKey(runKey);
    key->setValue(valueName(), data);
    key->sync();
}

QVariant runValue()
{
    return host::openRegistryKey(runKey)->value(valueName());
}

} // namespace

class TestAutoStart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHost> m_host;

private slots:
    void init() { m_host = std::make_unique<TestHost>(); }
    void cleanup() { m_host.reset(); }

    void storedValue_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("quoted path") << quotedPath() << true;
        QTest::newRow("path without quotes")
            << QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) << false;
        QTest::newRow("another program") << "\"/opt/other/other.exe\"" << false;
        // An added argument is enough for isEnabled to read false; setEnabled(true) then replaces
        // the value with the bare quoted path.
        QTest::newRow("quoted path with argument") << quotedPath() + " --minimized" << false;
    }

    void storedValue()
    {
        QFETCH(QString, data);
        QFETCH(bool, enabled);
        setRunValue(data);
        QCOMPARE(AutoStart::isEnabled(), enabled);

        QVERIFY(AutoStart::setEnabled(true));
        QCOMPARE(runValue().toString(), quotedPath());
    }

    void disableWithoutValue()
    {
        LogCapture log;
        // With no value present, disabling returns false yet logs status 'true'.
        QVERIFY(!AutoStart::setEnabled(false));
        QVERIFY(!runValue().isValid());
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("AutoStart: AutoStart: Set enabled: 'false', status 'true'")));
    }

    void enableAndDisable()
    {
        LogCapture log;
        QVERIFY(AutoStart::setEnabled(true));
        QVERIFY(log.contains(QtInfoMsg,
                             QStringLiteral("AutoStart: AutoStart: Set enabled: 'true', status 'true'")));
        // Even after removing an existing value, setEnabled(false) returns false; the value must
        // be gone either way.
        QVERIFY(!AutoStart::setEnabled(false));
        QVERIFY(!AutoStart::isEnabled());
        QVERIFY(!runValue().isValid());
    }

    void settingsPropertyFollowsTheEntry()
    {
        QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        GeneralSettings::Context context;
        // Any nonzero key will do; only the autostart property is looked at.
        context.credentialKey = 1;
        GeneralSettings settings(context);
        QSignalSpy changed(&settings, &GeneralSettings::launchAppOnStartupChanged);

        settings.setLaunchAppOnStartup(false);
        // false matches the absent entry, so nothing changes and no signal is emitted.
        QVERIFY(changed.isEmpty());
        settings.setLaunchAppOnStartup(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings.launchAppOnStartup());
        QCOMPARE(runValue().toString(), quotedPath());
        // Setting the same value again emits nothing.
        settings.setLaunchAppOnStartup(true);
        QCOMPARE(changed.count(), 1);
        // Nothing of it lands in the settings store.
        QVERIFY(!settings.store().allKeys().join(' ').contains(QLatin1String("launch"), Qt::CaseInsensitive));
    }
};

QTEST_GUILESS_MAIN(TestAutoStart)
#include "test_autostart.moc"
