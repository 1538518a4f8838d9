/*
 * Tests Deployment, which reads backend, credential and WireGuard settings from an INI file. An
 * absent file yields built-in defaults. A written file is read section by section, with a relative
 * caFile resolved against the file's own folder.
 */
#include "Deployment.h"

#include <QtTest>

class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaults()
    {
        QTemporaryDir folder;
        const Deployment deployment(folder.filePath(QStringLiteral("deployment.ini")));
        QCOMPARE(deployment.dataHost(), QStringLiteral("data.orvanevpn.invalid"));
        QCOMPARE(deployment.port(), quint16(443));
        QVERIFY(deployment.caFile().isEmpty());
        QVERIFY(deployment.validationToken().isEmpty());
        QCOMPARE(deployment.internetCheckAddress(), QStringLiteral("https://www.example.com/"));
        // Even without a file, a nonzero credential key is provided.
        QVERIFY(deployment.credentialKey() != 0);
        QCOMPARE(deployment.wireGuardServerPort(), quint16(55888));
    }

    void readsTheLabFormat()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("deployment.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; demo\n[Backend]\ndataHost=api.orvane.lab\naccountHost=account.orvane.lab\n"
                   "feedbackHost=feedback.orvane.lab\nport=8443\ncaFile=backend-ca.crt\n"
                   "validationToken=abc\nfeedbackToken=$2b$10$xyz\n"
                   "internetCheckAddress=https://api.orvane.lab:8443/v3/geoip\n"
                   "[Credentials]\nkey=0123456789abcdefghijklmnopqrstuv\n"
                   "[WireGuard]\nserverPublicKey=pub=\nserverPort=99999\n");
        file.close();

        const Deployment deployment(file.fileName());
        QCOMPARE(deployment.accountHost(), QStringLiteral("account.orvane.lab"));
        QCOMPARE(deployment.port(), quint16(8443));
        QCOMPARE(deployment.caFile(), folder.filePath(QStringLiteral("backend-ca.crt")));
        QCOMPARE(deployment.feedbackToken(), QStringLiteral("$2b$10$xyz"));
        QCOMPARE(deployment.wireGuardServerPublicKey(), QStringLiteral("pub="));
        // 99999 does not fit in 16 bits, so the default 55888 is kept instead.
        QCOMPARE(deployment.wireGuardServerPort(), quint16(55888));

        const Deployment missing(folder.filePath(QStringLiteral("none.ini")));
        // The key from the file differs from the default key, and rereading the same file gives
        // the same key.
        QVERIFY(deployment.credentialKey() != missing.credentialKey());
        QCOMPARE(Deployment(file.fileName()).credentialKey(), deployment.credentialKey());
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "test_deployment.moc"
