// The "Схема" page of a module: boxes for its rooms and arrows for its ways, laid out in the
// background; play highlights the shown room and marks the rooms of the steps up to it, following
// Back and Forward; a double click on a box enters the room as the room list does.
#include "PlayTestSupport.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "gui/modules/SchemeView.h"
#include "gui/ui/QtText.h"

#include <QDirIterator>
#include <QFile>
#include <QGraphicsScene>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace ovr {

namespace {

void WriteModule(const test::TInstallation& in) {
    in.Write("Modules/keep/keep.module", "[НАЗВАНИЕ]\nЗамок\n[ВХОД]\ngate = У ворот\n"_cp);
    in.Write("Modules/keep/gate.room",
             "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота.\n[ВАРИАНТ = yard]\nВо двор\n"_cp);
    in.Write("Modules/keep/yard.room", "[НАЗВАНИЕ]\nДвор\n[ТЕКСТ]\nПустой двор.\n[ВАРИАНТ = hall]\nВ зал\n"
                                       "[ВАРИАНТ = nowhere]\nВ никуда\n"_cp);
    in.Write("Modules/keep/hall.room", "[НАЗВАНИЕ]\nЗал\n[СКРЫТЬ]\nда\n[ТЕКСТ]\nТёмный зал.\n"
                                       "[ВАРИАНТ = gate]\nК воротам\n"_cp);
}

} // namespace

class TSchemePageTest : public QObject {
    Q_OBJECT

    test::TPlayFixture Play;

    TSchemeView* Scheme() const { return Play.Page->SchemeView; }

    // The map page shown and its layout drawn.
    void ShowScheme() {
        Play.Page->SelectPage(kSchemePage);
        QCOMPARE(Play.Page->ViewPages->currentWidget(), static_cast<QWidget*>(Scheme()));
        QTRY_VERIFY_WITH_TIMEOUT(!Scheme()->Busy() && Scheme()->Box("gate") != nullptr, 20000);
    }

    // Which boxes are highlighted and marked: "current" and the marked ids in graph order.
    QString Marks() const {
        QStringList taken;
        QString current;
        for (const TSchemeNode& node : Scheme()->Graph().Nodes) {
            const TRoomBoxItem* box = Scheme()->Box(node.Id);
            if (box->Taken)
                taken << QString::fromStdString(node.Id);
            if (box->Current)
                current = QString::fromStdString(node.Id);
        }
        return current + QStringLiteral(" / ") + taken.join(QLatin1Char(','));
    }

private slots:
    void init() {
        if (QString(QTest::currentTestFunction()) != QStringLiteral("sampleModuleMap"))
            Play.Start(WriteModule, 3);
    }
    void cleanup() { Play.Stop(); }

    // The sample adventure's map: every location boxed, none with a problem (the sample is clean),
    // its ways drawn. With OLVERNO_SCHEME_SHOT set the page is saved there as a picture.
    void sampleModuleMap() {
        Play.Installation = std::make_unique<test::TInstallation>();
        Play.Installation->WriteBook();
        const QString sample = QStringLiteral(OLVERNO_SAMPLE_DIR "/Modules");
        QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            Play.Installation->Write("Modules/" +
                                         Utf8ToCp1251(QDir(sample).relativeFilePath(path).toStdString()),
                                     std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
        Play.Form = test::StartMainWindow(*Play.Installation);
        Play.Page = Play.Form->ModulesPage();
        Play.Form->SetPage(kModulesPage);
        Play.Form->resize(1400, 900);
        TModuleInfo* module = Play.Page->FindModuleByIdent("greywater");
        QVERIFY(module != nullptr);
        Play.Page->SelectModule(module);
        Play.Page->ShowSelectedModule(true);
        QVERIFY(QTest::qWaitFor([module] { return module->Loaded; }, 10000));
        ShowScheme();
        QCOMPARE(Scheme()->Graph().Nodes.size() >= static_cast<size_t>(module->RoomCount()), true);
        for (const auto& room : module->Rooms) {
            const TRoomBoxItem* box = Scheme()->Box(room->Ident);
            QVERIFY2(box != nullptr, room->Ident.c_str());
            QVERIFY2(!box->Node.Problem, room->Ident.c_str());
        }
        QVERIFY(Scheme()->ArrowCount() >= module->RoomCount());
        if (const QByteArray shot = qgetenv("OLVERNO_SCHEME_SHOT"); !shot.isEmpty()) {
            // A game under way: the gate and the yard taken, the yard shown.
            Play.Form->Engine().EnterRoom("greywater", "gate");
            Play.Form->Engine().EnterRoom("greywater", "yard");
            Play.Page->SelectPage(kSchemePage);
            QTRY_VERIFY(Scheme()->Box("yard") != nullptr && Scheme()->Box("yard")->Current);
            QVERIFY(Play.Page->grab().save(QString::fromLocal8Bit(shot)));
        }
    }

    void boxesAndArrowsOfTheModule() {
        ShowScheme();
        const struct {
            const char* id;
            bool entrance, hidden, problem;
        } rooms[] = {
            {"gate", true, false, false}, {"yard", false, false, true}, {"hall", false, true, false}};
        for (const auto& room : rooms) {
            const TRoomBoxItem* box = Scheme()->Box(room.id);
            QVERIFY2(box != nullptr, room.id);
            QCOMPARE(box->Node.Entrance, room.entrance);
            QCOMPARE(box->Node.Hidden, room.hidden);
            QCOMPARE(box->Node.Problem, room.problem);
        }
        QCOMPARE(Scheme()->ArrowCount(), 3);
        QStringList tips;
        for (QGraphicsItem* item : Scheme()->View->scene()->items())
            if (dynamic_cast<QGraphicsPathItem*>(item) != nullptr)
                tips << item->toolTip();
        tips.sort();
        QCOMPARE(tips, (QStringList{QStringLiteral("В зал"), QStringLiteral("Во двор"),
                                    QStringLiteral("К воротам")}));
        QCOMPARE(Scheme()->Box("gate")->toolTip(), QStringLiteral("Ворота\n\nСтарые ворота."));
        QVERIFY(Scheme()->Status->text().contains(QStringLiteral("Комнат: 3")));
    }

    void highlightFollowsPlay() {
        ShowScheme();
        QCOMPARE(Marks(), QStringLiteral(" / "));
        Play.EnterRoom("gate");
        Play.ClickChoice(0); // "Во двор"
        Play.ClickChoice(0); // "В зал"
        QCOMPARE(Marks(), QStringLiteral("hall / gate,yard,hall"));
        QTest::mouseClick(Play.Text->BackButton, Qt::LeftButton);
        QCOMPARE(Marks(), QStringLiteral("yard / gate,yard"));
        QTest::mouseClick(Play.Text->BackButton, Qt::LeftButton);
        QCOMPARE(Marks(), QStringLiteral("gate / gate"));
        QTest::mouseClick(Play.Text->ForwardButton, Qt::LeftButton);
        QCOMPARE(Marks(), QStringLiteral("yard / gate,yard"));
    }

    void doubleClickEntersTheRoom() {
        ShowScheme();
        TRoomBoxItem* box = Scheme()->Box("hall");
        const QPoint at = Scheme()->View->mapFromScene(box->sceneBoundingRect().center());
        QTest::mouseDClick(Scheme()->View->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(Play.GameText().contains(QStringLiteral("Тёмный зал.")));
        const TPlayEngine& engine = Play.Form->Engine();
        QCOMPARE(engine.GetGamePart(engine.CurrentPart)->Room->Ident, std::string("hall"));
        QCOMPARE(Marks(), QStringLiteral("hall / hall"));
    }

    void zoomKeysAndFit() {
        ShowScheme();
        Scheme()->View->setFocus();
        const double before = Scheme()->View->transform().m11();
        QTest::keyClick(Scheme()->View, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(Scheme()->View->transform().m11() < before);
        QTest::keyClick(Scheme()->View, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(Scheme()->View, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(Scheme()->View->transform().m11() > before);
        QTest::mouseClick(Scheme()->FitButton, Qt::LeftButton);
        QCOMPARE(Scheme()->View->transform().m11(), before);
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TSchemePageTest)
#include "SchemePageTest.moc"
