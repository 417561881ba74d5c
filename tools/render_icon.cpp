// Renders an SVG picture to PNG files of the given sizes, for the icon theme:
//   render_icon PICTURE.svg OUTPUT_FOLDER SIZE... (writes OUTPUT_FOLDER/SIZE/NAME.png)
// With --pixels first, it writes OUTPUT_FOLDER/SIZE/NAME.argb instead: the
// bare premultiplied ARGB32 pixels in this machine's byte order, row by row,
// which the program takes as they are (no decoding when its window shows).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool pixels = argc > 1 && std::strcmp(argv[1], "--pixels") == 0;
    if (pixels) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon [--pixels] PICTURE.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render_icon: %s is no SVG picture\n", argv[1]);
        return 1;
    }
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[1])).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        const QString folder = QString::fromLocal8Bit(argv[2]) + "/" + QString::number(size);
        QDir().mkpath(folder);
        bool written = false;
        if (pixels) {
            QFile out(folder + "/" + name + ".argb");
            written = out.open(QIODevice::WriteOnly) &&
                      out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) ==
                          image.sizeInBytes() &&
                      out.flush();
        } else {
            written = image.save(folder + "/" + name + ".png");
        }
        if (!written) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
