/*
 * Runs the self-test as a timed state machine over four checks. start() resets the per-check
 * arrays and arms the start timer; its timeout asks every open check and starts the repeating
 * retry timer and the time limit. Probe signals reach the on… handlers, which turn each answer
 * into an outcome and pass it to record(). record() drops answers nobody awaits and ends the run
 * early once every check passed or was skipped. The limit timer forces finish(), which settles the
 * status and logs it; m_outcomes, m_seen and m_asked are indexed by Check and shared by all these
 * steps.
 */
#include "LeakSelfTest.h"

#include "LeakProbes.h"

#include <QDebug>
#include <QVariantMap>

LeakSelfTest::LeakSelfTest(LeakProbes* probes, QObject* parent) : QObject(parent), m_probes(probes)
{
    setObjectName(QStringLiteral("LeakSelfTest"));
    // Only the start and limit timers fire once; the retry timer repeats until finish() or stop()
    // halts it.
    m_startTimer.setSingleShot(true);
    m_limitTimer.setSingleShot(true);
    setTimings(StartDelayMs, RetryIntervalMs, TimeLimitMs);
    // The retry and limit clocks start only after the first questions, so with the defaults
    // questions go out at 2000 ms, 3500 ms, 5000 ms and so on, and the run ends at the latest
    // 14000 ms after start().
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        askAll();
        m_retryTimer.start();
        m_limitTimer.start();
    });
    connect(&m_retryTimer, &QTimer::timeout, this, &LeakSelfTest::askAll);
    connect(&m_limitTimer, &QTimer::timeout, this, &LeakSelfTest::finish);
    // Every answer, however late, arrives through these signals; record() decides whether it still
    // counts.
    connect(m_probes, &LeakProbes::publicAddressFound, this, &LeakSelfTest::onPublicAddress);
    connect(m_probes, &LeakProbes::resolverIdentityFound, this, &LeakSelfTest::onResolverIdentity);
    connect(m_probes, &LeakProbes::ipv6ExposureFound, this, &LeakSelfTest::onIpv6Exposure);
    connect(m_probes, &LeakProbes::killSwitchStateFound, this, &LeakSelfTest::onKillSwitchState);
}

void LeakSelfTest::setTimings(int startDelayMs, int retryIntervalMs, int timeLimitMs)
{
    m_startTimer.setInterval(startDelayMs);
    m_retryTimer.setInterval(retryIntervalMs);
    m_limitTimer.setInterval(timeLimitMs);
}

void LeakSelfTest::start(const Expectation& expectation)
{
    // stop() sets every outcome back to Pending and clears seen texts and open questions, so
    // Address and DNS begin Pending and a previous run's late answers are dropped.
    stop();
    m_expectation = expectation;
    // IPv6 and the kill switch are checked only when the expectation switches them on; otherwise
    // they are Skipped and count as done.
    m_outcomes[Ipv6] = expectation.ipv6Off ? Pending : Skipped;
    m_outcomes[KillSwitch] = expectation.killSwitchOn ? Pending : Skipped;
    m_status = Checking;
    // The status is Checking from here, though the first question waits for the start delay.
    emit changed();
    m_startTimer.start();
}

void LeakSelfTest::stop()
{
    m_startTimer.stop();
    m_retryTimer.stop();
    m_limitTimer.stop();
    for (int check = 0; check < CheckCount; ++check) {
        m_outcomes[check] = Pending;
        m_seen[check].clear();
        m_asked[check] = false;
    }
    // The arrays are reset even when already idle, but changed() is emitted only on a real
    // transition.
    if (m_status == Idle)
        return;
    m_status = Idle;
    emit changed();
}

// Every check not passed yet is asked (again), unless its last question is still open.
void LeakSelfTest::askAll()
{
    for (int check = 0; check < CheckCount; ++check) {
        // Leak and Unknown outcomes are asked again, so a tunnel still settling can still pass; a
        // check whose answer is still awaited is not asked a second time.
        if (m_outcomes[check] != Passed && m_outcomes[check] != Skipped && !m_asked[check])
            ask(Check(check));
    }
}

// A probe may answer at once, so the question is marked open before it is asked.
void LeakSelfTest::ask(Check check)
{
    m_asked[check] = true;
    switch (check) {
    case Address:
        m_probes->requestPublicAddress();
        break;
    case Dns:
        m_probes->requestResolverIdentity();
        break;
    case Ipv6:
        m_probes->requestIpv6Exposure();
        break;
    case KillSwitch:
        m_probes->requestKillSwitchState();
        break;
    }
}

void LeakSelfTest::onPublicAddress(const QString& address)
{
    if (address.isEmpty())
        record(Address, Unknown, tr("no answer from the server"));
    else if (m_expectation.realAddress.isEmpty())
        record(Address, Unknown, tr("the address without VPN is not known"));
    else
        record(Address, address == m_expectation.realAddress ? Leak : Passed, address);
}

void LeakSelfTest::onResolverIdentity(const QStringList& addresses)
{
    const QStringList& named = m_expectation.resolvers;
    const QStringList& outside = m_expectation.userResolvers;
    if (named.isEmpty() && outside.isEmpty()) {
        record(Dns, Unknown, tr("no DNS server to expect"));
        return;
    }
    if (addresses.isEmpty()) {
        record(Dns, Unknown, tr("the answering server did not tell who it is"));
        return;
    }
    bool expected = false;
    for (const QString& address : addresses)
        expected = expected || (named.isEmpty() ? !outside.contains(address) : named.contains(address));
    record(Dns, expected ? Passed : Leak, addresses.join(QStringLiteral(", ")));
}

void LeakSelfTest::onIpv6Exposure(const QStringList& addresses)
{
    record(Ipv6, addresses.isEmpty() ? Passed : Leak, addresses.join(QStringLiteral(", ")));
}

void LeakSelfTest::onKillSwitchState(int state)
{
    // Any value other than the two known states gives Unknown.
    if (state == LeakProbes::BlockInForce)
        record(KillSwitch, Passed, QString());
    else if (state == LeakProbes::BlockMissing)
        record(KillSwitch, Leak, tr("the block is not in force"));
    else
        record(KillSwitch, Unknown, tr("the kill switch tool did not tell"));
}

// Answers that come while no question of this run is open (after the end, or
// for a run stopped before) are not this run's.
void LeakSelfTest::record(Check check, Outcome outcome, const QString& seen)
{
    if (m_status != Checking || !m_asked[check])
        return;
    // Closing the question lets the next retry tick ask again when this outcome is Leak or
    // Unknown.
    m_asked[check] = false;
    m_outcomes[check] = outcome;
    m_seen[check] = seen;
    emit changed();
    // Only an all Passed or Skipped set ends the run early; a Leak or Unknown waits for retries or
    // the time limit.
    for (Outcome each : m_outcomes) {
        if (each != Passed && each != Skipped)
            return;
    }
    finish();
}

void LeakSelfTest::finish()
{
    // Stopping the timers first means no further questions go out, whether the limit timer or
    // record() called this.
    m_startTimer.stop();
    m_retryTimer.stop();
    m_limitTimer.stop();
    bool unknown = false;
    for (int check = 0; check < CheckCount; ++check) {
        // With no question open, record() drops any answer still on its way.
        m_asked[check] = false;
        // A check still unanswered here becomes Unknown.
        if (m_outcomes[check] == Pending) {
            m_outcomes[check] = Unknown;
            m_seen[check] = tr("no answer in time");
        }
        unknown = unknown || m_outcomes[check] == Unknown;
    }
    // A leak outweighs unknowns: any Leak gives LeakFound, else any Unknown gives CouldNotCheck,
    // else Protected; Skipped checks count as done.
    m_status = !leakNames().isEmpty() ? LeakFound : unknown ? CouldNotCheck : Protected;
    logResult();
    emit changed();
    emit finished(m_status);
}

QStringList LeakSelfTest::leakNames() const
{
    QStringList names;
    for (int check = 0; check < CheckCount; ++check) {
        // Names come in Check order and in the interface's language, e.g. "Address, IPv6".
        if (m_outcomes[check] == Leak)
            names << checkName(Check(check));
    }
    return names;
}

QString LeakSelfTest::statusText() const
{
    switch (m_status) {
    case Checking:
        return tr("Checking…");
    case Protected:
        return tr("Protected");
    case LeakFound:
        return tr("Leak found: %1").arg(leakNames().join(QStringLiteral(", ")));
    case CouldNotCheck:
        return tr("Could not check");
    default:
        return QString();
    }
}

QVariantList LeakSelfTest::checks() const
{
    QVariantList list;
    // One map per check in Check order, Skipped checks included.
    for (int check = 0; check < CheckCount; ++check) {
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), checkName(Check(check)));
        entry.insert(QStringLiteral("result"), resultKey(m_outcomes[check]));
        entry.insert(QStringLiteral("text"), resultText(m_outcomes[check]));
        entry.insert(QStringLiteral("seen"), m_seen[check]);
        list << entry;
    }
    return list;
}

QString LeakSelfTest::checkName(Check check)
{
    switch (check) {
    case Address:
        return tr("Address");
    case Dns:
        return tr("DNS");
    case Ipv6:
        return tr("IPv6");
    case KillSwitch:
        return tr("Kill switch");
    }
    return QString();
}

QString LeakSelfTest::resultKey(Outcome outcome)
{
    // Indexed by the Outcome value, so this order must follow the enum's declaration order.
    static const char* const keys[] = {"pending", "passed", "leak", "unknown", "skipped"};
    return QLatin1String(keys[outcome]);
}

QString LeakSelfTest::resultText(Outcome outcome)
{
    switch (outcome) {
    case Pending:
        return tr("Checking…");
    case Passed:
        return tr("Protected");
    case Leak:
        return tr("Leak found");
    case Unknown:
        return tr("Could not check");
    case Skipped:
        return tr("Not checked (switched off)");
    }
    return QString();
}

// The log keeps the checks' own words, whatever the interface's language.
void LeakSelfTest::logResult() const
{
    static const char* const names[] = {"address", "DNS", "IPv6", "kill switch"};
    QStringList parts;
    for (int check = 0; check < CheckCount; ++check) {
        QString part = QStringLiteral("%1 %2").arg(QLatin1String(names[check]), resultKey(m_outcomes[check]));
        if (!m_seen[check].isEmpty())
            part += QStringLiteral(" (%1)").arg(m_seen[check]);
        parts << part;
    }
    // Indexed by Status; this order follows its values 0 to 4, as names above follows Check.
    static const char* const results[] = {"idle", "checking", "protected", "leak found", "could not check"};
    const QString line =
        QStringLiteral("%1: Leak self-test: %2; %3")
            .arg(objectName(), QLatin1String(results[m_status]), parts.join(QStringLiteral(", ")));
    if (m_status == Protected)
        qInfo().noquote() << line;
    else
        qWarning().noquote() << line;
}
