// TWavePicture: the Wave view's name and value columns, waveform picture and cursor markers drawn onto
// any painter; the window, its image export and the command-line render share it.
#pragma once

#include "display/TCursorSet.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class TViewModel;

// Where the parts of the Wave view lie in a picture of it.
struct TWavePictureLayout {
    QSize Size;        // the whole picture
    QRect Names;       // the name column (sgSigNames' cells)
    QRect Values;      // the value column (sgSigValues' cells)
    QPoint Panel;      // the waveform panel's top left: the picture and the markers are drawn from here
    QSize Display;     // the waveform picture
    QFont GridFont;    // the columns' font; its pixel size follows the rows
    QFont DisplayFont; // the waveform picture's font
    QColor Fill;       // what lies between the parts
};

class TWavePicture {
public:
    // One cell of the name or value column, as the grids draw it.
    static void PaintCell(QPainter& p, const QRect& cell, const QFont& font, const QString& text,
                          const TViewModel& model, int row);
    // One cursor marker, in the waveform panel's coordinates; a user cursor (number 1 or 2) carries a flag
    // with its number at the foot of its line, over the scale, in the painter's font.
    static void PaintMarker(QPainter& p, const TCursorState& c, bool active, int number = 0);
    // The number in a cursor's flag: 1 and 2 for the user cursors, 0 (no flag) for the others.
    [[nodiscard]] static int FlagNumber(TCursorId id);
    // The flag of a user cursor's marker, in the waveform panel's coordinates.
    [[nodiscard]] static QRect MarkerFlag(const TCursorState& c, const QFont& font, int number);
    // The waveform picture (background, scale, grid, rows) with the renderer, from the painter's origin.
    static void PaintDisplay(QPainter& p, TViewModel& model, const QFont& font, QSize size);

    // The whole view: columns with the given name texts and the model's values, the waveform picture, and
    // the record's cursors that are shown (the cross that follows the pointer is left out).
    static void Paint(QPainter& p, TViewModel& model, const TWavePictureLayout& layout,
                      const std::vector<std::string>& names);
    // Saves the view as SVG when the path ends in ".svg", else as PNG, through a temporary file; false with
    // errno holding the system's reason (0 when the picture could not be made).
    static bool Save(const std::string& path, TViewModel& model, const TWavePictureLayout& layout,
                     const std::vector<std::string>& names);
    [[nodiscard]] static bool IsSvgPath(const std::string& path);
};
