/*
 * Checks SysInfo's readings of the installed version, CPU brand, user language and desktop
 * session, and the text WindowsVersion builds, each against input the test controls. Component XML
 * is written into a QTemporaryDir and read back through SysInfo::versionFromComponents. Registry
 * values are written through a TestHost before WindowsVersion::text() reads them. Tests that
 * change the process-wide default locale or DESKTOP_SESSION save the old value and put it back
 * before comparing, so a failed comparison does not carry into later rows.
 */
#include "SysInfo.h"
#include "TestHost.h"
#include "WindowsVersion.h"
#include "host/Registry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Registry path under HKEY_LOCAL_MACHINE where the version tests write the numbers that
// WindowsVersion::text() is expected to read.
const QString currentVersionKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion");

// Builds one Package element with Name, Title and Version in that order; the Installed value is
// fixed and plays no part in any expected result.
QString package(const QString& name, const QString& version)
{
    return QStringLiteral("<Package><Name>%1</Name><Title>%1</Title><Version>%2</Version>"
                          "<Installed>2024-05-01</Installed></Package>")
        .arg(name, version);
}

// Wraps the packages in a Packages root that carries its own application version, 9.9.9, which no
// row expects, so a reader that took that value instead of the root package's Version would fail.
QString components(const QString& packages)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Packages><ApplicationName>Orvane VPN</ApplicationName>"
                          "<ApplicationVersion>9.9.9</ApplicationVersion>%1</Packages>\n")
        .arg(packages);
}

} // namespace

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    void versionFromComponents_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("version");
        QTest::newRow("root package") << components(package("com.keltra.root", "2.4.1")) << "2.4.1";
        // Only the package whose Name matches the root package name supplies the version: it is
        // found after another package, and also when Name comes after Version inside the element.
        QTest::newRow("root package after another")
            << components(package("com.keltra.translations", "1.0.0") + package("com.keltra.root", "2.4.1"))
            << "2.4.1";
        QTest::newRow("Name after Version")
            << components("<Package><Version>3.0.0</Version><Name>com.keltra.root</Name></Package>")
            << "3.0.0";
        // A Version under a different package name gives an empty result, as does a root package
        // with no Version element.
        QTest::newRow("version only in another package")
            << components(package("com.keltra.drivers", "2.4.1")) << "";
        QTest::newRow("root package without Version")
            << components("<Package><Name>com.keltra.root</Name></Package>") << "";
        // An empty file is not valid XML, so this row also expects the parse message that the test
        // function declares.
        QTest::newRow("empty file") << ""
                                    << "";
    }

    void versionFromComponents()
    {
        QFETCH(QString, content);
        QFETCH(QString, version);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("components.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
        file.close();
        // ignoreMessage both hides the info line and makes the test fail if that line is not
        // emitted, so only the empty-file row declares it.
        if (content.isEmpty())
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral("^SysInfo: Cannot parse XML: .+")));
        QCOMPARE(SysInfo::versionFromComponents(folder.path()), version);
    }

    void malformedComponentsGiveNoVersion()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("components.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Renaming the closing tag leaves Packages unclosed, so the document is malformed even
        // though the root package with 2.4.1 comes before the break; the expected empty result
        // shows that a parse error discards it.
        file.write(
            components(package("com.keltra.root", "2.4.1")).toUtf8().replace("</Packages>", "</Pack>"));
        file.close();
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^SysInfo: Cannot parse XML: .+")));
        QCOMPARE(SysInfo::versionFromComponents(folder.path()), QString());
    }

    void missingComponentsGiveNoVersion()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // With no components.xml in the folder the result is an empty string, and no parse message
        // is declared for this case.
        QCOMPARE(SysInfo::versionFromComponents(folder.path()), QString());
    }

    void windowsVersionText_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("displayVersion");
        QTest::addColumn<QString>("text");
        QTest::newRow("19045 with DisplayVersion") << "19045"
                                                   << "22H2"
                                                   << "Windows 10.0.19045 (22H2)";
        QTest::newRow("19045 without DisplayVersion") << "19045"
                                                      << ""
                                                      << "Windows 10.0.19045";
        // 21999 and 22000 bracket the switch: 21999 still prints as 10.0.21999, while 22000 uses
        // the Windows 11 form with the build number in brackets.
        QTest::newRow("21999") << "21999"
                               << ""
                               << "Windows 10.0.21999";
        QTest::newRow("22000") << "22000"
                               << ""
                               << "Windows 11 (build 22000)";
        // A DisplayVersion appears as "Version 23H2" in the Windows 11 form, but in brackets after
        // the number in the 10.0 form.
        QTest::newRow("22631 with DisplayVersion") << "22631"
                                                   << "23H2"
                                                   << "Windows 11 Version 23H2 (build 22631)";
        QTest::newRow("22631 without DisplayVersion") << "22631"
                                                      << ""
                                                      << "Windows 11 (build 22631)";
    }

    void windowsVersionText()
    {
        QFETCH(QString, build);
        QFETCH(QString, displayVersion);
        QFETCH(QString, text);
        TestHost host;
        QVERIFY(host.isValid());
        {
            const auto key = host::openRegistryKey(currentVersionKey);
            key->setValue(QStringLiteral("CurrentMajorVersionNumber"), 10);
            key->setValue(QStringLiteral("CurrentMinorVersionNumber"), 0);
            key->setValue(QStringLiteral("CurrentBuildNumber"), build);
            // DisplayVersion is only written when the row has one, so rows without it test a
            // missing value rather than an empty one.
            if (!displayVersion.isEmpty())
                key->setValue(QStringLiteral("DisplayVersion"), displayVersion);
        }
        QCOMPARE(WindowsVersion::text(), text);
    }

    void windowsVersionOfAnEmptyRegistry()
    {
        TestHost host;
        QVERIFY(host.isValid());
        // With nothing written, text() still yields the 10.0.19045 form; this is what an untouched
        // TestHost registry gives.
        QCOMPARE(WindowsVersion::text(), QStringLiteral("Windows 10.0.19045"));
    }

    void processorInfo()
    {
#if defined(__x86_64__)
        const QString brand = SysInfo().processorInfo();
        QVERIFY(!brand.trimmed().isEmpty());
        // A CPUID brand string is at most 48 bytes, and the checks require that NUL padding is
        // gone and that something other than spaces remains.
        QVERIFY(brand.size() <= 48);
        QVERIFY(!brand.contains(QChar(0)));
#else
        QSKIP("CPUID brand strings exist on x86 only");
#endif
    }

    void userLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        // Each row expects the underscore of the locale name turned into a hyphen, e.g. pt_BR
        // becomes pt-BR.
        QTest::newRow("en_US") << "en_US"
                               << "en-US";
        QTest::newRow("de_DE") << "de_DE"
                               << "de-DE";
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt-BR";
    }

    void userLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // The default locale is process-wide, so it is restored before QCOMPARE, which returns on
        // failure and would otherwise leave later rows with the wrong default.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const QString result = SysInfo().userLanguage();
        QLocale::setDefault(saved);
        QCOMPARE(result, language);
    }

    void desktopSessionUbuntu_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<bool>("ubuntu");
        QTest::newRow("ubuntu") << QByteArray("ubuntu") << true;
        // Only the exact value "ubuntu" counts; a session name that merely starts with it, or no
        // variable at all, gives false.
        QTest::newRow("ubuntu-wayland") << QByteArray("ubuntu-wayland") << false;
        QTest::newRow("unset") << QByteArray() << false;
    }

    void desktopSessionUbuntu()
    {
        QFETCH(QByteArray, session);
        QFETCH(bool, ubuntu);
        const QByteArray saved = qgetenv("DESKTOP_SESSION");
        // A null QByteArray marks the row where the variable must be absent, which differs from
        // setting it to an empty value.
        if (session.isNull())
            qunsetenv("DESKTOP_SESSION");
        else
            qputenv("DESKTOP_SESSION", session);
        const bool result = SysInfo().desktopSessionUbuntu();
        qputenv("DESKTOP_SESSION", saved);
        QCOMPARE(result, ubuntu);
    }
};

QTEST_GUILESS_MAIN(TestSysInfo)
#include "test_sysinfo.moc"
