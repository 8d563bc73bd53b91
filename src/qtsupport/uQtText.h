// uQtText: the program's 8-bit texts to and from Qt strings (Latin-1 keeps every byte a character).
#pragma once

#include <QString>

#include <string>

inline QString ToQt(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQt(const QString& s) {
    return s.toLatin1().toStdString();
}
