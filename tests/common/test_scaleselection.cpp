/*
 * Tests how ScaleSelection picks Qt's scale environment variables from the monitor size, the
 * stored user scale and any values already set. The monitor size is read from display.ini in the
 * TestHost root, and user settings go to a temporary folder. The three variables are saved once in
 * initTestCase, removed before every test in init, and put back in cleanupTestCase, so each test
 * starts without them.
 */
#include "ScaleSelection.h"
#include "TestHost.h"
#include "host/Display.h"

#include <QSettings>
#include <QtTest>

namespace {

// The variables that applyEnvironment sets or reads.
const char* const scaleVariables[] = {"QT_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                      "QML_DISABLE_DISK_CACHE"};

// Writes the logical and physical sizes in pixels under the logical and physical groups of the
// host's display.ini.
void writeDisplay(const TestHost& host, const QSize& logical, const QSize& physical)
{
    QSettings display(host.root() + QStringLiteral("/display.ini"), QSettings::IniFormat);
    display.setValue(QStringLiteral("logical/width"), logical.width());
    display.setValue(QStringLiteral("logical/height"), logical.height());
    display.setValue(QStringLiteral("physical/width"), physical.width());
    display.setValue(QStringLiteral("physical/height"), physical.height());
}

// Clears the settings first. An empty percent leaves no stored scale at all.
void storeScale(const QString& percent)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VPN"),
                       QStringLiteral("Orvane VPN"));
    settings.clear();
    if (!percent.isEmpty())
        settings.setValue(QStringLiteral("Settings/scale"), percent);
}

} // namespace

class TestScaleSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsFolder;
    // Filled before init removes the variables. A null saved value is unset again at the end, and
    // any other value is put back.
    QHash<QByteArray, QByteArray> m_savedVariables;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
        for (const char* name : scaleVariables)
            m_savedVariables.insert(name, qgetenv(name));
    }

    void init()
    {
        for (const char* name : scaleVariables)
            qunsetenv(name);
    }

    void cleanupTestCase()
    {
        for (auto it = m_savedVariables.cbegin(); it != m_savedVariables.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }

    void passThroughRounding_data()
    {
        QTest::addColumn<double>("systemScale");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<bool>("passThrough");
        // 140 is nearest; 650 x 1.4 = 910 > 864 moves the walk to 125 (812.5).
        QTest::newRow("137% on 1080") << 137.0 << 1080 << false;
        QTest::newRow("100% on 1080") << 100.0 << 1080 << false;
        // The third argument, 650, is the window height, the same value applyEnvironment receives.
        QTest::newRow("200% on 1080") << 200.0 << 1080 << true;
        QTest::newRow("250% on 2160") << 250.0 << 2160 << true;
        // 650 > 560 at 200 %, so the walk goes on to 180 and below.
        QTest::newRow("200% on 700") << 200.0 << 700 << false;
        // 450, 400, 350, 300, 250: five steps, all 200 or more.
        QTest::newRow("474% on 300") << 474.0 << 300 << true;
        QTest::newRow("474% on 1080") << 474.0 << 1080 << true;
        // Beyond the last midpoint the walk starts at 100 %.
        QTest::newRow("475% on 1080") << 475.0 << 1080 << false;
        QTest::newRow("600% on 2160") << 600.0 << 2160 << false;
        QTest::newRow("212% takes 225") << 212.0 << 1080 << true;
        QTest::newRow("211% takes 200 on 700") << 211.0 << 700 << false;
    }

    void passThroughRounding()
    {
        QFETCH(double, systemScale);
        QFETCH(int, screenHeight);
        QFETCH(bool, passThrough);
        QCOMPARE(ScaleSelection::passThroughRounding(systemScale, screenHeight, 650), passThrough);
    }

    void systemScalePercent_data()
    {
        QTest::addColumn<QSize>("logical");
        QTest::addColumn<QSize>("physical");
        QTest::addColumn<double>("percent");
        QTest::newRow("unscaled") << QSize(1920, 1080) << QSize(1920, 1080) << 100.0;
        // The percent is physical over logical size: 1920 / 1280 = 1.5, so 150.
        QTest::newRow("150%") << QSize(1280, 720) << QSize(1920, 1080) << 150.0;
        // Each dimension is divided separately and the larger ratio wins: 1250 / 1000 = 125 and
        // 2000 / 1000 = 200, so 200.
        QTest::newRow("larger of both") << QSize(1000, 1000) << QSize(1250, 2000) << 200.0;
        // A zero logical size gives 100 instead of dividing by zero.
        QTest::newRow("no logical size") << QSize(0, 0) << QSize(1920, 1080) << 100.0;
    }

    void systemScalePercent()
    {
        QFETCH(QSize, logical);
        QFETCH(QSize, physical);
        QFETCH(double, percent);
        QCOMPARE(ScaleSelection::systemScalePercent(host::MonitorSize{logical, physical}), percent);
    }

    void scaleFactorText_data()
    {
        QTest::addColumn<unsigned int>("percent");
        QTest::addColumn<QString>("text");
        // The percent is divided by 100 and written without trailing zeros: 125 gives "1.25" and
        // 110 gives "1.1".
        QTest::newRow("100") << 100u << "1";
        QTest::newRow("125") << 125u << "1.25";
        QTest::newRow("110") << 110u << "1.1";
        QTest::newRow("80") << 80u << "0.8";
    }

    void scaleFactorText()
    {
        QFETCH(unsigned int, percent);
        QFETCH(QString, text);
        QCOMPARE(ScaleSelection::scaleFactorText(percent), text);
    }

    void applyEnvironment_data()
    {
        QTest::addColumn<QSize>("physical");
        QTest::addColumn<QByteArray>("presetFactor");
        QTest::addColumn<QByteArray>("presetPolicy");
        QTest::addColumn<QString>("storedScale");
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("factor");
        QTest::newRow("200% screen") << QSize(3840, 2160) << QByteArray() << QByteArray() << ""
                                     << QByteArray("PassThrough") << QByteArray("1");
        QTest::newRow("133% screen, stored 120") << QSize(2560, 1440) << QByteArray() << QByteArray() << "120"
                                                 << QByteArray("Floor") << QByteArray("1.2");
        // A QT_SCALE_FACTOR set beforehand gives Floor even on a 200% screen. The factor still
        // ends up "1" from the absent stored scale.
        QTest::newRow("preset factor skips the monitor")
            << QSize(3840, 2160) << QByteArray("2") << QByteArray() << "" << QByteArray("Floor")
            << QByteArray("1");
        // A rounding policy set beforehand is kept as it is.
        QTest::newRow("preset policy kept") << QSize(3840, 2160) << QByteArray() << QByteArray("Round")
                                            << "80" << QByteArray("Round") << QByteArray("0.8");
        // A stored value that is not a number logs a warning and falls back to 100, that is "1".
        QTest::newRow("unreadable stored scale") << QSize(1920, 1080) << QByteArray() << QByteArray() << "big"
                                                 << QByteArray("Floor") << QByteArray("1");
    }

    void applyEnvironment()
    {
        QFETCH(QSize, physical);
        QFETCH(QByteArray, presetFactor);
        QFETCH(QByteArray, presetPolicy);
        QFETCH(QString, storedScale);
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, factor);
        TestHost host;
        QVERIFY(host.isValid());
        writeDisplay(host, QSize(1920, 1080), physical);
        storeScale(storedScale);
        if (!presetFactor.isEmpty())
            qputenv("QT_SCALE_FACTOR", presetFactor);
        if (!presetPolicy.isEmpty())
            qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", presetPolicy);
        if (storedScale == QLatin1String("big"))
            QTest::ignoreMessage(QtWarningMsg, "ScaleSelection: Invalid stored scale 'big', using 100");

        ScaleSelection::applyEnvironment(650);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), policy);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), factor);
        // Disk caching for QML is switched off in every row.
        QCOMPARE(qgetenv("QML_DISABLE_DISK_CACHE"), QByteArray("1"));
    }

    void monitorDefaultsWithoutDisplayFile()
    {
        TestHost host;
        QVERIFY(host.isValid());
        // With a TestHost but no display.ini written, both sizes default to 1920x1080.
        const host::MonitorSize monitor = host::consoleMonitorSize();
        QCOMPARE(monitor.logical, QSize(1920, 1080));
        QCOMPARE(monitor.physical, QSize(1920, 1080));
    }
};

QTEST_GUILESS_MAIN(TestScaleSelection)
#include "test_scaleselection.moc"
