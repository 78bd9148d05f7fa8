// Renders the application's SVG icon into the PNG sizes of the hicolor icon theme, at build time.
// Usage: tarnwick-icon-renderer SVG OUTPUT-DIRECTORY NAME SIZE...
// Writes OUTPUT-DIRECTORY/SIZExSIZE/apps/NAME.png for each size.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Parses the SVG once and draws it afresh for each size instead of scaling one picture. Returns 2
// for bad arguments and 1 when reading or writing fails; sizes written before a failure stay on
// disk.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SVG OUTPUT-DIRECTORY NAME SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const auto output = QString::fromLocal8Bit(argv[2]);
    const auto name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // The upper limit bounds the memory: 4096 by 4096 pixels at four bytes each is 64 MiB.
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the icon draws
        // nothing.
        image.fill(Qt::transparent);
        {
            // The painter's scope ends before the image is converted and saved, so painting is
            // finished by then.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        // One argument fills both %2 places: 48 gives 48x48/apps.
        const auto directory = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        const auto path = directory + QStringLiteral("/") + name + QStringLiteral(".png");
        if (!QDir().mkpath(directory) ||
            !image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
