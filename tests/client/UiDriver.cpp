/*
 * Acts on the client's window in two ways. It asks the UI probe about items over a local socket:
 * each request is one line of compact JSON, and each answer is one line back. It sends real input
 * with xdotool on the client's display and waits after each event for the pages to take it in.
 * click joins the two: it polls until the item is found at the same spot twice in a row, spaces
 * clicks apart, then moves the pointer there and clicks.
 */
#include "UiDriver.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

constexpr int ProbeTimeoutMs = 5000;
// Time for the pages to take in one input event before the next.
constexpr int InputSettleMs = 150;
// Two presses closer than this are one double click, whose second press the
// buttons do not take as a click (Qt's double-click interval is 400 ms).
constexpr int DoubleClickGapMs = 500;
// An item in the same place this long has stopped moving (the pages' slides take 220 ms).
constexpr int StandingStillMs = 100;

} // namespace

UiDriver::UiDriver(const QString& displayName, const QString& probeSocket)
    : m_displayName(displayName), m_probeSocket(probeSocket)
{
}

bool UiDriver::inputToolInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool UiDriver::connectProbe()
{
    // A live connection is reused; abort drops a broken one before the new connect.
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    m_socket.abort();
    m_socket.connectToServer(m_probeSocket);
    return m_socket.waitForConnected(ProbeTimeoutMs);
}

QJsonObject UiDriver::find(const QJsonObject& selector, const QString& property)
{
    if (!connectProbe())
        return {{QStringLiteral("found"), false}};
    // The answer carries a value only when a property name was added to the request.
    QJsonObject request = selector;
    if (!property.isEmpty())
        request.insert(QStringLiteral("property"), property);
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // Waits until the answer's whole line has arrived, since one read may bring only part of it.
    while (!m_socket.canReadLine()) {
        if (!m_socket.waitForReadyRead(ProbeTimeoutMs))
            return {{QStringLiteral("found"), false}};
    }
    // A line that is not a JSON object yields an empty object, whose missing found reads as false.
    return QJsonDocument::fromJson(m_socket.readLine()).object();
}

QVariant UiDriver::value(const QJsonObject& selector, const QString& property)
{
    const QJsonObject answer = find(selector, property);
    return answer.value(QStringLiteral("found")).toBool() ? answer.value(QStringLiteral("value")).toVariant()
                                                          : QVariant();
}

bool UiDriver::click(const QJsonObject& selector, int timeoutMs)
{
    // Shown and standing still: a page sliding in is clicked where it stops.
    QJsonObject item;
    // Two finds 100 ms apart must give the same x and y. The first answer stays in item and
    // supplies the coordinates clicked.
    const auto standsStill = [&] {
        item = find(selector);
        if (!item.value(QStringLiteral("found")).toBool())
            return false;
        QTest::qWait(StandingStillMs);
        const QJsonObject again = find(selector);
        return again.value(QStringLiteral("x")) == item.value(QStringLiteral("x")) &&
               again.value(QStringLiteral("y")) == item.value(QStringLiteral("y"));
    };
    if (!QTest::qWaitFor(standsStill, timeoutMs))
        return false;
    // Example: if the last click was 200 ms ago, this waits 300 ms, so the two are never read as
    // one double click.
    if (m_lastClick.isValid() && m_lastClick.elapsed() < DoubleClickGapMs)
        QTest::qWait(int(DoubleClickGapMs - m_lastClick.elapsed()));
    // Restarted before the input is sent, so the gap counts from this click even if xdotool fails.
    m_lastClick.start();
    return input({QStringLiteral("mousemove"), QString::number(item.value(QStringLiteral("x")).toInt()),
                  QString::number(item.value(QStringLiteral("y")).toInt()), QStringLiteral("click"),
                  QStringLiteral("1")});
}

bool UiDriver::type(const QString& text)
{
    // Sends 20 ms between keystrokes.
    return input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool UiDriver::key(const QString& name)
{
    return input({QStringLiteral("key"), name});
}

bool UiDriver::replaceText(const QJsonObject& field, const QString& text)
{
    // ctrl+a selects the field's old text, so the typed text replaces it.
    return click(field) && key(QStringLiteral("ctrl+a")) && type(text);
}

bool UiDriver::input(const QStringList& arguments)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only DISPLAY is changed, so xdotool acts on the client's virtual display.
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // Success needs xdotool to exit with 0 within 10 s. The settle wait below happens either way.
    const bool done = xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    QTest::qWait(InputSettleMs);
    return done;
}
