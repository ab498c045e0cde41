#pragma once
// The game master's own settings that are not content (window layout, zoom): Qt's settings in
// the user's configuration folder (~/.config/olverno/olverno.conf on Linux), never in the
// installation folder. Open one where needed and let it go out of scope:
//     TUserSettings settings;
//     settings.setValue(QStringLiteral("Viewer/Zoom"), zoom);
#include <QSettings>

namespace ovr {

class TUserSettings : public QSettings {
public:
    TUserSettings() : QSettings(QSettings::NativeFormat, QSettings::UserScope, kName, kName) {}

private:
    static constexpr const char* kName = "olverno";
};

} // namespace ovr
