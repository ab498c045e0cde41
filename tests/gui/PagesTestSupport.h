#pragma once
// Helpers of the page tests: a small installation in a temporary folder (content files in
// Windows-1251, as real content is), the main window started on it, and the message boxes and
// log lines it produced.
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "gui/app/MainForm.h"
#include "gui/ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace ovr::test {

class TInstallation {
public:
    // `relative1251` uses '/' between folders; `bytes` are written as they are.
    void Write(const std::string& relative1251, const std::string& bytes) const {
        const QString path =
            Dir.path() + QLatin1Char('/') + QString::fromUtf8(Cp1251ToUtf8(relative1251).c_str());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A rules book with the pages "index" and "params", so that start-up runs to its end.
    void WriteBook() const {
        Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                          "ITEM params \"Параметры\" \"params.htm\"\r\n"_cp);
        Write("RulesBook/index.htm", "<html><body>Начало</body></html>"_cp);
        Write("RulesBook/params.htm", "<html><body>Параметры персонажа</body></html>"_cp);
    }

    std::string Path1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    // The lines of the program's log in this installation.
    std::vector<std::string> LogLines() const {
        QFile file(Dir.path() + QStringLiteral("/ovrLog.txt"));
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            QByteArray trimmed = line;
            while (trimmed.endsWith('\r'))
                trimmed.chop(1);
            if (!trimmed.isEmpty())
                lines.emplace_back(trimmed.constData(), static_cast<size_t>(trimmed.size()));
        }
        return lines;
    }

    bool LogHas(const std::string& line1251) const {
        for (const std::string& line : LogLines())
            if (line == line1251)
                return true;
        return false;
    }

    QTemporaryDir Dir;
};

// Message boxes shown while it lives are recorded instead of shown.
class TBoxRecorder {
public:
    TBoxRecorder() {
        SetMessageBoxInterceptor([this](const TMessageBoxRequest& request) {
            Boxes.push_back(request);
            return request.YesNo ? AnswerYes : ChooseOtherButton;
        });
    }
    ~TBoxRecorder() { SetMessageBoxInterceptor({}); }
    bool AnswerYes = true;          // the answer to a question
    bool ChooseOtherButton = false; // a box offering a second button: "OK" unless this is set
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<TMessageBoxRequest> Boxes;
};

// Runs the event loop until the window's start-up, which reads on worker threads, has ended.
inline bool WaitForStartup(const TovrMainForm& form) {
    return QTest::qWaitFor([&] { return !form.StartupRunning(); }, 60000);
}

// The main window on the installation, shown (which runs start-up), filled and active.
inline std::unique_ptr<TovrMainForm> StartMainWindow(const TInstallation& installation) {
    SetAppDir(installation.Path1251());
    auto form = std::make_unique<TovrMainForm>();
    form->show();
    if (!WaitForStartup(*form))
        qWarning("start-up did not end");
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
    return form;
}

// Types the text into the widget key by key (QTest::keyClicks knows only Latin-1 characters).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace ovr::test
