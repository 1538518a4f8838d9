// The server list models over a list of 10 000 servers in 40 countries: building
// the list of all servers and the quick-access list, expanding every country, and the filter the pages apply
// while the user types "de" (attrVisible over every row of the expanded list).
// Prints the median of several runs of each.

#include "GeneralSettings.h"
#include "GeneratedServers.h"
#include "Median.h"
#include "ServerListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

const int serverCount = 10000;
const int runs = 11;

double medianMilliseconds(const std::function<void()>& prepare, const std::function<void()>& work)
{
    QVector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed());
    }
    return median(times) / 1e6;
}

QString ms(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    GeneralSettings settings{GeneralSettings::Context()};

    const Servers servers = generatedServers(serverCount);
    ServerListModel all(ServerListModel::AllServers, &settings);
    ServerListModel quick(ServerListModel::FavoritesAndRecent, &settings);
    const auto nothing = [] {};

    const double buildAll = medianMilliseconds(nothing, [&] { all.createServerList(servers); });
    const double buildQuick = medianMilliseconds(nothing, [&] { quick.createRecentServerList(servers); });
    const double expand =
        medianMilliseconds([&] { all.createServerList(servers); }, [&] { all.expandAll(); });

    int visible = 0;
    const double search = medianMilliseconds([&] { visible = 0; },
                                             [&] {
                                                 for (int row = 0; row < all.rowCount(); ++row)
                                                     visible +=
                                                         all.attrVisible(row, QStringLiteral("de")) ? 1 : 0;
                                             });

    out << "servers:                      " << servers.size() << ", rows expanded: " << all.rowCount()
        << "\n";
    out << "build, all servers (median):  " << ms(buildAll) << "\n";
    out << "build, quick access (median): " << ms(buildQuick) << "\n";
    out << "expand all (median):          " << ms(expand) << "\n";
    out << "filter \"de\" (median):         " << ms(search) << ", visible rows: " << visible << "\n";
    return 0;
}
