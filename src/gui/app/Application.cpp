#include "app/Application.h"

#include "app/MessageBoxes.h"
#include "ui/QtText.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <stdexcept>

namespace ovr {

TovrApplication::TovrApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TovrApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TovrApplication::HandleException(std::exception_ptr error) {
    auto* application = qobject_cast<TovrApplication*>(QCoreApplication::instance());
    if (application != nullptr && application->Handler_) {
        application->Handler_(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        ShowErrorBox(nullptr, ToQString(exception.what()));
    } catch (...) {
        ShowErrorBox(nullptr, QStringLiteral("Неизвестная ошибка"));
    }
}

bool LoadRussianTranslations(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace ovr
