/*
 * Tests the classic and modern themes: setting values by key, saving and loading the branding
 * file, skipping bad values, reloading when the file changes on disk, dark-mode colour choice, the
 * helpers that split and join light/dark colour data, read-only detection and the list model an
 * editor uses. init gives each test its own temporary folder, and cleanup removes it. Branding
 * files are built by brandingFile as a [Main] section with the version and extra keys, followed by
 * a [Style] section.
 */
#include "ClassicTheme.h"
#include "LogCapture.h"
#include "ModernTheme.h"
#include "TestFiles.h"
#include "ThemeListModel.h"

#include <QSaveFile>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// Any style other than "classic" gives the modern theme.
std::unique_ptr<Theme> makeTheme(const QString& style)
{
    if (style == QLatin1String("classic"))
        return std::make_unique<ClassicTheme>();
    return std::make_unique<ModernTheme>();
}

// A value of the setting's type that differs from its built-in one.
QString otherValue(const ThemeProperty& property, int n)
{
    // Colours become a light/dark pair of six hex digits; n = 1 gives "#100001/#200001". Floats
    // become n + 0.5, flags flip, and any other type gets a numbered picture path.
    if (property.dataType == QLatin1String("Color"))
        return QStringLiteral("#%1/#%2").arg(0x100000 + n, 6, 16).arg(0x200000 + n, 6, 16);
    if (property.dataType == QLatin1String("Float"))
        return QString::number(n + 0.5);
    if (property.dataType == QLatin1String("Bool"))
        return property.value == QLatin1String("true") ? QStringLiteral("false") : QStringLiteral("true");
    return QStringLiteral("images/picture%1.png").arg(n);
}

QByteArray brandingFile(int version, const QByteArray& main, const QByteArray& style)
{
    // For example, (1, "brandingEnabled=true", "") gives
    // "[Main]\nversion=1\nbrandingEnabled=true\n[Style]\n\n".
    return "[Main]\nversion=" + QByteArray::number(version) + "\n" + main + "\n[Style]\n" + style + "\n";
}

} // namespace

// The themes and their branding file: load, save, watch, colour data.
class TestTheme : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;

    QString file(const QString& name) const { return m_folder->filePath(name); }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void cleanup() { m_folder.reset(); }

    void saveAndLoadRoundTripEverySetting_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("classic") << "classic";
        QTest::newRow("modern") << "modern";
    }

    void saveAndLoadRoundTripEverySetting()
    {
        QFETCH(QString, style);
        auto saved = makeTheme(style);
        int n = 0;
        // n rises with every property, so no two settings share a value, and setValue must accept
        // each one.
        for (const ThemeProperty& property : saved->properties())
            QVERIFY2(saved->setValue(property.key, otherValue(property, ++n)), qPrintable(property.key));
        const QString path = file(style + QStringLiteral(".ini"));

        QVERIFY(saved->save(QUrl::fromLocalFile(path)));
        auto loaded = makeTheme(style);
        QVERIFY(loaded->load(QUrl::fromLocalFile(path)));

        QCOMPARE(loaded->properties().size(), saved->properties().size());
        for (const ThemeProperty& property : saved->properties()) {
            QCOMPARE(loaded->value(property.key), property.value);
            // Proves every setting really changed, so the round trip cannot pass on built-in
            // values alone.
            QVERIFY(property.value != property.builtInValue);
        }
        QCOMPARE(loaded->darkStyle(), saved->darkStyle());
        // Loading makes the loaded file the theme's branding file.
        QCOMPARE(loaded->brandingFileName(), file(style + QStringLiteral(".ini")));
    }

    void qmlPropertiesFollowTheSettings()
    {
        ClassicTheme classic;
        QVERIFY(classic.setValue(QStringLiteral("generalBackgroundColor"), QStringLiteral("#123456")));
        QCOMPARE(classic.property("generalBackgroundColor").toString(), QStringLiteral("#123456"));
        QVERIFY(classic.setValue(QStringLiteral("generalGreyLabelOpacity"), QStringLiteral("0.25")));
        QCOMPARE(classic.property("generalGreyLabelOpacity").toReal(), 0.25);
        // The built-in logo holds until a branding file that enables branding is loaded.
        QCOMPARE(classic.property("generalLogoFileName").toString(), ClassicTheme::defaultLogo);

        // A logo at resources/logo.png beside the file replaces it, as a file URL.
        QVERIFY(TestFiles::writeFile(file(QStringLiteral("resources/logo.png")), "png"));
        QVERIFY(TestFiles::writeFile(file(QStringLiteral("classic.ini")),
                                     brandingFile(1, "brandingEnabled=true", "")));
        QVERIFY(classic.load(QUrl::fromLocalFile(file(QStringLiteral("classic.ini")))));
        QCOMPARE(classic.property("generalLogoFileName").toString(),
                 QUrl::fromLocalFile(file(QStringLiteral("resources/logo.png"))).toString());
    }

    void brokenAndUnknownValuesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("applied");

        // Accepted colours are a hex value, a light/dark name pair, and a quoted hex value with
        // alpha. Three parts are refused.
        QTest::newRow("colour") << QByteArray("accentColor=#102030") << "accentColor" << true;
        QTest::newRow("colour name pair") << QByteArray("accentColor=white/black") << "accentColor" << true;
        QTest::newRow("quoted colour with alpha")
            << QByteArray("accentColor=\"#ff102030\"") << "accentColor" << true;
        QTest::newRow("not a colour") << QByteArray("accentColor=notacolour") << "accentColor" << false;
        QTest::newRow("three colours") << QByteArray("accentColor=#111/#222/#333") << "accentColor" << false;
        QTest::newRow("number") << QByteArray("vpnConnectionIpLabelValueFontSize=18")
                                << "vpnConnectionIpLabelValueFontSize" << true;
        QTest::newRow("not a number") << QByteArray("vpnConnectionIpLabelValueFontSize=big")
                                      << "vpnConnectionIpLabelValueFontSize" << false;
        QTest::newRow("not a flag") << QByteArray("vpnConnectionButtonSwitchOnOffVisible=maybe")
                                    << "vpnConnectionButtonSwitchOnOffVisible" << false;
        QTest::newRow("unknown key") << QByteArray("noSuchColor=#000000") << "noSuchColor" << false;
    }

    void brokenAndUnknownValuesAreSkipped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(bool, applied);
        const QString path = file(QStringLiteral("modern.ini"));
        QVERIFY(TestFiles::writeFile(
            path, brandingFile(1, "brandingEnabled=true", line + "\ngray01Color=#010203")));
        ModernTheme theme;
        const QString builtIn = theme.value(key);
        LogCapture log;

        QVERIFY(theme.load(QUrl::fromLocalFile(path)));

        QCOMPARE(theme.value(QStringLiteral("gray01Color")), QStringLiteral("#010203"));
        // The expected value is the text after '=' with quotes removed, so "\"#ff102030\"" becomes
        // "#ff102030".
        const QString expected = QString::fromUtf8(line.mid(line.indexOf('=') + 1)).remove(QLatin1Char('"'));
        QCOMPARE(theme.value(key), applied ? expected : builtIn);
        const bool warned =
            log.count(QtWarningMsg, QRegularExpression(QStringLiteral("^ModernTheme: Invalid value"))) > 0;
        // Only a known key with a bad value warns; an unknown key is skipped without a warning.
        QCOMPARE(warned, !applied && theme.hasProperty(key));
    }

    void unusableFilesKeepTheBuiltInValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");

        QTest::newRow("another version") << brandingFile(7, "brandingEnabled=true", "accentColor=#102030")
                                         << "ModernTheme: Current version does not match file version (7)";
        QTest::newRow("branding switched off")
            << brandingFile(1, "brandingEnabled=false", "accentColor=#102030")
            << "ModernTheme: Branding style is not enabled!";
        // Empty content means no file is written. %1 is filled with the path below.
        QTest::newRow("no file") << QByteArray() << "ModernTheme: File '%1' does not exist!";
    }

    void unusableFilesKeepTheBuiltInValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        const QString path = file(QStringLiteral("modern.ini"));
        if (!content.isEmpty())
            QVERIFY(TestFiles::writeFile(path, content));
        ModernTheme theme;
        const QString builtIn = theme.value(QStringLiteral("accentColor"));
        LogCapture log;

        // load fails in every row and leaves the built-in value in place.
        QVERIFY(!theme.load(QUrl::fromLocalFile(path)));

        QCOMPARE(theme.value(QStringLiteral("accentColor")), builtIn);
        QVERIFY2(log.contains(QtWarningMsg, warning.arg(path)), qPrintable(log.lines().join('\n')));
    }

    void changedFileRestylesTheRunningTheme()
    {
        const QString path = file(QStringLiteral("classic.ini"));
        QVERIFY(TestFiles::writeFile(
            path, brandingFile(1, "brandingEnabled=true", "generalBackgroundColor=#111111")));
        ClassicTheme theme;
        QVERIFY(theme.load(QUrl::fromLocalFile(path)));
        QSignalSpy background(&theme, &ClassicTheme::generalBackgroundColorChanged);
        QSignalSpy data(&theme, &Theme::themeDataChanged);

        // Written in place.
        QVERIFY(TestFiles::writeFile(
            path, brandingFile(1, "brandingEnabled=true", "generalBackgroundColor=#222222")));
        // Waits up to five seconds for the watch to reload the file.
        QVERIFY(data.wait(5000));
        QVERIFY(!background.isEmpty());
        QCOMPARE(theme.generalBackgroundColor(), QStringLiteral("#222222"));

        // Replaced by a new file, as editors save.
        QSaveFile replacement(path);
        // QSaveFile writes a new file and, on commit, renames it over the path, so a different
        // file now stands there.
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        replacement.write(brandingFile(1, "brandingEnabled=true", "generalBackgroundColor=#333333"));
        QVERIFY(replacement.commit());
        QVERIFY(data.wait(5000));
        QCOMPARE(theme.generalBackgroundColor(), QStringLiteral("#333333"));

        // And once more, so the watch survived the replacement.
        QVERIFY(TestFiles::writeFile(
            path, brandingFile(1, "brandingEnabled=true", "generalBackgroundColor=#444444")));
        QVERIFY(data.wait(5000));
        QCOMPARE(theme.generalBackgroundColor(), QStringLiteral("#444444"));
    }

    void ownSaveIsNoChange()
    {
        const QString path = file(QStringLiteral("classic.ini"));
        QVERIFY(TestFiles::writeFile(path, brandingFile(1, "brandingEnabled=true", "")));
        ClassicTheme theme;
        QVERIFY(theme.load(QUrl::fromLocalFile(path)));
        QSignalSpy data(&theme, &Theme::themeDataChanged);
        LogCapture log;

        QVERIFY(theme.setValue(QStringLiteral("generalSectionColor"), QStringLiteral("#abcdef")));
        // With no argument, save writes back to the loaded file, as the "Save" log line with that
        // path shows.
        QVERIFY(theme.save());

        // Writing the theme's own file must not count as an outside change: no reload within one
        // second, and no change log.
        QVERIFY(!data.wait(1000));
        QVERIFY(!log.contains(QtInfoMsg, QStringLiteral("ClassicTheme: Branding file has changed")));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("ClassicTheme: Save '%1'").arg(path)));
    }

    void darkModeChoosesTheDarkColours()
    {
        ModernTheme theme;
        // Part 0 of the pair is the light colour and part 1 the dark one.
        QVERIFY(theme.setValue(QStringLiteral("accentColor"), QStringLiteral("#101010/#f0f0f0")));
        QCOMPARE(theme.accentColor(), QStringLiteral("#101010"));
        QSignalSpy accent(&theme, &ModernTheme::accentColorChanged);

        theme.setDarkMode(true);

        QCOMPARE(accent.count(), 1);
        QCOMPARE(theme.accentColor(), QStringLiteral("#f0f0f0"));
        // In dark mode the icon path gains a darkmode folder before the file name.
        QCOMPARE(theme.iconSource(QStringLiteral("n/login")),
                 QStringLiteral("qrc:/resources/icons/n/darkmode/login.png"));

        theme.swapColors();
        // swapColors swaps the two parts of each value. copyFromDarkToLight then copies the dark
        // part into the light one: "#f0f0f0/#101010" becomes "#101010/#101010".
        QCOMPARE(theme.value(QStringLiteral("accentColor")), QStringLiteral("#f0f0f0/#101010"));
        theme.copyFromDarkToLight();
        QCOMPARE(theme.value(QStringLiteral("accentColor")), QStringLiteral("#101010/#101010"));
    }

    void colourData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("darkReplaced");

        QTest::newRow("two colours") << "#f6f7f9/#1c1d21"
                                     << "#f6f7f9"
                                     << "#1c1d21"
                                     << "#f6f7f9/red";
        // One colour serves both modes, and replacing the dark part turns it into a pair.
        QTest::newRow("one colour") << "white"
                                    << "white"
                                    << "white"
                                    << "white/red";
        // Three parts give the first part for both modes, and replacement leaves the data
        // unchanged.
        QTest::newRow("three parts") << "a/b/c"
                                     << "a"
                                     << "a"
                                     << "a/b/c";
    }

    void colourData()
    {
        QFETCH(QString, data);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QFETCH(QString, darkReplaced);

        QCOMPARE(Theme::extractColorFromData(data, 0), light);
        QCOMPARE(Theme::extractColorFromData(data, 1), dark);
        QCOMPARE(Theme::replaceColorInData(data, QStringLiteral("red"), 1), darkReplaced);
        // With true as the third argument, the result is the light colour alone, even where dark
        // differs, as in the first row.
        QCOMPARE(Theme::packColorsToData(light, dark, true), light);
    }

    void colourOpacity()
    {
        ClassicTheme theme;
        // The opacity becomes a leading alpha byte: 0.5 gives 80, so "#80336699". A named colour
        // is resolved first, so white at 0 gives "#00ffffff".
        QCOMPARE(theme.colorOpacity(QStringLiteral("#336699"), 0.5), QStringLiteral("#80336699"));
        QCOMPARE(theme.colorOpacity(QStringLiteral("white"), 0), QStringLiteral("#00ffffff"));
    }

    void readOnlyDetection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");

        QTest::newRow("writable file") << "file" << false;
        QTest::newRow("new file in a writable folder") << "missing" << false;
        QTest::newRow("file without write permission") << "read-only" << true;
        QTest::newRow("path that is a folder") << "folder" << true;
        QTest::newRow("folder that does not exist") << "no folder" << true;
    }

    void readOnlyDetection()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        QString path = file(QStringLiteral("classic.ini"));
        if (kind == QLatin1String("file") || kind == QLatin1String("read-only"))
            QVERIFY(TestFiles::writeFile(path, brandingFile(1, "", "")));
        if (kind == QLatin1String("read-only")) {
            // Root can write to files that lack write permission, so this row cannot be shown
            // there and is skipped.
            if (geteuid() == 0)
                QSKIP("root writes files without write permission");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        if (kind == QLatin1String("no folder"))
            path = file(QStringLiteral("gone/classic.ini"));
        ClassicTheme theme;
        // The load result is ignored: several rows have no file, and only the read-only flag is
        // compared.
        theme.load(QUrl::fromLocalFile(path));

        QCOMPARE(theme.configIsReadOnly(), readOnly);
    }

    void editorListEditsTheTheme()
    {
        ModernTheme theme;
        ThemeListModel list(&theme);
        list.setCurrentSectionName(QStringLiteral("TabButton"));
        // The TabButton section has four properties, with tabBackgroundColor first.
        QCOMPARE(list.rowCount(), 4);
        QCOMPARE(list.data(list.index(0), ThemeListModel::ThemePropertyIdRole).toString(),
                 QStringLiteral("tabBackgroundColor"));
        QSignalSpy edited(&list, &ThemeListModel::themePropertyChanged);
        QSignalSpy tab(&theme, &ModernTheme::tabBackgroundColorChanged);
        LogCapture log;

        QVERIFY(
            list.updateCurrentThemeProperty(QStringLiteral("tabBackgroundColor"), QStringLiteral("#010101")));
        // An invalid colour is refused: neither signal fires again, the stored value keeps
        // #010101, and a warning is logged.
        QVERIFY(
            !list.updateCurrentThemeProperty(QStringLiteral("tabBackgroundColor"), QStringLiteral("nope")));

        QCOMPARE(edited.count(), 1);
        QCOMPARE(tab.count(), 1);
        QCOMPARE(theme.tabBackgroundColor(), QStringLiteral("#010101"));
        QCOMPARE(list.data(list.index(0), ThemeListModel::ThemePropertyDataRole).toString(),
                 QStringLiteral("#010101"));
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("ThemeListModel: Cannot set theme properties, internal error")));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
