// The connect step as a person sees it, in the lab (root): the real client in the
// lab's client namespace, logged in and on the lab's first server, its connect
// button clicked (xdotool) until its page says "Protected" (the UI probe), then
// switched off until it says "Not protected" (and, untimed, until the backend
// sees the client's own address again, as a person would wait). Each wait polls the probe every
// 10 ms or so, which is the figures' resolution. OpenVPN UDP, the default.
// Run by hand: build/bench/ui/bench_clientconnect [rounds]
#include "LabClient.h"
#include "LabCore.h"
#include "Median.h"

#include <QCoreApplication>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int StepTimeoutMs = 90000;
constexpr int PauseMs = 1000;

// Milliseconds from the click on the button to the text on the page; -1 when it never shows.
qint64 clickUntilShown(UiDriver& ui, const QString& button, const QString& text)
{
    // A person's pause before each press, which also keeps two presses from
    // making one double click.
    QTest::qWait(PauseMs);
    const QJsonObject shown = UiDriver::text(text);
    if (!ui.click(UiDriver::accessibleName(button)))
        return -1;
    return QTest::qWaitFor([&] { return ui.isShown(shown); }, StepTimeoutMs) ? ui.sinceLastClick() : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = benchCount(argc, argv, 5);
    if (!labAvailable())
        return 1;
    const QString reason = LabClient::unavailableReason();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    LabClient client;
    if (!client.start() || !client.logIn() || !client.chooseServer(QStringLiteral("Amsterdam"))) {
        std::fprintf(stderr, "the client did not get to the lab's server: %s\n%s\n",
                     qPrintable(client.errorText()), qPrintable(client.logText().right(3000)));
        return 1;
    }

    const QString clientAddress = client.labValue(QStringLiteral("client-address"));
    QVector<qint64> connects, disconnects;
    for (int round = 1; round <= rounds; ++round) {
        const qint64 connect =
            clickUntilShown(client.ui(), QStringLiteral("Switch ON"), QStringLiteral("Protected"));
        const qint64 disconnect = connect < 0 ? -1
                                              : clickUntilShown(client.ui(), QStringLiteral("Switch OFF"),
                                                                QStringLiteral("Not protected"));
        // Settled: the backend sees the client's own address again.
        const bool settled =
            disconnect >= 0 &&
            QTest::qWaitFor([&] { return client.shownAddress() == clientAddress; }, StepTimeoutMs);
        if (!settled) {
            std::fprintf(stderr, "round %d did not get through; the client's log ends:\n%s\n", round,
                         qPrintable(client.logText().right(3000)));
            return 1;
        }
        std::printf("round %d: press to Connected %lld ms, press to Disconnected %lld ms\n", round,
                    static_cast<long long>(connect), static_cast<long long>(disconnect));
        std::fflush(stdout);
        connects << connect;
        disconnects << disconnect;
    }
    std::printf("OpenVPN UDP through the window, median of %d rounds: press to Connected %.0f ms, "
                "press to Disconnected %.0f ms\n",
                rounds, median(connects), median(disconnects));
    return 0;
}
