// TPngWriter: what it writes reads back as a PNG of the very pixels it was given.
#include "display/windows/TPngWriter.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Far more than 256 colours, rows alike and rows unlike the one above, and a one-pixel picture.
QImage Picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           y % 3 == 0 ? qRgb(x % 256, (x * 7 + y) % 256, (x ^ y) % 256) : qRgb(20, 200, 30));
    return image;
}
} // namespace

TEST(PngWriter, ReadsBackAsTheSamePixels) {
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(1200, 487)}) {
        const QImage image = Picture(size.width(), size.height());
        QByteArray bytes;
        ASSERT_TRUE(TPngWriter::Write(image, bytes));
        ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes, "PNG")) << size.width();
        EXPECT_EQ(back.size(), size);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image) << size.width() << "x" << size.height();
    }
}

TEST(PngWriter, AnImageOfAnotherFormatKeepsItsColours) {
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(QColor(1, 2, 3));
    image.setPixel(2, 1, qRgb(250, 128, 7));
    QByteArray bytes;
    ASSERT_TRUE(TPngWriter::Write(image, bytes));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}
