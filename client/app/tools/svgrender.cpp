// Build tool: renders an SVG file into square PNG files, one per size.
// Usage: svgrender <input.svg> <output.png> <size> [<output.png> <size>]...

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool renderOne(QSvgRenderer& renderer, const QString& output, int size)
{
    // Premultiplied ARGB filled with transparent keeps every area the SVG leaves unpainted
    // see-through in the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The renderer scales the SVG to the whole image, so one input serves every requested size.
    renderer.render(&painter);
    painter.end();
    return image.save(output, "PNG");
}

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform lets the tool run on build machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The arguments are the program, the input, then output and size pairs, so the count must be
    // even and at least four.
    if (arguments.size() < 4 || arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: svgrender <input.svg> <output.png> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svgrender: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (int i = 2; i < arguments.size(); i += 2) {
        bool ok = false;
        const int size = arguments.at(i + 1).toInt(&ok);
        // A size that is not a number or lies outside 1 to 1024 ends the run at that pair; files
        // written before it remain.
        if (!ok || size <= 0 || size > 1024 || !renderOne(renderer, arguments.at(i), size)) {
            std::fprintf(stderr, "svgrender: cannot write %s\n", qPrintable(arguments.at(i)));
            return 1;
        }
    }
    return 0;
}
