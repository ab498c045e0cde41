/*
 * Routes any exception thrown during Qt event delivery to the handler kept by the guarded-slot
 * layer, and loads Qt's standard Russian texts.
 */
#include "gui/app/Application.h"

#include "gui/ui/Guarded.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

namespace ovr {

TovrApplication::TovrApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TovrApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        // The exception stops here and the event loop goes on; false reports the event as not
        // handled.
        return false;
    }
}

void TovrApplication::SetExceptionHandler(TExceptionHandler handler) {
    ovr::SetExceptionHandler(std::move(handler));
}

void TovrApplication::HandleException(std::exception_ptr error) noexcept {
    ovr::HandleException(error);
}

bool LoadRussianTranslations(QCoreApplication& app) {
    // The default locale is set even when the translation files turn out to be missing.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Parented to the application, so an installed translator lives as long as the application
    // does; a failed load deletes it at once.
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
