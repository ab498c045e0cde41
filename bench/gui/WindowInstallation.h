#pragma once
// The generated installation as the window benchmarks show it: scaled, with the sample's style
// sheets and the pictures of the creatures that have one.
#include "GeneratedInstallation.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace ovr::bench {

// Scale 1: 5,000 creatures, 500 character classes and 3,000 spells; scale n: n times as many.
inline TInstallationSize ScaledSize(int scale) {
    const TInstallationSize one;
    return {one.Creatures * scale, one.Characters * scale, one.Spells * scale, one.BookPages};
}

inline void WritePicture(const std::string& path1251, int seed) {
    QImage picture(240, 180, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 240, 180);
    shade.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 220));
    shade.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 120));
    painter.fillRect(picture.rect(), shade);
    painter.end();
    const QString native = QString::fromUtf8(Cp1251ToUtf8(path1251).c_str());
    QDir().mkpath(QFileInfo(native).absolutePath());
    picture.save(native, "PNG");
}

// Copies the sample's style sheets into the installation and draws the creatures' pictures.
inline void AddWindowFiles(const TGeneratedInstallation& installation) {
    const QString styles =
        QString::fromUtf8(Cp1251ToUtf8(installation.Dir()).c_str()) + QStringLiteral("styles/");
    QDir().mkpath(styles);
    for (const QFileInfo& sheet :
         QDir(QStringLiteral(OLVERNO_SAMPLE_DIR "/styles")).entryInfoList(QDir::Files))
        QFile::copy(sheet.filePath(), styles + sheet.fileName());
    for (int i = 0; i < installation.Size().Creatures; ++i)
        if (TGeneratedInstallation::HasPicture(i))
            WritePicture(installation.CreaturePicture(i), i);
    // Installed content has not changed in the last seconds: the folders get an older time, so
    // that their listings may be kept as those of an installation would be.
    const std::filesystem::path root(Cp1251ToUtf8(installation.Dir()));
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(root, anHourAgo);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory())
            std::filesystem::last_write_time(entry.path(), anHourAgo);
}

// "1,4" → {1, 4}: the scales a window benchmark is asked for (others are left out).
inline std::vector<int> ParseScales(const std::string& text) {
    std::vector<int> scales;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        if (const int scale = std::atoi(item.c_str()); scale > 0)
            scales.push_back(scale);
    return scales;
}

} // namespace ovr::bench
