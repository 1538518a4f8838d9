/*
 * Exercises ThreatLogModel, the list of blocked domains with hit counts, first and last times and
 * an allowed flag, together with the ThreatLogStore file behind it. Every test builds its model on
 * the same file name in a temporary folder, and cleanup removes that file after each run so no
 * saved list reaches the next test. The two helpers read rows back through data() and the model's
 * roles, so assertions see what a view would see after search filtering and in the model's row
 * order.
 */
#include "ThreatLogModel.h"
#include "ThreatLogStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads DomainRole row by row, so the result reflects both the current search text and the order
// the model gives its rows.
QStringList shownDomains(const ThreatLogModel& model)
{
    QStringList domains;
    for (int row = 0; row < model.rowCount(); ++row)
        domains << model.data(model.index(row), ThreatLogModel::DomainRole).toString();
    return domains;
}

// Linear search by domain; when the domain is not shown it returns an invalid QVariant, which
// toInt, toBool and toString turn into 0, false and an empty string.
QVariant roleOf(const ThreatLogModel& model, const QString& domain, ThreatLogModel::Role role)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), ThreatLogModel::DomainRole).toString() == domain)
            return model.data(model.index(row), role);
    }
    return QVariant();
}

} // namespace

// The threat log: counts and times per domain, search, the file it survives a
// restart in, and what "Allow" accepts.
class TestThreatLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString storePath() const { return m_folder.filePath("threat-log.json"); }

private slots:
    // Qt calls cleanup after each test function and each data row, so every model starts without a
    // saved file.
    void cleanup() { QFile::remove(storePath()); }

    void countsTimesOrderAndSearch()
    {
        ThreatLogModel model(storePath());
        const QDateTime start(QDate(2026, 12, 13), QTime(10, 0, 0));
        model.addBlockedAt("ads.example.net", start);
        // The capitalised name is expected back as tracker.example.com, in lower case.
        model.addBlockedAt("Tracker.Example.com", start.addSecs(60));
        model.addBlockedAt("ads.example.net", start.addSecs(120));
        model.addBlockedAt("ads.example.net", start.addSecs(90));

        // totalCount counts distinct domains, not hits: three ads hits and one tracker hit give 2.
        QCOMPARE(model.totalCount(), 2);
        QCOMPARE(shownDomains(model), QStringList({"ads.example.net", "tracker.example.com"}));
        // Three hits on one domain merge into a single row with CountRole 3.
        QCOMPARE(roleOf(model, "ads.example.net", ThreatLogModel::CountRole).toInt(), 3);
        // Times come back as formatted text, and first seen is the earliest hit, at +0 s.
        QCOMPARE(roleOf(model, "ads.example.net", ThreatLogModel::FirstSeenRole).toString(),
                 QString("2026-12-13 10:00:00"));
        // A hit read late does not move the last time back.
        QCOMPARE(roleOf(model, "ads.example.net", ThreatLogModel::LastSeenRole).toString(),
                 QString("2026-12-13 10:02:00"));

        // A leading blank and capitals in the search text still match the tracker row.
        model.setSearchText(" TRACK");
        QCOMPARE(shownDomains(model), QStringList{"tracker.example.com"});
        model.setSearchText("nothing");
        QCOMPARE(model.rowCount(), 0);
        // Search narrows rowCount but leaves totalCount at the full 2.
        QCOMPARE(model.totalCount(), 2);
        model.setSearchText("");
        QCOMPARE(model.rowCount(), 2);
    }

    void listSurvivesARestart()
    {
        {
            // The model lives in an inner scope so its destructor runs, and saves, before the
            // reload below.
            ThreatLogModel model(storePath());
            model.addBlocked("ads.example.net");
            model.addBlocked("ads.example.net");
            model.addBlocked("malware.example.org");
            // A successful allow result marks this domain allowed; the reload must keep that flag.
            model.onAllowFinished("malware.example.org", true);
            // Saved when the model goes, although the save delay has not passed.
        }
        ThreatLogModel reloaded(storePath());
        QCOMPARE(reloaded.totalCount(), 2);
        QCOMPARE(roleOf(reloaded, "ads.example.net", ThreatLogModel::CountRole).toInt(), 2);
        QCOMPARE(roleOf(reloaded, "malware.example.org", ThreatLogModel::AllowedRole).toBool(), true);
        QCOMPARE(roleOf(reloaded, "ads.example.net", ThreatLogModel::AllowedRole).toBool(), false);
    }

    // A damaged file costs the old list but not the new one, and is kept aside.
    void damagedFileStartsAnEmptyList()
    {
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A JSON array cut off in the middle of an object, which cannot be parsed.
        file.write("[{\"domain\": \"ads.example.net\", \"count\": ");
        file.close();
        ThreatLogModel model(storePath());
        // A parse failure gives an empty model rather than a failed construction.
        QCOMPARE(model.totalCount(), 0);
        QVERIFY(QFile::exists(storePath() + ".damaged"));
        model.addBlocked("ads.example.net");
        // saveNow writes at once instead of waiting for the save delay.
        model.saveNow();
        // A separate store on the same path reads back the one new entry, so the new list replaced
        // the damaged content there.
        QCOMPARE(ThreatLogStore(storePath()).load().size(), 1);
    }

    void allowTakesDomainNamesOnly_data()
    {
        // entry goes to allow(); requested is the name expected in allowRequested, and an empty
        // one means the entry is refused.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("requested");
        QTest::newRow("name") << "ads.example.net"
                              << "ads.example.net";
        // Capitals are lowered and the final dot dropped before the request goes out.
        QTest::newRow("capitals and final dot") << "Ads.Example.NET."
                                                << "ads.example.net";
        QTest::newRow("pattern") << "ads.*"
                                 << "";
        QTest::newRow("wildcard label") << "*.example.net"
                                        << "";
        // A single label is refused; the accepted rows have at least two labels.
        QTest::newRow("single label") << "localhost"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank inside") << "ads example.net"
                                      << "";
        QTest::newRow("hyphen at a label's end") << "ads-.example.net"
                                                 << "";
        QTest::newRow("empty label") << "ads..example.net"
                                     << "";
        QTest::newRow("line feed") << "ads.example.net\n=evil.example"
                                   << "";
        // Four numeric labels are taken as an address, not a name.
        QTest::newRow("address") << "10.8.0.1"
                                 << "";
        // DNS labels hold at most 63 characters, so a 64-character first label is refused.
        QTest::newRow("too long") << QString(64, 'a') + ".example"
                                  << "";
    }

    void allowTakesDomainNamesOnly()
    {
        QFETCH(QString, entry);
        QFETCH(QString, requested);
        ThreatLogModel model(storePath());
        QSignalSpy asked(&model, &ThreatLogModel::allowRequested);
        QSignalSpy refused(&model, &ThreatLogModel::allowRefused);
        // allow() returns true exactly when a request is expected.
        QCOMPARE(model.allow(entry), !requested.isEmpty());
        // Exactly one of the two signals fires per call.
        QCOMPARE(asked.size(), requested.isEmpty() ? 0 : 1);
        QCOMPARE(refused.size(), requested.isEmpty() ? 1 : 0);
        if (!requested.isEmpty())
            QCOMPARE(asked.first().first().toString(), requested);
    }

    // The entry shows as allowed only once the allow list has it.
    void allowedOnlyWhenTheHelperSucceeded()
    {
        ThreatLogModel model(storePath());
        model.addBlocked("ads.example.net");
        QSignalSpy refused(&model, &ThreatLogModel::allowRefused);
        model.onAllowFinished("ads.example.net", false);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(roleOf(model, "ads.example.net", ThreatLogModel::AllowedRole).toBool(), false);
        // The spy is made after the refusal so it counts just the change from the successful call.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.onAllowFinished("ads.example.net", true);
        // One dataChanged, for the row whose flag turned true.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(roleOf(model, "ads.example.net", ThreatLogModel::AllowedRole).toBool(), true);
    }
};

QTEST_MAIN(TestThreatLog)
#include "test_threatlog.moc"
