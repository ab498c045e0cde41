#include "GuiMain.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace ovr {

int RunGui(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ольверно - информация"));
    window.resize(870, 636);
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}

} // namespace ovr
