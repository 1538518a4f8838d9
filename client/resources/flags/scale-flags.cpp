// Build-time tool: scales the Debian package's country flags down to the size
// the list rows show them at (twice the row's flag width, for high-DPI screens)
// and writes them as "<code>.png" into the output folder.
// Usage: scale-flags SOURCE_FOLDER OUTPUT_FOLDER WIDTH HEIGHT NAME=SOURCE_FILE...

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: scale-flags SOURCE OUTPUT WIDTH HEIGHT NAME=FILE...\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QSize size(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt());
    if (!QDir().mkpath(output.path()) || size.isEmpty()) {
        std::fprintf(stderr, "scale-flags: bad output folder or size\n");
        return 2;
    }
    for (int i = 5; i < argc; ++i) {
        const QStringList pair = QString::fromLocal8Bit(argv[i]).split(QLatin1Char('='));
        const QImage image(source.filePath(pair.value(1)));
        if (pair.size() != 2 || image.isNull()) {
            std::fprintf(stderr, "scale-flags: cannot read '%s'\n", argv[i]);
            return 1;
        }
        // Flags are only ever made smaller: a larger target keeps the original.
        const QImage scaled = image.width() > size.width() || image.height() > size.height()
                                  ? image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        if (!scaled.save(output.filePath(pair.at(0) + QStringLiteral(".png")), "PNG")) {
            std::fprintf(stderr, "scale-flags: cannot write '%s'\n", qPrintable(pair.at(0)));
            return 1;
        }
    }
    return 0;
}
