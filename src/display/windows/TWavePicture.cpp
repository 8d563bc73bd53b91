// TWavePicture: the view's parts drawn by the same calls the widgets use, and their PNG or SVG file.
#include "TWavePicture.h"

#include "TPngWriter.h"
#include "TQPainterCanvas.h"
#include "core/TAtomicFile.h"
#include "core/uHugePages.h"
#include "display/TViewModel.h"
#include "qtsupport/uQtRgb.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>

namespace {
struct TPictureRoom {
    void* Data;
    std::size_t Bytes;
};

// A picture's pixels on huge pages where the system has them: a fresh picture filled a small page at a time
// costs a command-line render more than drawing it.
QImage NewPicture(QSize size) {
    const auto bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    void* data = bytes >= HugePageBytes ? ReserveHugeAligned(bytes) : nullptr;
    if (!data) return QImage(size, QImage::Format_RGB32);
    madvise(data, bytes, MADV_HUGEPAGE); // a hint: no error matters
    auto free = [](void* info) {
        const auto* room = static_cast<TPictureRoom*>(info);
        munmap(room->Data, room->Bytes);
        delete room;
    };
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                  free, new TPictureRoom{data, bytes});
}
} // namespace

int TWavePicture::FlagNumber(TCursorId id) {
    return TCursorSet::IsUserCursor(id) ? TCursorSet::Index(id) + 1 : 0;
}

void TWavePicture::PaintCell(QPainter& p, const QRect& cell, const QFont& font, const QString& text,
                             const TViewModel& model, int row) {
    const auto& r = model.Renderer();
    p.fillRect(cell, ToQColor(r.BackgroundColor));
    const auto& list = model.DisplayList();
    // Rows past the channel rows are decoder rows, named in the scale's colour.
    uint32_t color = row >= list.Count ? r.ScaleColor : r.GroupColor;
    if (row < list.Count && !list.Rows[static_cast<std::size_t>(row)].IsGroup)
        color = list.Rows[static_cast<std::size_t>(row)].Color;
    QFont f(font);
    f.setPixelSize(std::max(std::min(cell.height() - 2, 16), 1));
    f.setBold(row == model.SelectedRow());
    p.setFont(f);
    p.setPen(ToQColor(color));
    const QRect area = cell.adjusted(0, 0, -5, 0);
    // A decoder row's name too long for the column keeps its start, the decoder, in sight.
    const bool keepStart = row >= list.Count && p.fontMetrics().horizontalAdvance(text) > area.width();
    p.drawText(area, (keepStart ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
}

QRect TWavePicture::MarkerFlag(const TCursorState& c, const QFont& font, int number) {
    const QFontMetrics m(font);
    const QString text = QString::number(number);
    const int w = m.horizontalAdvance(text) + 4;
    const int h = m.height();
    const int line = c.Left + (std::max(c.Width, 1) + 1) / 2 - 1;
    // Right of the line, cursor 1's foot level with the line's and cursor 2's above it, so that both
    // show when the cursors meet.
    return {line + 1, c.Top + std::max(c.Height, 1) - number * h, w, h};
}

void TWavePicture::PaintMarker(QPainter& p, const TCursorState& c, bool active, int number) {
    if (number > 0 && !c.Horizontal) {
        const QRect flag = MarkerFlag(c, p.font(), number);
        const QColor colour = ToQColor(c.Color);
        p.fillRect(flag, colour);
        // The number in black or white, whichever stands out from the cursor's colour.
        p.setPen(qGray(colour.rgb()) < 128 ? Qt::white : Qt::black);
        p.drawText(flag, Qt::AlignCenter, QString::number(number));
    }
    p.setPen(ToQColor(c.Color));
    const int w = std::max(c.Width, 1);
    const int h = std::max(c.Height, 1);
    if (c.Horizontal) {
        const int y = c.Top + (h + 1) / 2 - 1;
        p.drawLine(c.Left, y, c.Left + w - 1, y);
    } else {
        const int x = c.Left + (w + 1) / 2 - 1;
        p.drawLine(x, c.Top, x, c.Top + h - 1);
        if (active) p.drawLine(x + 1, c.Top, x + 1, c.Top + h - 1);
    }
}

void TWavePicture::PaintDisplay(QPainter& p, TViewModel& model, const QFont& font, QSize size) {
    p.setFont(font);
    TQPainterCanvas canvas(p);
    model.Renderer().Render(canvas, 0, 0, size.width(), size.height());
}

void TWavePicture::Paint(QPainter& p, TViewModel& model, const TWavePictureLayout& layout,
                         const std::vector<std::string>& names) {
    p.fillRect(QRect(QPoint(0, 0), layout.Size), layout.Fill);
    p.save();
    p.translate(layout.Panel);
    PaintDisplay(p, model, layout.DisplayFont, layout.Display);
    p.setFont(layout.DisplayFont);
    for (const TCursorId id : {TCursorId::Trigger, TCursorId::Cursor1, TCursorId::Cursor2}) {
        const TCursorState& c = model.Cursors()[id];
        if (c.Visible) PaintMarker(p, c, id == model.Cursors().Active(), FlagNumber(id));
    }
    p.restore();

    // The row pitch comes from the rendering just done, as the grids take it from the screen picture.
    const auto& r = model.Renderer();
    for (const QRect& column : {layout.Names, layout.Values}) {
        p.fillRect(column, ToQColor(r.BackgroundColor));
        p.save();
        p.setClipRect(column);
        const bool isNames = column == layout.Names;
        const int rows = isNames ? static_cast<int>(names.size()) : model.DisplayList().Count;
        for (int k = 0, y = 0; k < rows && y < column.height(); ++k) {
            const int rh = std::max(r.GridRowHeight(k), 1);
            const std::string text = isNames ? names[static_cast<std::size_t>(k)] : model.ValueCell(k);
            PaintCell(p, QRect(column.left(), column.top() + y, column.width(), rh), layout.GridFont,
                      QString::fromLatin1(text.c_str()), model, k);
            y += rh;
        }
        p.restore();
    }
}

bool TWavePicture::IsSvgPath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".svg";
}

bool TWavePicture::Save(const std::string& path, TViewModel& model, const TWavePictureLayout& layout,
                        const std::vector<std::string>& names) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool made = false;
    if (IsSvgPath(path)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(layout.Size);
        svg.setViewBox(QRect(QPoint(0, 0), layout.Size));
        svg.setTitle("Wave View");
        // Fonts measure as on an image, so the rows and labels fall where the PNG has them.
        svg.setResolution(QImage(1, 1, QImage::Format_RGB32).logicalDpiX());
        QPainter p;
        made = p.begin(&svg);
        if (made) {
            Paint(p, model, layout, names);
            made = p.end();
        }
    } else {
        QImage image = NewPicture(layout.Size.expandedTo(QSize(1, 1)));
        QPainter p(&image);
        Paint(p, model, layout, names);
        p.end();
        made = TPngWriter::Write(image, bytes);
    }
    buffer.close();
    if (!made) {
        errno = 0;
        return false;
    }
    // A picture is drawn again at will; the rename alone keeps the previous file whole, and waiting for the
    // disk would take a command-line render longer than the drawing.
    return WriteFileAtomically(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), false);
}
