#pragma once
// The set-up of the tests that play a module in the window: an installation with one module, the
// main window on its modules page with that module loaded and its rooms listed, and the game
// master's clicks on the room list and the choices.
#include "PagesTestSupport.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "gui/modules/ModulesPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MenuViewerHooks.h"

#include <QListView>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovr::test {

class TPlayFixture {
public:
    // Writes the book and the module (`writeModule`), records the message boxes (answering "Да"),
    // starts the window and waits until the module's `rooms` rooms are listed.
    void Start(const std::function<void(const TInstallation&)>& writeModule, int rooms) {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        writeModule(*Installation);
        Boxes = std::make_unique<TBoxRecorder>();
        Form = StartMainWindow(*Installation);
        Page = Form->ModulesPage();
        Text = Page->TextPage;
        Form->SetPage(kModulesPage);
        TModuleInfo* module = Page->SelectedModule();
        QVERIFY(module != nullptr);
        QVERIFY(QTest::qWaitFor([module] { return module->Loaded; }, 10000));
        QTRY_COMPARE(Page->RoomList->model()->rowCount(), rooms);
    }

    // The window closes before the installation goes.
    void Stop() {
        Form.reset();
        Boxes.reset();
        Installation.reset();
        ClearItemRegistry();
    }

    QString GameText() const { return Text->GameTextViewer->toPlainText(); }

    std::vector<int> ChoiceTags() const {
        std::vector<int> tags;
        for (const THtmlViewer* viewer : Text->ChoiceViewers())
            tags.push_back(ViewerTag(viewer));
        return tags;
    }

    // The room selected and double-clicked in the room list.
    void EnterRoom(const std::string& ident) {
        for (int row = 0; row < Page->RoomList->model()->rowCount(); ++row) {
            if (Page->RoomByListIndex(row)->Ident == ident) {
                const QRect rect = Page->RoomList->visualRect(Page->RoomList->model()->index(row, 0));
                QTest::mouseClick(Page->RoomList->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(Page->RoomList->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        QFAIL("the room is not listed");
    }

    void ClickChoice(int tag) {
        for (THtmlViewer* viewer : Text->ChoiceViewers()) {
            if (ViewerTag(viewer) == tag) {
                QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                QCoreApplication::processEvents(); // the posted choice
                return;
            }
        }
        QFAIL("no such choice");
    }

    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TBoxRecorder> Boxes;
    std::unique_ptr<TovrMainForm> Form;
    TModulesPage* Page = nullptr;
    TGameTextPage* Text = nullptr;
};

} // namespace ovr::test
