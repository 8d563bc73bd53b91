// TPngWriter: a picture as PNG bytes, written for speed: one row filter, zlib's fastest level, bands at once.
#pragma once

#include <QByteArray>
#include <QImage>

class TPngWriter {
public:
    // 8-bit RGB (the image's colours without alpha); false when the encoder fails.
    [[nodiscard]] static bool Write(const QImage& image, QByteArray& out);
};
