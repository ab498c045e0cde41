// The "Схема" page of a module: boxes for its rooms and arrows for its ways, laid out in the
// background; play highlights the shown room and marks the rooms of the steps up to it, following
// Back and Forward; a double click on a box enters the room as the room list does.
#include "PlayTestSupport.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "gui/modules/SchemeView.h"
#include "gui/ui/QtText.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace ovr {

namespace {

void WriteModule(const test::TInstallation& in) {
    in.Write("Modules/keep/keep.module", "[НАЗВАНИЕ]\nЗамок\n[ВХОД]\ngate = У ворот\n"_cp);
    in.Write("Modules/keep/gate.room",
             "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота.\n[ВАРИАНТ = yard]\nВо двор\n"
             "[ВАРИАНТ = town.square]\nВ посад\n"_cp);
    in.Write("Modules/keep/yard.room", "[НАЗВАНИЕ]\nДвор\n[ТЕКСТ]\nПустой двор.\n[ВАРИАНТ = hall]\nВ зал\n"
                                       "[ВАРИАНТ = nowhere]\nВ никуда\n"_cp);
    in.Write("Modules/keep/hall.room",
             "[НАЗВАНИЕ]\nЗал\n[СКРЫТЬ]\nда\n[ТЕКСТ]\nТёмный зал. <go=yard>Назад во двор</go>\n"
             "[ВАРИАНТ = gate]\nК воротам\n"_cp);
    // Another module, not loaded until the map asks for it.
    in.Write("Modules/town/town.module", "[НАЗВАНИЕ]\nПосад\n"_cp);
    in.Write("Modules/town/square.room", "[НАЗВАНИЕ]\nПлощадь\n[ТЕКСТ]\nШумно.\n"_cp);
}

// Whether a box is drawn with a red outline: its picture has pixels of a strong red.
bool OutlinedRed(TRoomBoxItem* box) {
    const QRectF area = box->boundingRect().adjusted(-2, -2, 2, 2);
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    box->paint(&painter, nullptr, nullptr);
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
    return false;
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
            bool entrance, hidden, problem, foreign;
            const char* label;
        } rooms[] = {{"gate", true, false, false, false, "Ворота"},
                     {"yard", false, false, true, false, "Двор"},
                     {"hall", false, true, false, false, "Зал"},
                     {"town.square", false, false, false, true, "Посад: Площадь"}};
        for (const auto& room : rooms) {
            TRoomBoxItem* box = Scheme()->Box(room.id);
            QVERIFY2(box != nullptr, room.id);
            QCOMPARE(box->Node.Entrance, room.entrance);
            QCOMPARE(box->Node.Hidden, room.hidden);
            QCOMPARE(box->Node.Foreign, room.foreign);
            QCOMPARE(OutlinedRed(box), room.problem);
            QCOMPARE(ToQString(box->Node.Label), QString::fromUtf8(room.label));
        }
        QCOMPARE(Scheme()->ArrowCount(), 5);
        QStringList tips;
        for (QGraphicsItem* item : Scheme()->View->scene()->items())
            if (dynamic_cast<QGraphicsPathItem*>(item) != nullptr)
                tips << item->toolTip();
        tips.sort();
        QCOMPARE(tips,
                 (QStringList{QStringLiteral("В зал"), QStringLiteral("В посад"), QStringLiteral("Во двор"),
                              QStringLiteral("К воротам"), QStringLiteral("Назад во двор")}));
        QCOMPARE(Scheme()->Box("gate")->toolTip(), QStringLiteral("Ворота\n\nСтарые ворота."));
        QVERIFY(Scheme()->Status->text().contains(QStringLiteral("Комнат: 4")));
    }

    // While a map is made the page says so; a map already drawn stays, and its status with it,
    // while the page is shown again and the map made anew.
    void statusWhileTheMapIsMade_data() {
        QTest::addColumn<bool>("drawnBefore");
        QTest::addColumn<QString>("status");
        QTest::newRow("first map") << false << QStringLiteral("Схема строится…");
        QTest::newRow("map drawn, page shown again")
            << true
            << QStringLiteral("Комнат: 4, переходов: 5, с ошибками (красная рамка): 1 (схема обновляется…)");
    }
    void statusWhileTheMapIsMade() {
        QFETCH(bool, drawnBefore);
        QFETCH(QString, status);
        if (drawnBefore) {
            ShowScheme();
            Play.Page->SelectPage(0);
        }
        Play.Page->SelectPage(kSchemePage);
        QVERIFY(Scheme()->Busy());
        QCOMPARE(Scheme()->Status->text(), status);
        QCOMPARE(Scheme()->Box("gate") != nullptr, drawnBefore);
        QTRY_VERIFY_WITH_TIMEOUT(!Scheme()->Busy(), 20000);
        QCOMPARE(Scheme()->Status->text(),
                 QStringLiteral("Комнат: 4, переходов: 5, с ошибками (красная рамка): 1"));
        QVERIFY(Scheme()->Box("gate") != nullptr);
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

    // In detail each box is an item of its own; seen whole (zoomed far out) the overview draws
    // them all, and a box still shows its hint and enters its room.
    void doubleClickEntersTheRoom_data() {
        QTest::addColumn<bool>("whole");
        QTest::newRow("in detail") << false;
        QTest::newRow("seen whole") << true;
    }
    void doubleClickEntersTheRoom() {
        QFETCH(bool, whole);
        ShowScheme();
        TRoomBoxItem* box = Scheme()->Box("hall");
        if (whole) {
            Scheme()->View->setFocus();
            while (Scheme()->View->transform().m11() >= 0.4)
                QTest::keyClick(Scheme()->View, Qt::Key_Minus, Qt::ControlModifier);
            QVERIFY(!box->isVisible());
        }
        const QPoint at = Scheme()->View->mapFromScene(box->sceneBoundingRect().center());
        QHelpEvent hint(QEvent::ToolTip, at, Scheme()->View->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Scheme()->View->viewport(), &hint);
        QTRY_COMPARE(QToolTip::text(), box->toolTip());
        QToolTip::hideText();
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
