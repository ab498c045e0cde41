#include "gui/app/GuiMain.h"

#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/ViewerZoom.h"

#include <QIcon>

namespace ovr {

int RunGui(int argc, char** argv) {
    TovrApplication app(argc, argv);
    return RunMainWindow(app);
}

int RunMainWindow(TovrApplication& app) {
    LoadRussianTranslations(app);
    // The desktop entry installed with the program, and its icon (linked into the program).
    QGuiApplication::setDesktopFileName(QStringLiteral("olverno"));
    QIcon icon;
    for (const int size : {48, 256})
        icon.addFile(QStringLiteral(":/icons/olverno-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    TViewerZoom::Instance().LoadLevel();
    TNightTheme::Instance().Start();
    TovrMainForm form;
    form.RestoreLayout();
    form.show();
    app.exec();
    return 0;
}

} // namespace ovr
