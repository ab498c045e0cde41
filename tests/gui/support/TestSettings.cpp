// Every widget test process keeps its user settings in a temporary folder of its own, so tests
// never read or write the real home folder and never see another run's window layout.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {

void UseTemporarySettings() {
    static QTemporaryDir folder;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseTemporarySettings)
