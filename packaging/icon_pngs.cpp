// qubrix_icon_pngs: draws the program's SVG icon into the PNG files of the icon theme's fixed sizes.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <iostream>

// Renders one SVG at each size given on the command line and saves each picture as its own PNG,
// returning 1 for wrong arguments and 2 for a file that can't be read or written. Sizes are
// handled in turn, so files written before a bad argument remain.
int main(int argc, char** argv) {
    // Runs in the build, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "Usage: qubrix_icon_pngs ICON.svg OUT_PREFIX SIZE...\n"
                     "writes OUT_PREFIX<SIZE>.png for every SIZE\n";
        return 1;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::cerr << "qubrix_icon_pngs: " << argv[1] << ": no SVG picture\n";
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::cerr << "qubrix_icon_pngs: " << argv[i] << ": no icon size\n";
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without the fill they would show through
        // wherever the SVG paints nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        // Ends painting before the image is saved.
        painter.end();
        // The size is appended directly: prefix "out/icon-" and size 48 give "out/icon-48.png".
        const QString path = QString::fromLocal8Bit(argv[2]) + QString::number(size) + ".png";
        if (!image.save(path, "PNG")) {
            std::cerr << "qubrix_icon_pngs: " << path.toStdString() << ": cannot be written\n";
            return 2;
        }
    }
    return 0;
}
