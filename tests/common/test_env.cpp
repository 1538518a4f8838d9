/*
 * Tests Env, the object that QML looks up by name. Its properties and invokable methods are read
 * through the Qt meta-object, not through C++ calls. Brand::deployedTraits and
 * Env::websiteLinkText are checked against data tables. initTestCase sends native user-scope
 * QSettings to a temporary folder before any test runs, so the stored scale values that
 * storedScale seeds, and that Env reads back, never touch real user settings.
 */
#include "Env.h"
#include "TestFiles.h"

#include <QSettings>
#include <QtTest>

class TestEnv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsFolder;

    // Calls an invokable method by its exact registered name and returns what it returns.
    // DirectConnection makes the call run synchronously, so result is filled before the return.
    // const_cast is needed because invokeMethod takes a non-const object. The return argument is
    // built from the type name registered for T. An unknown name ends the whole test run through
    // qFatal instead of quietly returning the default value.
    template <typename T> static T invoke(const Env& env, const char* method)
    {
        T result{};
        const bool invoked =
            QMetaObject::invokeMethod(const_cast<Env*>(&env), method, Qt::DirectConnection,
                                      QReturnArgument<T>(QMetaType::typeName(qMetaTypeId<T>()), result));
        if (!invoked)
            qFatal("Env has no invokable %s", method);
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        // Must run before any QSettings object is built, so both the test's writes and Env's reads
        // land in m_settingsFolder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    }

    // The names are what QML looks up, so they are read through the meta-object.
    void buildValuesByName()
    {
        const Env env;
        QCOMPARE(env.objectName(), QStringLiteral("Env"));
        QCOMPARE(env.property("canUseFavoriteButtonStyle"), QVariant(true));
        QCOMPARE(env.property("classicView"), QVariant(false));
        QCOMPARE(env.property("hasDnsProxy"), QVariant(false));
        QCOMPARE(env.property("vpnConnectionInfoVisible"), QVariant(false));
        QCOMPARE(env.property("welcomeTransformationValue").toFloat(), -1.0f);
        QCOMPARE(env.property("maxFeedbackMessageLength"), QVariant(10000));
        QCOMPARE(env.property("maxUserNameOrEmailLength"), QVariant(64));

        // These names go through invoke, not property(), because they are invokable methods rather
        // than properties. Each string must match the method's registered name letter for letter.
        QCOMPARE(invoke<QString>(env, "signUpItemLink"), QString());
        QCOMPARE(invoke<bool>(env, "signUpItemVisible"), false);
        QCOMPARE(invoke<QString>(env, "wesiteLink"), QString());
        QCOMPARE(invoke<bool>(env, "forgotPasswordItemVisible"), false);
        QCOMPARE(invoke<QString>(env, "wireGuardProtocolName"), QStringLiteral("WireGuard"));
        QCOMPARE(invoke<bool>(env, "settingsUserName"), true);
        QCOMPARE(invoke<int>(env, "windowHeight"), 650);
        QCOMPARE(Env(true).classicView(), true);
    }

    void themeEditorMode_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("editorMode");
        // Only the exact lower-case text "true" turns editor mode on. "TRUE" and "1" leave it off,
        // and a null value means the variable is removed.
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false;
        QTest::newRow("1") << QByteArray("1") << false;
    }

    void themeEditorMode()
    {
        QFETCH(QByteArray, variable);
        QFETCH(bool, editorMode);
        if (variable.isNull())
            qunsetenv("VAZORUDUDE");
        else
            qputenv("VAZORUDUDE", variable);
        // Env is constructed after the variable is set, so the value it reads reflects this row.
        QCOMPARE(Env().property("themeEditorMode"), QVariant(editorMode));
        // Removes the variable again so later rows and tests start without it.
        qunsetenv("VAZORUDUDE");
    }

    void websiteLinkText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("withoutScheme");
        // With false the scheme and a trailing slash are cut off. A path is kept without its final
        // slash. With true the address comes back unchanged.
        QTest::newRow("scheme://host/") << "https://orvane.example/"
                                        << "orvane.example";
        QTest::newRow("no trailing slash") << "https://orvane.example"
                                           << "orvane.example";
        QTest::newRow("path") << "http://orvane.example/en/"
                              << "orvane.example/en";
        // Only the leading scheme is removed, not the same word inside the host name.
        QTest::newRow("scheme name inside host") << "https://https.example/"
                                                 << "https.example";
        QTest::newRow("empty") << ""
                               << "";
    }

    void websiteLinkText()
    {
        QFETCH(QString, address);
        QFETCH(QString, withoutScheme);
        QCOMPARE(Env::websiteLinkText(address, false), withoutScheme);
        QCOMPARE(Env::websiteLinkText(address, true), address);
    }

    void deploymentSwitchesHasDnsProxy_data()
    {
        QTest::addColumn<QByteArray>("deployment");
        QTest::addColumn<bool>("hasDnsProxy");
        // A null deployment leaves the file unwritten, so deployedTraits gets the path of a file
        // that does not exist.
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("no group") << QByteArray("[Backend]\nport=8443\n") << false;
        // The key counts only in the [Features] group. "true", "TRUE" and "1" all switch it on,
        // while "false", an empty value and any other text leave it off.
        QTest::newRow("true") << QByteArray("[Features]\nhasDnsProxy=true\n") << true;
        QTest::newRow("TRUE") << QByteArray("[Features]\nhasDnsProxy=TRUE\n") << true;
        QTest::newRow("1") << QByteArray("[Features]\nhasDnsProxy=1\n") << true;
        QTest::newRow("false") << QByteArray("[Features]\nhasDnsProxy=false\n") << false;
        // Not a truth value: the brand's value, not Qt's "any other text is true".
        QTest::newRow("yes please") << QByteArray("[Features]\nhasDnsProxy=yes please\n") << false;
        QTest::newRow("empty") << QByteArray("[Features]\nhasDnsProxy=\n") << false;
        QTest::newRow("other group") << QByteArray("[Backend]\nhasDnsProxy=true\n") << false;
    }

    void deploymentSwitchesHasDnsProxy()
    {
        QFETCH(QByteArray, deployment);
        QFETCH(bool, hasDnsProxy);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("deployment.ini"));
        if (!deployment.isNull())
            QVERIFY(TestFiles::writeFile(file, deployment));
        // The switch lies over the brand table; the brand's other traits stay.
        const Brand::Traits traits = Brand::deployedTraits(QStringLiteral("corvexvpn"), file);
        QCOMPARE(traits.hasDnsProxy, hasDnsProxy);
        // The protocol name still comes from the brand table for this brand, whatever the
        // deployment file says.
        QCOMPARE(traits.wireGuardProtocolName, QStringLiteral("Corvex"));
        // Brand::traits without a deployment file shows the table value that the switch overrides.
        QCOMPARE(Brand::traits(QStringLiteral("corvexvpn")).hasDnsProxy, false);
    }

    void storedScale_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("scaleDown");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("80") << QVariant(QStringLiteral("80")) << true;
        // A value stored as a number is read the same way as text. Below 100 means scale down,
        // while 100, 120 and no value mean scale up.
        QTest::newRow("90 as number") << QVariant(90) << true;
        QTest::newRow("100") << QVariant(QStringLiteral("100")) << false;
        QTest::newRow("120") << QVariant(QStringLiteral("120")) << false;
    }

    void storedScale()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, scaleDown);
        {
            // The inner block destroys this QSettings, which writes its changes out, before Env
            // reads the same settings.
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VPN"),
                               QStringLiteral("Orvane VPN"));
            // Clearing first keeps a value from an earlier row out of this one.
            settings.clear();
            if (stored.isValid())
                settings.setValue(QStringLiteral("Settings/scale"), stored);
        }
        const Env env;
        QCOMPARE(invoke<bool>(env, "scaleDown"), scaleDown);
        // In every row here scaleUp is the exact opposite of scaleDown.
        QCOMPARE(invoke<bool>(env, "scaleUp"), !scaleDown);
    }
};

QTEST_GUILESS_MAIN(TestEnv)
#include "test_env.moc"
