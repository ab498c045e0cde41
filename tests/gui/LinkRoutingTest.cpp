// Link routing between the pages: a link of each scheme, hex-encoded from generated pages and
// plain from book pages, missing targets with their boxes and log lines, links the router leaves
// to the viewer, and documents opened through the desktop.
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/TextTools.h"
#include "gui/app/MainForm.h"
#include "gui/book/BookPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/QtText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

using namespace ovr;

namespace {

// A creature, a character class, a spell, a rules book with two pages and a document.
class TInstallation {
public:
    // Builds a fresh installation in a temporary folder: one creature, one character, one spell, a
    // rules book with two listed pages, and two files under Documents. The creature's description
    // carries a spell link, which cardLinkSwitchesPage clicks.
    TInstallation() {
        // The application directory becomes the temporary folder as a 1251 path ending in a slash.
        // routeLink substitutes this same string for {root} in its expected link, box and log
        // texts.
        SetAppDir(Path1251());
        // The id goblin lets the "creature by id" row resolve the same creature by id instead of
        // by name.
        Write("Creatures/Гоблин.creature"_cp, "[НАЗВАНИЕ]\nГоблин\n[ID]\ngoblin\n[ОПИСАНИЕ]\n"
                                              "Боится <spell=Искра>искры</spell>.\n"_cp);
        // Routing finds this character by its id warrior in the "character" row and by its name
        // Воин in the "odd hex digit dropped" row.
        Write("Characters/Воин.character"_cp, "[НАЗВАНИЕ]\nВоин\n[ID]\nwarrior\n"_cp);
        Write("Spells/Искра.spell"_cp, "[НАЗВАНИЕ]\nИскра\n[ID]\nspark\n[УЗ]\n1\n[СТИХИЯ]\nОГОНЬ\n"
                                       "[СЛОЖНОСТЬ]\n1\n[ОПИСАНИЕ]\nОгонёк.\n"_cp);
        // The info lines name each book item by an id, a caption and a file; the page rows reach
        // magic.htm through the id magic.
        Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                          "ITEM magic \"Магия\" \"magic.htm\"\r\n"_cp);
        Write("RulesBook/rbBlank.html", "<html><body></body></html>");
        // Book pages link in plain text, so this creature link carries the name unencoded;
        // sameTargetFromBookAndCard clicks it.
        Write("RulesBook/index.htm", "<html><body><p>Начало книги: <a href=\"creature:Гоблин\">гоблин</a>"
                                     "</p></body></html>"_cp);
        Write("RulesBook/magic.htm", "<html><body>Глава о магии</body></html>"_cp);
        // screen.html is handed to the desktop, while tool.jar exists but must be refused; the
        // rows for these documents check both outcomes.
        Write("Documents/screen.html", "<html><body>Ширма</body></html>"_cp);
        Write("Documents/tool.jar", "PK");
    }

    // Converts the UTF-8 temporary path to 1251 and appends '/', giving the prefix every expected
    // full path is built from.
    std::string Path1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    // Converts the 1251 relative name with ToQString, creates any missing parent folders, and
    // writes the bytes unchanged. A failed open stops the whole test run through qFatal rather
    // than just failing one test.
    void Write(const std::string& relative1251, const std::string& bytes) const {
        const QString path = Dir.path() + QLatin1Char('/') + ToQString(relative1251);
        // Cutting at the last slash leaves the parent folder, e.g. ".../RulesBook/index.htm" gives
        // ".../RulesBook".
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Returns the program's log as raw lines, skipping empty pieces so a trailing newline adds no
    // entry. A missing log file gives an empty vector, so a count taken before anything was logged
    // is zero.
    std::vector<std::string> LogLines() const {
        QFile file(Dir.path() + QStringLiteral("/ovrLog.txt"));
        std::vector<std::string> lines;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.emplace_back(line.constData(), static_cast<size_t>(line.size()));
        }
        return lines;
    }

    // QTemporaryDir deletes the folder when the installation is destroyed, so each test starts
    // from its own clean copy.
    QTemporaryDir Dir;
};

// Records message boxes and the documents handed to the desktop.
class TRecorder : public QObject {
    Q_OBJECT
public:
    // Every requested message box is appended to Boxes. Registering a handler for the file scheme
    // makes QDesktopServices::openUrl call OpenUrl here instead of starting a desktop program.
    TRecorder() {
        SetMessageBoxInterceptor([this](const TMessageBoxRequest& request) {
            Boxes.push_back(request);
            return false;
        });
        // The handler method is named by string, so OpenUrl has to stay declared as a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
    }
    // Both hooks are removed again, so documentWithoutADesktopProgram, which builds no recorder,
    // sees the platform's real behaviour.
    ~TRecorder() override {
        SetMessageBoxInterceptor({});
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    std::vector<TMessageBoxRequest> Boxes;
    QList<QUrl> Opened;

public slots:
    void OpenUrl(const QUrl& url) { Opened.append(url); }
};

// Hex-encodes the given 1251 bytes, the form generated pages give link arguments.
QString Hex(const char* text1251) {
    return QString::fromStdString(HexEncode(text1251));
}

// The open creature windows' captions.
QStringList CreatureWindows() {
    QStringList captions;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TovrViewCreatureForm*>(window) != nullptr && window->isVisible())
            captions << window->windowTitle();
    }
    return captions;
}

// Clicks the link whose text is `text` in the viewer.
void ClickLink(THtmlViewer* viewer, const QString& text) {
    const int position = static_cast<int>(viewer->document()->toPlainText().indexOf(text));
    QVERIFY2(position >= 0, qPrintable(text));
    QTextCursor cursor(viewer->document());
    cursor.setPosition(position);
    const QRect caret = viewer->cursorRect(cursor);
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(caret.left() + 3, caret.center().y()));
}

} // namespace

class LinkRoutingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs cleanup after each test function and each data row.
    void cleanup();
    void routeLink_data();
    void routeLink();
    void sameTargetFromBookAndCard();
    void cardLinkSwitchesPage();
    void documentWithoutADesktopProgram();
};

// Deletes every creature window so the next row starts with none open; sameTargetFromBookAndCard
// also calls it mid-test.
void LinkRoutingTest::cleanup() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TovrViewCreatureForm*>(window) != nullptr)
            delete window;
    }
}

// Each row routes one link, either hex-encoded or plain as the encoded column says. It then states
// the return value and the visible result; an empty string in a text column means nothing of that
// kind may appear.
void LinkRoutingTest::routeLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("page");        // the notebook page afterwards
    QTest::addColumn<QString>("shown");   // the card or page now shown (a text in it), or a creature window
    QTest::addColumn<QString>("box");     // the error box, if any
    QTest::addColumn<QString>("logLine"); // the last log line, if it is new
    QTest::addColumn<QString>("opened");  // the document handed to the desktop, relative to the installation

    // Rows that find no spell or character expect the notebook to remain on the book page after
    // startup.
    const int book = kBookPage;
    QTest::newRow("creature by name")
        << "creature:" + Hex("Гоблин"_cp) << true << true << book << "Существо: Гоблин"
        << ""
        << ""
        << "";
    // Name lookup ignores letter case: "гОБЛИН" still opens the window captioned with the stored
    // name Гоблин.
    QTest::newRow("creature by name in other case")
        << "creature:" + Hex("гОБЛИН"_cp) << true << true << book << "Существо: Гоблин"
        << ""
        << ""
        << "";
    QTest::newRow("creature by id") << "creature:" + Hex("goblin") << true << true << book
                                    << "Существо: Гоблин"
                                    << ""
                                    << ""
                                    << "";
    // An empty argument still counts as handled, and its log line ends in ": " with nothing after
    // it, trailing space included.
    QTest::newRow("creature without argument names none") << "creature:" << true << true << book << ""
                                                          << "Описание для такого обитателя не найдено"
                                                          << "Not found creature link: "
                                                          << "";
    QTest::newRow("missing creature") << "creature:" + Hex("Дракон"_cp) << true << true << book << ""
                                      << "Описание для такого обитателя не найдено"
                                      << "Not found creature link: Дракон"
                                      << "";
    // A found spell moves the notebook to the spell levels page, whose viewer shows the
    // description text from Искра.spell.
    QTest::newRow("spell") << "spell:" + Hex("Искра"_cp) << true << true << int(kSpellLevelsPage) << "Огонёк"
                           << ""
                           << ""
                           << "";
    QTest::newRow("missing spell") << "spell:" + Hex("Потоп"_cp) << true << true << book << ""
                                   << "Описание для такого заклинания не найдено"
                                   << "Not found spell link: Потоп"
                                   << "";
    QTest::newRow("character") << "char:" + Hex("warrior") << true << true << int(kCharactersPage) << "Воин"
                               << ""
                               << ""
                               << "";
    // Appending one digit makes the digit count odd; the stray last digit is expected to be
    // ignored, so the name still resolves to Воин.
    QTest::newRow("odd hex digit dropped")
        << "char:" + Hex("Воин"_cp) + "4" << true << true << int(kCharactersPage) << "Воин"
        << ""
        << ""
        << "";
    QTest::newRow("missing character") << "char:" + Hex("Бард"_cp) << true << true << book << ""
                                       << "Описание для такого персонажа не найдено"
                                       << "Not found character link: Бард"
                                       << "";
    // The same book item is reached whether the id arrives plain or encoded.
    QTest::newRow("book page, plain") << "page:magic" << false << true << book << "Глава о магии"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("book page, encoded") << "page:" + Hex("magic") << true << true << book << "Глава о магии"
                                        << ""
                                        << ""
                                        << "";
    // An unknown page id is still reported as handled, yet shows no box, writes no log line and
    // leaves the page as it was.
    QTest::newRow("unknown book page changes nothing") << "page:nothing" << false << true << book << ""
                                                       << ""
                                                       << ""
                                                       << "";
    QTest::newRow("document") << "doc:screen.html" << false << true << book << ""
                              << ""
                              << ""
                              << "Documents/screen.html";
    // The upper-case request resolves to the file as it lies on disk, so the desktop receives
    // Documents/screen.html.
    QTest::newRow("document in other letter case")
        << "doc:" + Hex("SCREEN.HTML") << true << true << book << ""
        << ""
        << ""
        << "Documents/screen.html";
    // {root} is replaced in routeLink, so this link holds the full 1251 path of the document.
    QTest::newRow("document by its full path, as generated book pages link it")
        << "doc:{root}Documents/screen.html" << false << true << book << ""
        << ""
        << ""
        << "Documents/screen.html";
    // The box and log quote the full path built from the requested name under Documents, even
    // though no such file exists.
    QTest::newRow("missing document") << "doc:" + Hex("нет.pdf"_cp) << true << true << book << ""
                                      << "Не найден документ: {root}Documents/нет.pdf"
                                      << "Not found document link: {root}Documents/нет.pdf"
                                      << "";
    // The file exists, but routing refuses to hand it to the desktop and reports it as unopenable
    // instead.
    QTest::newRow("a program is no document the desktop is handed")
        << "doc:tool.jar" << false << true << book << ""
        << "Не удалось открыть документ: {root}Documents/tool.jar"
        << "Can't open document: {root}Documents/tool.jar"
        << "";
    // Scheme matching is case-sensitive: "Creature:" is not handled and is left to the viewer,
    // with no box or log line.
    QTest::newRow("capitalised scheme") << "Creature:" + Hex("Гоблин"_cp) << true << false << book << ""
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("other scheme") << "http://example.org/" << false << false << book << ""
                                  << ""
                                  << ""
                                  << "";
    // The scheme must begin the link; one found further in does not count.
    QTest::newRow("scheme inside the link") << "see creature:goblin" << false << false << book << ""
                                            << ""
                                            << ""
                                            << "";
}

// The recorder is created before the form so both hooks are in place for everything the form does.
// Locals are destroyed in reverse order, so the form goes before the recorder and the temporary
// folder.
void LinkRoutingTest::routeLink() {
    QFETCH(QString, link);
    QFETCH(bool, encoded);
    QFETCH(bool, handled);
    QFETCH(int, page);
    QFETCH(QString, shown);
    QFETCH(QString, box);
    QFETCH(QString, logLine);
    QFETCH(QString, opened);
    TInstallation installation;
    // The log bytes are passed through the same ToQString below, so expectations built from this
    // root compare like with like.
    const QString root = ToQString(installation.Path1251());
    // Only link, box and logLine hold {root}; opened stays relative and is joined with the folder
    // path at the end.
    link.replace(QStringLiteral("{root}"), root);
    box.replace(QStringLiteral("{root}"), root);
    logLine.replace(QStringLiteral("{root}"), root);
    TRecorder recorder;
    TovrMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Waits up to a minute for startup to finish reading content, so lookups see the installed
    // creature, spell and character.
    QVERIFY(QTest::qWaitFor([&] { return !form.StartupRunning(); }, 60000)); // content read
    QVERIFY(form.StartupDone());
    // Counting first keeps lines written during startup out of the comparison.
    const size_t linesBefore = installation.LogLines().size();

    // RouteLink returns true when one of the link schemes it checks claimed the link, whether or
    // not the target was found; false leaves the link to the viewer.
    QCOMPARE(form.RouteLink(link, encoded), handled);

    QCOMPARE(form.CurrentPage(), page);
    QVERIFY(form.PageButton(page)->isChecked());
    // A caption beginning with "Существо: " means the target opens in its own window, and exactly
    // one must exist. Any other row must open none.
    if (shown.startsWith(QStringLiteral("Существо: "))) {
        QCOMPARE(CreatureWindows(), QStringList{shown});
    } else {
        QVERIFY(CreatureWindows().isEmpty());
        if (!shown.isEmpty()) {
            // Any HtmlViewer on the current page containing the text is enough.
            QWidget* current = form.Pages->currentWidget();
            bool found = false;
            for (const THtmlViewer* viewer : current->findChildren<THtmlViewer*>())
                found = found || viewer->document()->toPlainText().contains(shown);
            QVERIFY2(found, qPrintable(shown));
        }
    }
    if (box.isEmpty()) {
        QVERIFY(recorder.Boxes.empty());
    } else {
        // Exactly one box, with caption "Ошибка" and the error icon.
        QCOMPARE(recorder.Boxes.size(), size_t{1});
        QCOMPARE(recorder.Boxes[0].Text, box);
        QCOMPARE(recorder.Boxes[0].Caption, QStringLiteral("Ошибка"));
        QCOMPARE(int(recorder.Boxes[0].Icon), int(TMessageIcon::Error));
    }
    const std::vector<std::string> lines = installation.LogLines();
    if (logLine.isEmpty()) {
        // No new line may be logged at all, not merely a different last line.
        QCOMPARE(lines.size(), linesBefore);
    } else {
        QCOMPARE(lines.size(), linesBefore + 1);
        QCOMPARE(ToQString(lines.back()), logLine);
    }
    if (opened.isEmpty()) {
        QVERIFY(recorder.Opened.isEmpty());
    } else {
        QCOMPARE(recorder.Opened.size(), 1);
        // The URL is compared with the real file on disk, e.g. screen.html even when the link
        // asked for SCREEN.HTML.
        QCOMPARE(recorder.Opened[0].toLocalFile(), installation.Dir.path() + QLatin1Char('/') + opened);
    }
}

// The plain link clicked in the book and the encoded link routed directly must open the same
// creature window.
void LinkRoutingTest::sameTargetFromBookAndCard() {
    TInstallation installation;
    TRecorder recorder;
    TovrMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitFor([&] { return !form.StartupRunning(); }, 60000)); // content read
    // The book's start page links the goblin in plain text.
    THtmlViewer* book = form.BookPage()->PageViewer;
    // ClickLink needs the start page's text in the viewer before it can find the link.
    QVERIFY(book->document()->toPlainText().contains(QStringLiteral("Начало книги")));
    ClickLink(book, QStringLiteral("гоблин"));
    QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: Гоблин")});
    // Closing the first window means the second comparison can only pass through a window the
    // RouteLink call opened.
    cleanup();
    QVERIFY(form.RouteLink("creature:" + Hex("Гоблин"_cp), true));
    QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: Гоблин")});
    QVERIFY(recorder.Boxes.empty());
    QCOMPARE(form.CurrentPage(), int(kBookPage)); // a creature link never switches page
}

// A spell link clicked on a creature card must move the notebook to the spell levels page, with
// its button checked.
void LinkRoutingTest::cardLinkSwitchesPage() {
    TInstallation installation;
    TRecorder recorder;
    TovrMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitFor([&] { return !form.StartupRunning(); }, 60000)); // content read
    form.SetPage(kBestiaryPage);
    THtmlViewer* card = form.BestiaryPage()->CardViewer;
    // QTRY_VERIFY polls until the card shows the goblin's description, which holds the spell link.
    QTRY_VERIFY(card->document()->toPlainText().contains(QStringLiteral("искры")));
    ClickLink(card, QStringLiteral("искры"));
    QCOMPARE(form.CurrentPage(), int(kSpellLevelsPage));
    QVERIFY(form.PageButton(kSpellLevelsPage)->isChecked());
    QVERIFY(recorder.Boxes.empty());
}

// The offscreen platform has no program to open documents with, as a desktop without one.
void LinkRoutingTest::documentWithoutADesktopProgram() {
    TInstallation installation;
    std::vector<TMessageBoxRequest> boxes;
    SetMessageBoxInterceptor([&](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        return false;
    });
    TovrMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::string path = installation.Path1251() + "Documents/screen.html";
    const QString link = QStringLiteral("doc:screen.html");
    QVERIFY(form.RouteLink(link, false));
    // The interceptor is removed before any QCOMPARE, since a failed comparison returns early and
    // would leave the lambda referring to the destroyed vector.
    SetMessageBoxInterceptor({});
    QCOMPARE(boxes.size(), size_t{1});
    // The box quotes the 1251 full path converted with ToQString, the same path written to the
    // log.
    QCOMPARE(boxes[0].Text, QStringLiteral("Не удалось открыть документ: ") + ToQString(path));
    QCOMPARE(boxes[0].Caption, QStringLiteral("Ошибка"));
    QCOMPARE(ToQString(installation.LogLines().back()), ToQString("Can't open document: " + path));
}

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// this file declares Q_OBJECT classes.
QTEST_MAIN(LinkRoutingTest)
#include "LinkRoutingTest.moc"
