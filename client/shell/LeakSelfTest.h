#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class LeakProbes;

// Checks, a moment after Connected and without the user asking, that the
// protection holds: the public address the backend sees is no longer the real
// one, the system's DNS look-ups reach the resolver the DNS choice names, IPv6
// does not leave past the tunnel when it is switched off, and the kill switch's
// block is in force when it is on. A check that fails is asked again until the
// time is up, so that a tunnel still settling is not taken for a leak; what no
// probe answered is "could not check", never "protected". The result is logged.
class LeakSelfTest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // One map per check: "name", "result" ("passed", "leak", "unknown",
    // "skipped", "pending"), "text" (the result for people) and "seen".
    Q_PROPERTY(QVariantList checks READ checks NOTIFY changed)

public:
    enum Status { Idle = 0, Checking = 1, Protected = 2, LeakFound = 3, CouldNotCheck = 4 };
    Q_ENUM(Status)
    enum Check { Address = 0, Dns = 1, Ipv6 = 2, KillSwitch = 3 };
    enum Outcome { Pending, Passed, Leak, Unknown, Skipped };

    // What protection this connection must show.
    struct Expectation
    {
        // The public address recorded while disconnected; empty when unknown.
        QString realAddress;
        // The resolvers the DNS choice names: the tunnel's or the custom ones.
        QStringList resolvers;
        // The user's own resolvers. Without resolvers named (the DNS proxy picks
        // its own), an answer from one of these is the leak, any other passes.
        QStringList userResolvers;
        bool ipv6Off = true;
        bool killSwitchOn = false;
    };

    static constexpr int StartDelayMs = 2000;
    static constexpr int RetryIntervalMs = 1500;
    static constexpr int TimeLimitMs = 12000;

    explicit LeakSelfTest(LeakProbes* probes, QObject* parent = nullptr);

    void setTimings(int startDelayMs, int retryIntervalMs, int timeLimitMs);
    // Starts after the start delay; a run under way ends without result first.
    void start(const Expectation& expectation);
    // Back to idle; late answers are ignored.
    void stop();

    int status() const { return m_status; }
    QString statusText() const;
    QVariantList checks() const;
    Outcome outcome(Check check) const { return m_outcomes[check]; }

signals:
    void changed();
    void finished(int status);

private:
    static constexpr int CheckCount = 4;

    void askAll();
    void ask(Check check);
    void onPublicAddress(const QString& address);
    void onResolverIdentity(const QStringList& addresses);
    void onIpv6Exposure(const QStringList& addresses);
    void onKillSwitchState(int state);
    void record(Check check, Outcome outcome, const QString& seen);
    void finishIfDone();
    void finish();
    QStringList leakNames() const;
    static QString checkName(Check check);
    static QString resultKey(Outcome outcome);
    static QString resultText(Outcome outcome);
    void logResult() const;

    LeakProbes* m_probes;
    Expectation m_expectation;
    Status m_status = Idle;
    Outcome m_outcomes[CheckCount] = {Pending, Pending, Pending, Pending};
    QString m_seen[CheckCount];
    bool m_asked[CheckCount] = {};
    QTimer m_startTimer;
    QTimer m_retryTimer;
    QTimer m_limitTimer;
};
