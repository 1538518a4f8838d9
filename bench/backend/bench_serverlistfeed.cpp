// Decodes a generated feed of 10 000 servers and compares the time with a bare
// QXmlStreamReader walk of the same document, which is the floor any decoder
// of this format pays. Prints the median of several runs of each.

#include "GeneratedServers.h"
#include "ServerListFeed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const int serverCount = 10000;
const int runs = 15;

int bareWalk(const QString& xml)
{
    QXmlStreamReader reader(xml);
    int elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    return elements;
}

double medianMilliseconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QString xml = generatedFeed(serverCount);
    // The country name table is built once per process; leave it out of the runs.
    int accepted = parseServerList(xml).size();

    const double walk = medianMilliseconds([&xml] { bareWalk(xml); });
    const double feed = medianMilliseconds([&xml, &accepted] { accepted = parseServerList(xml).size(); });

    out << "servers in feed:    " << serverCount << ", accepted: " << accepted << "\n";
    out << "bare walk (median): " << QString::number(walk, 'f', 2) << " ms\n";
    out << "feed (median):      " << QString::number(feed, 'f', 2) << " ms\n";
    out << "ratio:              " << QString::number(feed / walk, 'f', 2) << " (goal: at most 3)\n";
    return accepted == serverCount ? 0 : 1;
}
