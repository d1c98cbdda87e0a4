#pragma once
// Text crossing between the core (UTF-8 std::string) and Qt (QString).
#include <QString>
#include <string>

namespace lixora {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace lixora
