#include "app/GuiMain.h"

#include "app/Application.h"
#include "app/MainForm.h"

namespace ovr {

int RunGui(int argc, char** argv) {
    TovrApplication app(argc, argv);
    LoadRussianTranslations(app);
    TovrMainForm form;
    form.show();
    app.exec();
    return 0;
}

} // namespace ovr
