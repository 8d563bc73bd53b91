// TPngWriter: the PNG chunks, written here over zlib.
// Each row is filtered against the one above (one filter in place of trying every filter on every row,
// which costs a waveform picture more than the bytes it saves), and bands of rows are packed at zlib's
// fastest level on threads of their own: each band's stream ends on a byte boundary, so the bands joined
// make the one stream the picture's data is.
#include "TPngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr int RowsPerBand = 64; // fewer rows pack too little to pay for a thread
constexpr int MaxBands = 4;     // more threads cost more to start than they save

void Put32(QByteArray& out, uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void Chunk(QByteArray& out, const char* type, const QByteArray& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* from = reinterpret_cast<const Bytef*>(out.constData() + start);
    Put32(out, static_cast<uint32_t>(crc32(0, from, static_cast<uInt>(out.size() - start))));
}

// One band of rows: filtered a row at a time into a small buffer and packed, with the checksum of the
// filtered bytes.
struct TBand {
    int First = 0;
    int Last = 0; // one past
    bool Final = false;
    std::unique_ptr<Bytef[]> Packed; // room for the worst case, touched only as far as it is written
    std::size_t PackedSize = 0;
    uLong Adler = 1;
    uLong Length = 0; // filtered bytes
    bool Ok = false;

    void Run(const QImage& image) {
        const auto width = static_cast<std::size_t>(image.width());
        const auto rowBytes = static_cast<uInt>(1 + 3 * width);
        std::vector<Bytef> filtered(rowBytes);
        Length = static_cast<uLong>(rowBytes) * static_cast<uLong>(Last - First);
        z_stream z{};
        // A bare stream: the header and the checksum are written once for all bands.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        const uLong room = deflateBound(&z, Length) + 16;
        Packed.reset(new Bytef[room]);
        z.next_out = Packed.get();
        z.avail_out = static_cast<uInt>(room);
        int r = Z_OK;
        for (int y = First; y < Last && r == Z_OK; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
            Bytef* to = filtered.data();
            *to++ = above ? 2 : 0; // Up, or None for the first row, which has nothing above
            for (std::size_t x = 0; x < width; ++x) {
                const QRgb c = row[x];
                const QRgb a = above ? above[x] : 0;
                *to++ = static_cast<Bytef>(qRed(c) - qRed(a));
                *to++ = static_cast<Bytef>(qGreen(c) - qGreen(a));
                *to++ = static_cast<Bytef>(qBlue(c) - qBlue(a));
            }
            Adler = adler32(Adler, filtered.data(), rowBytes);
            z.next_in = filtered.data();
            z.avail_in = rowBytes;
            const bool end = y == Last - 1;
            r = deflate(&z, !end ? Z_NO_FLUSH : Final ? Z_FINISH : Z_SYNC_FLUSH);
        }
        Ok = Final ? r == Z_STREAM_END : r == Z_OK && z.avail_in == 0 && z.avail_out > 0;
        PackedSize = z.total_out;
        deflateEnd(&z);
    }
};
} // namespace

bool TPngWriter::Write(const QImage& image, QByteArray& out) {
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    const int height = rgb.height();
    const int count = std::clamp(height / RowsPerBand, 1, MaxBands);
    std::vector<TBand> bands(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        TBand& b = bands[static_cast<std::size_t>(k)];
        b.First = static_cast<int>(int64_t(height) * k / count);
        b.Last = static_cast<int>(int64_t(height) * (k + 1) / count);
        b.Final = k == count - 1;
    }
    {
        std::vector<std::jthread> threads;
        threads.reserve(bands.size() - 1);
        for (std::size_t k = 1; k < bands.size(); ++k) {
            TBand& b = bands[k];
            try {
                threads.emplace_back([&rgb, &b] { b.Run(rgb); });
            } catch (const std::system_error&) {
                b.Run(rgb); // no thread to be had: packed here, the picture is the same
            }
        }
        bands[0].Run(rgb);
    }
    QByteArray data;
    std::size_t packed = 6;
    for (const TBand& b : bands) {
        if (!b.Ok) return false;
        packed += b.PackedSize;
    }
    data.reserve(static_cast<qsizetype>(packed));
    data.append("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = 1;
    for (const TBand& b : bands) {
        data.append(reinterpret_cast<const char*>(b.Packed.get()), static_cast<qsizetype>(b.PackedSize));
        adler = adler32_combine(adler, b.Adler, static_cast<z_off_t>(b.Length));
    }
    Put32(data, static_cast<uint32_t>(adler));

    QByteArray header;
    Put32(header, static_cast<uint32_t>(rgb.width()));
    Put32(header, static_cast<uint32_t>(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    out.clear();
    out.reserve(data.size() + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", data);
    Chunk(out, "IEND", QByteArray());
    return true;
}
