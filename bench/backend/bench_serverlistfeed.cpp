// Decodes a generated feed of 10 000 servers and compares the time with a bare
// QXmlStreamReader walk of the same document, which is the floor any decoder
// of this format pays. Prints the median of several runs of each.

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

QString generatedFeed()
{
    const QStringList countries{"DE", "nl", "US", "fr", "GB", "se", "CH", "it", "ES", "JP", "ca", "AU"};
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<serverList>\n");
    for (int i = 0; i < serverCount; ++i) {
        const QString country = countries.at(i % countries.size());
        xml +=
            QStringLiteral("<server visible=\"1\" status=\"1\" cpu=\"%1\" capacity=\"%2\" ip=\"10.%3.%4.%5\" "
                           "name=\"%6%7.vpn.example.net\" city=\"%8 City %9\" country=\"%8\"/>\n")
                .arg(QString::number((i * 37) % 10000 / 100.0 + 0.01, 'f', 2))
                .arg(i % 100)
                .arg(i / 65536)
                .arg(i / 256 % 256)
                .arg(i % 256)
                .arg(country.toLower())
                .arg(i)
                .arg(country)
                .arg((i * 7919) % 500);
    }
    xml += QStringLiteral("</serverList>\n");
    return xml;
}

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

    const QString xml = generatedFeed();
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
