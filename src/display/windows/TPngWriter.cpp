// TPngWriter: libpng with one row filter (each row against the one above) in place of trying every
// filter on every row, which costs a waveform picture more than the bytes it saves.
#include "TPngWriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {
void Append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
void Flush(png_structp) {}
} // namespace

bool TPngWriter::Write(const QImage& image, QByteArray& out) {
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    // Three bytes a pixel, converted here: the toolkit's conversion starts threads for an image this
    // large, which costs more than the loop.
    const auto width = static_cast<std::size_t>(rgb.width());
    std::vector<png_byte> pixels(width * 3 * static_cast<std::size_t>(rgb.height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        png_bytep to = pixels.data() + static_cast<std::size_t>(y) * width * 3;
        rows[static_cast<std::size_t>(y)] = to;
        for (std::size_t x = 0; x < width; ++x) {
            to[3 * x] = static_cast<png_byte>(qRed(from[x]));
            to[3 * x + 1] = static_cast<png_byte>(qGreen(from[x]));
            to[3 * x + 2] = static_cast<png_byte>(qBlue(from[x]));
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    out.clear();
    // libpng reports its errors by a jump back here; nothing below needs unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()), static_cast<png_uint_32>(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // The fastest level: with rows against the one above, it packs a waveform picture tighter than
    // run-length packing, which misses the runs of three-byte colours other than grey.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
