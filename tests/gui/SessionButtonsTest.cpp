// The two session buttons of the game text page, with the file dialogs replaced by a recorder
// that chooses the file: what each dialog offers, the game saved and loaded, the folder and file
// remembered, the error boxes, and the autosave when the window closes.
#include "PlayTestSupport.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "core/play/SessionFile.h"
#include "gui/modules/ModulesPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/FileDialogs.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QListView>
#include <QTest>
#include <QToolButton>

namespace ovr {

using test::TInstallation;

namespace {

// Dialogs run while it lives are recorded and answered with `Choose` (empty: "Отмена").
class TDialogRecorder {
public:
    // The lambda captures this, so the recorder is made non-copyable and must live as long as any
    // dialog it answers; Choose is read when each dialog runs, not when the recorder is built.
    TDialogRecorder() {
        SetFileDialogInterceptor([this](const TFileDialog& dialog) {
            Dialogs.push_back(dialog);
            return Choose;
        });
    }
    // Handing over an empty function replaces the lambda that points at this object, so dialogs
    // shown after the recorder is gone do not reach it.
    ~TDialogRecorder() { SetFileDialogInterceptor({}); }
    TDialogRecorder(const TDialogRecorder&) = delete;
    TDialogRecorder& operator=(const TDialogRecorder&) = delete;

    // Every dialog in the order it was shown; the tests index the first ones directly and use
    // back() for the latest.
    std::vector<TFileDialog> Dialogs;
    // Must be set before the click that opens the dialog, because the recorder answers while
    // QTest::mouseClick is still running.
    QString Choose;
};

// Returns an empty string when the file cannot be opened, so a missing file reaches ParseSession
// as empty input instead of stopping the test.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The explicit length keeps any zero bytes inside the data, which a C-string constructor would
    // cut off.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

class TSessionButtonsTest : public QObject {
    Q_OBJECT

private:
    // Builds the installation and main form in Start, tears them down in Stop, and collects the
    // message boxes shown meanwhile.
    test::TPlayFixture Play;
    // Made anew in init and reset only after Play.Stop, so dialogs are still intercepted while the
    // form shuts down.
    std::unique_ptr<TDialogRecorder> Dialogs;
    // Borrowed from the fixture after Start; it is not owned here and is only valid until Stop.
    TGameTextPage* Text = nullptr;

    QString GameText() const { return Play.GameText(); }
    // Until a save or load succeeds, both dialogs are expected to start in this folder inside the
    // temporary installation.
    QString SavesFolder() const { return Play.Installation->Dir.path() + QStringLiteral("/Saves"); }
    QString SavesFile(const QString& name) const { return SavesFolder() + QLatin1Char('/') + name; }
    // Collecting the texts in order lets a test compare the whole sequence of boxes at once, so an
    // extra or missing box fails the comparison.
    QStringList BoxTexts() const {
        QStringList texts;
        for (const TMessageBoxRequest& box : Play.Boxes->Boxes)
            texts << box.Text;
        return texts;
    }

    // The gate entered from the room list, its first choice clicked: the game is in the hall.
    void PlayToTheHall() {
        // Entering the gate and taking its single choice leaves two steps in the history, which
        // the later checks of saved.Steps and the Back button rely on.
        Play.EnterRoom("gate");
        Play.ClickChoice(0);
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
    }

    // Both helpers set the answer first and then click, since the dialog is answered during the
    // click.
    void ClickSave(const QString& file) {
        Dialogs->Choose = file;
        QTest::mouseClick(Text->SaveSessionButton, Qt::LeftButton);
    }
    void ClickLoad(const QString& file) {
        Dialogs->Choose = file;
        QTest::mouseClick(Text->LoadSessionButton, Qt::LeftButton);
    }

private slots:
    void init() {
        // The recorder is installed before Play.Start so interception is already in place when the
        // form exists.
        Dialogs = std::make_unique<TDialogRecorder>();
        Play.Start(
            [](const TInstallation& installation) {
                // One module whose gate room leads to the hall; the hall text names the key item,
                // which is the single item counted in saved.Items and by DescribedItemCount.
                installation.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n"_cp);
                installation.Write(
                    "Modules/tower/gate.room",
                    "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота.\n[ВАРИАНТ = hall]\nВойти в зал\n"_cp);
                installation.Write("Modules/tower/hall.room",
                                   "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nПыльный зал. На полу лежит <ITEM=key>.\n"_cp);
                installation.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n"_cp);
            },
            2);
        Text = Play.Text;
    }

    void cleanup() {
        // Stopping the fixture before dropping the recorder keeps any dialog raised while the form
        // closes away from real file dialogs.
        Play.Stop();
        Dialogs.reset();
    }

    void saveOffersTheSavesFolderAndWritesTheGame() {
        PlayToTheHall();
        ClickSave(SavesFile(QStringLiteral("вечер.ovsession")));
        // Exactly one dialog: saving asks for nothing else, and no message box follows either.
        QCOMPARE(Dialogs->Dialogs.size(), size_t(1));
        const TFileDialog& dialog = Dialogs->Dialogs[0];
        QVERIFY(dialog.Kind == TFileDialog::TKind::Save);
        QCOMPARE(dialog.Title, QStringLiteral("Сохранить игровую сессию"));
        QCOMPARE(dialog.Filter, QStringLiteral("Игровые сессии|*.ovsession"));
        QCOMPARE(dialog.DefaultExt, QStringLiteral("OVSESSION"));
        // Compared as QDir so that two spellings of the same folder still count as equal.
        QCOMPARE(QDir(dialog.InitialDir), QDir(SavesFolder()));
        QVERIFY(dialog.OverwritePrompt);
        QVERIFY(Play.Boxes->Boxes.empty());

        TSessionData saved;
        // The file is checked by parsing it rather than by its bytes: two steps, part 1 and the
        // one key item.
        QVERIFY(ParseSession(ReadBytes(SavesFile(QStringLiteral("вечер.ovsession"))), saved));
        QCOMPARE(saved.Steps.size(), size_t(2));
        QCOMPARE(saved.CurrentPart, 1);
        QCOMPARE(saved.Items.size(), size_t(1));

        // The open dialog now starts with that file.
        ClickLoad({});
        QCOMPARE(Dialogs->Dialogs.size(), size_t(2));
        const TFileDialog& open = Dialogs->Dialogs[1];
        QVERIFY(open.Kind == TFileDialog::TKind::Open);
        QCOMPARE(open.Title, QStringLiteral("Загрузить игровую сессию"));
        QCOMPARE(open.Filter, QStringLiteral("Игровые сессии|*.ovsession"));
        QCOMPARE(open.DefaultExt, QStringLiteral("OVSESSION"));
        QVERIFY(open.FileMustExist);
        QCOMPARE(QDir(open.InitialDir), QDir(SavesFolder()));
        QCOMPARE(open.FileName, SavesFile(QStringLiteral("вечер.ovsession")));
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал."))); // "Отмена" changed nothing
    }

    void loadReplacesTheGameAndIsRemembered() {
        PlayToTheHall();
        // A folder outside Saves, created first because saving into a missing folder fails, as the
        // failure test shows.
        const QString other = Play.Installation->Dir.path() + QStringLiteral("/elsewhere/game.ovsession");
        QDir().mkpath(QFileInfo(other).absolutePath());
        ClickSave(other);
        QTest::mouseClick(Text->ResetButton, Qt::LeftButton); // "Сброс", answered "Да"
        QVERIFY(
            GameText().startsWith(QStringLiteral("Выберите комнату или сектор из списка..."))); // a new game
        QVERIFY(!GameText().contains(QStringLiteral("Пыльный зал.")));

        ClickLoad(other);
        // The open dialog starts in the folder of the last successful save, not in Saves.
        QCOMPARE(Dialogs->Dialogs.back().InitialDir, QFileInfo(other).absolutePath());
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        // Loading restores the engine state, its current part and the described item, not only the
        // visible text.
        QCOMPARE(Play.Form->Engine().CurrentPart, 1);
        QCOMPARE(DescribedItemCount(), 1);
        // Going back reaches the gate, so the loaded file carried the whole history and not only
        // the last page.
        QTest::mouseClick(Text->BackButton, Qt::LeftButton); // "Назад" walks the loaded history
        QVERIFY(GameText().contains(QStringLiteral("Старые ворота.")));
        // The reset confirmation is the only box, so neither the save nor the load reported an
        // error.
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Сбросить игру?")});

        // The save dialog now starts with the loaded file.
        ClickSave({});
        QCOMPARE(Dialogs->Dialogs.back().InitialDir, QFileInfo(other).absolutePath());
        QCOMPARE(Dialogs->Dialogs.back().FileName, other);
    }

    void failuresShowTheirBoxesAndKeepTheGame() {
        PlayToTheHall();
        const QString elsewhere = Play.Installation->Dir.path() + QStringLiteral("/elsewhere");
        // A directory carrying the session name, so a file cannot be written under that name.
        QDir().mkpath(elsewhere + QStringLiteral("/folder.ovsession"));
        ClickSave(elsewhere + QStringLiteral("/folder.ovsession"));
        // The folder 'missing' is never created, so this save fails as well.
        ClickSave(elsewhere + QStringLiteral("/missing/game.ovsession")); // no such folder
        // A failed save teaches the open dialog nothing.
        QCOMPARE(QDir(Play.Form->SessionDialogs().LoadSessionDialog.InitialDir), QDir(SavesFolder()));
        QCOMPARE(Play.Form->SessionDialogs().LoadSessionDialog.FileName, QString());

        // The file exists, so this load fails on its content rather than on opening it.
        Play.Installation->Write("elsewhere/broken.ovsession", "OVSESSION");
        ClickLoad(elsewhere + QStringLiteral("/broken.ovsession"));
        // The recorder ignores FileMustExist, so the load itself has to report the missing file.
        ClickLoad(elsewhere + QStringLiteral("/missing.ovsession"));
        // Four failures give four boxes in click order: two for the saves, then two for the loads.
        QCOMPARE(BoxTexts(), (QStringList{QStringLiteral("Невозможно сохранить игровую сессию"),
                                          QStringLiteral("Невозможно сохранить игровую сессию"),
                                          QStringLiteral("Невозможно загрузить игровую сессию"),
                                          QStringLiteral("Невозможно загрузить игровую сессию")}));
        for (const TMessageBoxRequest& box : Play.Boxes->Boxes) {
            QCOMPARE(box.Caption, QStringLiteral("Ошибка"));
            QVERIFY(box.Icon == TMessageIcon::Error);
        }
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        // The game keeps both of its parts after the failed loads.
        QCOMPARE(Play.Form->Engine().GameParts.size(), size_t(2));
        // Only the two entries the test made remain, hidden ones included, so the failed saves
        // left no new or partial files behind.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("broken.ovsession"), QStringLiteral("folder.ovsession")}));
        // A failed load teaches the save dialog nothing.
        QCOMPARE(QDir(Play.Form->SessionDialogs().SaveSessionDialog.InitialDir), QDir(SavesFolder()));
    }

    void aSessionIsSavedUnderExactlyTheChosenName() {
        PlayToTheHall();
        // A file whose name differs only by letter case; after the loop its bytes must still be
        // unchanged.
        Play.Installation->Write("Saves/game.ovsession", "another game");
        // Letter case makes another file; a name in any script is a name.
        for (const QString& name :
             {QStringLiteral("Game.ovsession"), QStringLiteral("снеговик☃.ovsession")}) {
            ClickSave(SavesFile(name));
            TSessionData saved;
            // The file name is passed as the failure message, so a failing case shows which name
            // it was.
            QVERIFY2(ParseSession(ReadBytes(SavesFile(name)), saved), qPrintable(name));
            QCOMPARE(saved.CurrentPart, 1);
        }
        QCOMPARE(ReadBytes(SavesFile(QStringLiteral("game.ovsession"))), std::string("another game"));
        QTest::mouseClick(Text->ResetButton, Qt::LeftButton); // "Сброс", answered "Да"
        // Loading back from the name with non-Latin characters shows that such a path works for
        // opening as well as saving.
        ClickLoad(SavesFile(QStringLiteral("снеговик☃.ovsession")));
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Сбросить игру?")});
    }

    void closingTheWindowKeepsTheGameInTheAutosave() {
        PlayToTheHall();
        const QString autosave = ToQString(AutoSavePath());
        // Absent beforehand, so a file found after close must have been written by closing.
        QVERIFY(!QFileInfo::exists(autosave));
        Play.Form->close();
        TSessionData saved;
        QVERIFY(ParseSession(ReadBytes(autosave), saved));
        QCOMPARE(saved.Steps.size(), size_t(2));
        // The autosave goes to a fixed path without asking for a file.
        QVERIFY(Dialogs->Dialogs.empty());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TSessionButtonsTest)
#include "SessionButtonsTest.moc"
