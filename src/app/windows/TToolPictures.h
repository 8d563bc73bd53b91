// TToolPictures: the tool bar's image list: the desktop's icon theme where it has a picture, else our own.
#pragma once

#include <QIcon>

class TToolPictures {
public:
    static constexpr int Count = 24;
    // Picture index of the tool bar tables; an unknown index gives an empty icon.
    static QIcon Picture(int index);
    // The program's own drawing of a picture, used when the theme has none.
    static QIcon Drawn(int index);
    // The theme name tried first ("" when the picture is the program's own).
    static const char* ThemeName(int index);
};
