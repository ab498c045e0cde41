#pragma once
// Where Windows-1251 text of the core meets Qt's Unicode strings.
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <QFile>
#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>

namespace ovr {

inline QString ToQString(std::string_view text1251) {
    const std::string utf8 = Cp1251ToUtf8(text1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// A path of the core as the system names it: for a file dialog, or to show a folder.
inline QString NativePathText(std::string_view path1251) {
    const std::string native = ExactNativePath(path1251);
    return QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size())));
}

// A path the system gave (a file dialog's choice) as the core names it, whatever its script.
inline std::string PathFromNativeText(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return PathFromNative(std::string_view(native.constData(), static_cast<size_t>(native.size())));
}

// Content text for a tooltip, shown as written: Qt would take text that looks like HTML for a
// page of its own and fetch the pictures it names straight from the disk.
inline QString PlainTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace ovr
